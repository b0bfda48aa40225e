#include "CBankIndex.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "SupportLibrary.h"

namespace {

// Capacity doubles when full, starting from 1.
std::size_t GrownCapacity(std::size_t capacity, std::size_t needed) {
  std::size_t grown = std::max<std::size_t>(capacity, 1);
  while (grown < needed) grown *= 2;
  return grown;
}

}  // namespace

std::string_view CBankIndex::TextAt(std::uint32_t offset) const {
  return std::string_view(pool_.data() + offset);
}

std::uint32_t CBankIndex::AppendText(std::string_view text) {
  const auto offset = static_cast<std::uint32_t>(pool_.size());
  pool_.insert(pool_.end(), text.begin(), text.end());
  pool_.push_back('\0');
  return offset;
}

void CBankIndex::Reserve(std::size_t poolBytes, std::size_t recordCount) {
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

void CBankIndex::AddRecord(std::string_view bik, std::string_view account, std::string_view text) {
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

void CBankIndex::SortIndex() {
  try {
    pool_.shrink_to_fit();
    records_.shrink_to_fit();
    if (records_.size() * sizeof(std::uint32_t) + MemoryBytes() > memoryLimit_) throw std::bad_alloc();
    std::vector<std::uint32_t> index(records_.size());
    for (std::size_t i = 0; i < index.size(); ++i) index[i] = static_cast<std::uint32_t>(i);
    // string_view compares through memcmp: unsigned bytes, shorter first on a common prefix.
    std::sort(index.begin(), index.end(), [this](std::uint32_t a, std::uint32_t b) {
      return TextAt(records_[a].bik) < TextAt(records_[b].bik);
    });
    index_ = std::move(index);
  } catch (const std::bad_alloc&) {
    ReportMemoryShortage();
    index_.clear();
  }
  loaded_ = true;
}

bool CBankIndex::FindByBik(std::string_view bik, std::vector<std::string>& accounts,
                           std::vector<std::string>& texts) const {
  accounts.clear();
  texts.clear();
  if (bik.empty() || bik.size() > kMaxBikLength || !loaded_ || index_.empty()) return false;

  std::size_t low = 0;
  std::size_t high = index_.size();
  std::size_t hit = index_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const std::string_view key = TextAt(records_[index_[middle]].bik);
    if (key == bik) {
      hit = middle;
      break;
    }
    if (key < bik) low = middle + 1;
    else high = middle;
  }
  if (hit == index_.size()) return false;

  const auto append = [&](std::size_t position) {
    const Record& record = records_[index_[position]];
    const std::string_view account = TextAt(record.account);
    const std::string_view text = TextAt(record.text);
    if (accounts.size() < kMaxListEntries && account.size() < kMaxEntryLength)
      accounts.emplace_back(account);
    if (texts.size() < kMaxListEntries && text.size() < kMaxEntryLength) texts.emplace_back(text);
  };
  const auto equal = [&](std::size_t position) {
    return TextAt(records_[index_[position]].bik) == bik;
  };
  append(hit);
  for (std::size_t position = hit; position > 0 && equal(position - 1); --position) append(position - 1);
  for (std::size_t position = hit + 1; position < index_.size() && equal(position); ++position)
    append(position);
  return true;
}

void CBankIndex::Clear() {
  std::vector<char>().swap(pool_);
  std::vector<Record>().swap(records_);
  std::vector<std::uint32_t>().swap(index_);
  loaded_ = false;
}

std::size_t CBankIndex::MemoryBytes() const {
  return pool_.capacity() + records_.capacity() * sizeof(Record) +
         index_.capacity() * sizeof(std::uint32_t);
}
