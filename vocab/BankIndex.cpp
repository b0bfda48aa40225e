#include "vocab/BankIndex.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <tuple>
#include <utility>

#include "core/SupportLibrary.h"

namespace {

// Capacity doubles when full, starting from 1.
std::size_t GrownCapacity(std::size_t capacity, std::size_t needed) {
  std::size_t grown = std::max<std::size_t>(capacity, 1);
  while (grown < needed) grown *= 2;
  return grown;
}

}  // namespace

std::string_view BankIndex::TextAt(std::uint32_t offset) const {
  return std::string_view(pool_.data() + offset);
}

std::uint32_t BankIndex::AppendText(std::string_view text) {
  const auto offset = static_cast<std::uint32_t>(pool_.size());
  pool_.insert(pool_.end(), text.begin(), text.end());
  pool_.push_back('\0');
  return offset;
}

void BankIndex::Reserve(std::size_t poolBytes, std::size_t recordCount) {
  const std::size_t poolCapacity =
      poolBytes > pool_.capacity() ? GrownCapacity(pool_.capacity(), poolBytes) : pool_.capacity();
  const std::size_t recordCapacity = recordCount > records_.capacity()
                                         ? GrownCapacity(records_.capacity(), recordCount)
                                         : records_.capacity();
  if (poolCapacity > std::numeric_limits<std::uint32_t>::max() ||
      poolCapacity + recordCapacity * sizeof(Record) > memoryLimit_)
    throw std::bad_alloc();
  pool_.reserve(poolCapacity);
  records_.reserve(recordCapacity);
}

void BankIndex::AddRecord(std::string_view bik, std::string_view account, std::string_view text) {
  bik = bik.substr(0, kMaxBikLength);
  account = account.substr(0, kMaxAccountLength);
  // A NUL would end the stored text early; keep only what comes before it.
  const auto cut = [](std::string_view s) { return s.substr(0, std::min(s.find('\0'), s.size())); };
  bik = cut(bik);
  account = cut(account);
  text = cut(text);
  try {
    Reserve(pool_.size() + bik.size() + account.size() + text.size() + 3, records_.size() + 1);
  } catch (const std::bad_alloc&) {
    ReportMemoryShortage();
    return;
  }
  Record record{};
  record.bik = AppendText(bik);
  record.account = AppendText(account);
  record.text = AppendText(text);
  records_.push_back(record);
  loaded_ = false;
}

BankIndex::Key BankIndex::MakeKey(std::string_view bik, std::uint32_t record) {
  Key key;
  key.record = record;
  for (std::size_t i = 0; i < 8; ++i)
    key.high = (key.high << 8) | (i < bik.size() ? static_cast<unsigned char>(bik[i]) : 0u);
  for (std::size_t i = 8; i < kMaxBikLength; ++i)
    key.low = (key.low << 8) | (i < bik.size() ? static_cast<unsigned char>(bik[i]) : 0u);
  return key;
}

void BankIndex::SortIndex() {
  try {
    pool_.shrink_to_fit();
    records_.shrink_to_fit();
    if (records_.size() * sizeof(Key) + MemoryBytes() > memoryLimit_) throw std::bad_alloc();
    std::vector<Key> index;
    index.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i)
      index.push_back(MakeKey(TextAt(records_[i].bik), static_cast<std::uint32_t>(i)));
    // Equal BIKs keep the order of their records.
    std::sort(index.begin(), index.end(), [](const Key& a, const Key& b) {
      return std::tie(a.high, a.low, a.record) < std::tie(b.high, b.low, b.record);
    });
    index_ = std::move(index);
  } catch (const std::bad_alloc&) {
    ReportMemoryShortage();
    index_.clear();
  }
  loaded_ = true;
}

bool BankIndex::FindByBik(std::string_view bik, std::vector<std::string>& accounts,
                           std::vector<std::string>& texts) const {
  accounts.clear();
  texts.clear();
  if (bik.empty() || bik.size() > kMaxBikLength || !loaded_ || index_.empty()) return false;
  // A NUL cannot be part of a stored BIK; without this it would match the padding.
  if (bik.find('\0') != std::string_view::npos) return false;

  const Key wanted = MakeKey(bik, 0);
  std::size_t low = 0;
  std::size_t high = index_.size();
  std::size_t hit = index_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (KeyEqual(index_[middle], wanted)) {
      hit = middle;
      break;
    }
    if (KeyLess(index_[middle], wanted)) low = middle + 1;
    else high = middle;
  }
  if (hit == index_.size()) return false;

  const auto append = [&](std::size_t position) {
    const Record& record = records_[index_[position].record];
    if (accounts.size() == kMaxListEntries) return;
    accounts.emplace_back(TextAt(record.account));
    texts.emplace_back(TextAt(record.text));
  };
  append(hit);
  for (std::size_t position = hit; position > 0 && KeyEqual(index_[position - 1], wanted); --position)
    append(position - 1);
  for (std::size_t position = hit + 1; position < index_.size() && KeyEqual(index_[position], wanted);
       ++position)
    append(position);
  return true;
}

void BankIndex::Clear() {
  std::vector<char>().swap(pool_);
  std::vector<Record>().swap(records_);
  std::vector<Key>().swap(index_);
  loaded_ = false;
}

std::size_t BankIndex::MemoryBytes() const {
  return pool_.capacity() + records_.capacity() * sizeof(Record) +
         index_.capacity() * sizeof(Key);
}
