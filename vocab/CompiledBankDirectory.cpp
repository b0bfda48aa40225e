#include "vocab/CompiledBankDirectory.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "core/CodePage.h"

namespace {

constexpr std::string_view kMagic = "VYRBANKS";
constexpr std::uint32_t kCompleteFlag = 1;
constexpr std::uint32_t kDeletedFlag = 1;

// Offsets of the header; every number is little-endian, a text is (offset, length) in the pool.
constexpr std::size_t kVersionAt = 8, kFlagsAt = 12, kRecordCountAt = 16, kAccountCountAt = 20,
                      kRestrictionCountAt = 24, kPoolSizeAt = 28, kSourceSizeAt = 32, kSourceHashAt = 40,
                      kChecksumAt = 48, kKindAt = 56, kDateAt = 64, kSourceNameAt = 72, kHeaderSize = 80;
constexpr std::size_t kTextRefSize = 8;
// RecordField in the class lists these seven texts in the same order. With five numbers after them
// a participant row takes 7 * 8 + 5 * 4 = 76 bytes; an account row takes 44 and a restriction row
// 24.
constexpr std::size_t kRecordTexts = 7;
// A participant: its texts, flags, first account, account count, first restriction, restriction count.
constexpr std::size_t kRecordSize = kRecordTexts * kTextRefSize + 5 * 4;
// An account: number, type, holder BIK, date out; flags, first restriction, restriction count.
constexpr std::size_t kAccountTexts = 4;
constexpr std::size_t kAccountSize = kAccountTexts * kTextRefSize + 3 * 4;
// A restriction: code, date, successor BIK.
constexpr std::size_t kRestrictionSize = 3 * kTextRefSize;

// Lowest byte first whatever the host's own order: 0x01020304 is stored as 04 03 02 01. The string
// must already reach at + 4, since nothing here grows it.
void PutWord(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
void PutLong(std::string& out, std::size_t at, std::uint64_t value) {
  PutWord(out, at, static_cast<std::uint32_t>(value));
  PutWord(out, at + 4, static_cast<std::uint32_t>(value >> 32));
}
std::uint32_t GetWord(std::string_view in, std::size_t at) {
  std::uint32_t value = 0;
  // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed, which
  // would fill the upper bits with ones.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + i]);
  return value;
}
std::uint64_t GetLong(std::string_view in, std::size_t at) {
  return GetWord(in, at) | (static_cast<std::uint64_t>(GetWord(in, at + 4)) << 32);
}

// Offsets count from the start of the pool, not of the file, so the pool can be joined on after
// the tables are complete without patching a row.
class PoolWriter {
 public:
  // Appends the (offset, length) of the text to `out`; equal texts are stored once.
  void Put(std::string& out, std::string_view text) {
    // The size is taken before the append, so it is where a new text will begin. Putting "AB", "C"
    // and "AB" into a new pool gives (0, 2), (2, 1) and (0, 2), and a pool of three bytes.
    auto [found, added] = offsets_.try_emplace(std::string(text), static_cast<std::uint32_t>(pool_.size()));
    if (added) pool_.append(text);
    const std::size_t at = out.size();
    out.resize(at + kTextRefSize);
    PutWord(out, at, found->second);
    PutWord(out, at + 4, static_cast<std::uint32_t>(text.size()));
  }
  const std::string& Pool() const { return pool_; }

 private:
  std::string pool_;
  std::unordered_map<std::string, std::uint32_t> offsets_;
};

void AppendWord(std::string& out, std::uint32_t value) {
  const std::size_t at = out.size();
  out.resize(at + 4);
  PutWord(out, at, value);
}

}  // namespace

// The whole file but the checksum's own bytes.
static std::uint64_t FileChecksum(std::string_view file) {
  // The first 48 bytes give the seed for the run from byte 56 on, so the field between them can be
  // filled in without changing the result. A file under 56 bytes would make substr throw, hence
  // the header size tests in the callers that take outside bytes.
  return BankDirectoryChecksum(file.substr(kChecksumAt + 8), BankDirectoryChecksum(file.substr(0, kChecksumAt)));
}

void SealCompiledBankDirectory(std::string& bytes) {
  if (bytes.size() < kHeaderSize) return;
  PutLong(bytes, kChecksumAt, FileChecksum(bytes));
}

std::uint64_t BankDirectoryChecksum(std::string_view bytes, std::uint64_t seed) {
  // The length enters the start value, so inputs that differ only by zero bytes at the end start
  // from different states.
  std::uint64_t hash = seed ^ bytes.size();
  std::size_t at = 0;
  // Whole 8-byte words go first, then the tail byte by byte: 19 bytes make two words and three
  // single bytes. memcpy lets a word start at any alignment.
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
    hash ^= hash >> 31;
  }
  for (; at < bytes.size(); ++at) hash = (hash ^ static_cast<unsigned char>(bytes[at])) * 0x100000001B3u;
  return hash ^ (hash >> 29);
}

std::string CompileBankDirectory(const std::vector<BankRecord>& records, const BankDirectoryInfo& info) {
  // Indexes are sorted, so the caller's vector stays as it is. The order is the plain string order
  // that Check demands and Find halves by.
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return records[a].bik < records[b].bik; });

  PoolWriter pool;
  std::string header(kHeaderSize, '\0'), participants, accounts, restrictions;
  std::uint32_t accountCount = 0, restrictionCount = 0;
  // restrictionCount is both the number of rows written so far and the index the next row will
  // get, so an owner must store it as its first restriction before calling this.
  const auto putRestrictions = [&](const std::vector<BankRestriction>& list) {
    for (const BankRestriction& restriction : list) {
      pool.Put(restrictions, restriction.code);
      pool.Put(restrictions, restriction.date);
      pool.Put(restrictions, restriction.successorBik);
    }
    restrictionCount += static_cast<std::uint32_t>(list.size());
  };
  for (const std::size_t index : order) {
    const BankRecord& record = records[index];
    // The same order as RecordField: a text added or moved here needs the same change in the enum
    // and in kRecordTexts.
    for (const std::string* text : {&record.bik, &record.name, &record.placeType, &record.place,
                                    &record.participantType, &record.dateOut, &record.text})
      pool.Put(participants, *text);
    AppendWord(participants, record.deleted ? kDeletedFlag : 0);
    // At this point accountCount covers only the earlier participants, which makes it the index of
    // this one's first account. Participants with 2, 0 and 3 accounts store the firsts 0, 2 and 2.
    AppendWord(participants, accountCount);
    AppendWord(participants, static_cast<std::uint32_t>(record.accounts.size()));
    AppendWord(participants, restrictionCount);
    AppendWord(participants, static_cast<std::uint32_t>(record.restrictions.size()));
    // The participant's own restrictions go in before those of its accounts, because their first
    // index was stored just above. If the first participant has 1 and its two accounts have 2 and
    // 1, the firsts are 0, 1 and 3.
    putRestrictions(record.restrictions);
    for (const BankAccount& account : record.accounts) {
      for (const std::string* text : {&account.number, &account.type, &account.holderBik, &account.dateOut})
        pool.Put(accounts, *text);
      AppendWord(accounts, account.deleted ? kDeletedFlag : 0);
      AppendWord(accounts, restrictionCount);
      AppendWord(accounts, static_cast<std::uint32_t>(account.restrictions.size()));
      putRestrictions(account.restrictions);
    }
    accountCount += static_cast<std::uint32_t>(record.accounts.size());
  }
  // These texts share the pool with the tables, so they must enter it before its size and bytes
  // are taken below.
  std::string headerTexts;
  pool.Put(headerTexts, info.kind);
  pool.Put(headerTexts, info.date);
  pool.Put(headerTexts, info.sourceName);

  header.replace(0, kMagic.size(), kMagic);
  PutWord(header, kVersionAt, CompiledBankDirectory::kVersion);
  PutWord(header, kFlagsAt, info.complete ? kCompleteFlag : 0);
  PutWord(header, kRecordCountAt, static_cast<std::uint32_t>(records.size()));
  PutWord(header, kAccountCountAt, accountCount);
  PutWord(header, kRestrictionCountAt, restrictionCount);
  PutWord(header, kPoolSizeAt, static_cast<std::uint32_t>(pool.Pool().size()));
  PutLong(header, kSourceSizeAt, info.sourceSize);
  PutLong(header, kSourceHashAt, info.sourceHash);
  // Three references of 8 bytes replace the 24 zero bytes from 56 up to 80, so the header keeps
  // its size and the tables their offsets.
  header.replace(kKindAt, headerTexts.size(), headerTexts);

  std::string file = header + participants + accounts + restrictions + pool.Pool();
  // Comes last because it covers every other byte of the file.
  PutLong(file, kChecksumAt, FileChecksum(file));
  return file;
}

std::uint32_t CompiledBankDirectory::Word(std::size_t offset) const { return GetWord(bytes_, offset); }

std::string_view CompiledBankDirectory::TextRef(std::size_t offset) const {
  // The view points into bytes_, so it must not outlive the directory. The pool's bounds are not
  // tested here; Check does that before FromBytes hands the object out.
  return std::string_view(bytes_).substr(pool_ + Word(offset), Word(offset + 4));
}

std::string_view CompiledBankDirectory::RecordText(std::size_t position, RecordField field) const {
  return TextRef(records_ + position * kRecordSize + field * kTextRefSize);
}

std::optional<CompiledBankDirectory> CompiledBankDirectory::FromBytes(std::string bytes, std::string& error) {
  CompiledBankDirectory directory;
  directory.bytes_ = std::move(bytes);
  if (!directory.Check(error)) return std::nullopt;
  return directory;
}

// The order of the tests matters: the size before a header word is read, the version before the
// counts, the total size before the table offsets are used, and the references last. On failure
// FromBytes drops the half-filled object.
bool CompiledBankDirectory::Check(std::string& error) {
  const std::string_view bytes(bytes_);
  if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic) {
    error = "это не скомпилированный справочник банков"_w;
    return false;
  }
  if (Word(kVersionAt) != kVersion) {
    error = "скомпилированный справочник другой версии программы"_w;
    return false;
  }
  recordCount_ = Word(kRecordCountAt);
  accountCount_ = Word(kAccountCountAt);
  restrictionCount_ = Word(kRestrictionCountAt);
  poolSize_ = Word(kPoolSizeAt);
  // Counts come from the file: sized in 64 bits, they cannot wrap.
  const std::uint64_t expected = std::uint64_t{kHeaderSize} + std::uint64_t{recordCount_} * kRecordSize +
                                 std::uint64_t{accountCount_} * kAccountSize +
                                 std::uint64_t{restrictionCount_} * kRestrictionSize + poolSize_;
  // The match must be exact, so extra bytes fail just as missing ones do. Two participants, three
  // accounts, one restriction and a pool of 100 bytes need 80 + 152 + 132 + 24 + 100 = 488.
  if (expected != bytes.size()) {
    error = "скомпилированный справочник обрывается или испорчен: размер не совпадает"_w;
    return false;
  }
  if (GetLong(bytes, kChecksumAt) != FileChecksum(bytes)) {
    error = "скомпилированный справочник испорчен: контрольная сумма не совпадает"_w;
    return false;
  }
  records_ = kHeaderSize;
  accounts_ = records_ + recordCount_ * kRecordSize;
  restrictions_ = accounts_ + accountCount_ * kAccountSize;
  pool_ = restrictions_ + restrictionCount_ * kRestrictionSize;

  const auto textFits = [&](std::size_t at) {
    return std::uint64_t{Word(at)} + Word(at + 4) <= poolSize_;
  };
  // Touching the end is allowed: a last participant without accounts has first equal to the total
  // and count 0. The 64-bit sum keeps two large words from wrapping round to a small one.
  const auto rangeFits = [](std::uint32_t first, std::uint32_t count, std::size_t total) {
    return std::uint64_t{first} + count <= total;
  };
  bool sound = textFits(kKindAt) && textFits(kDateAt) && textFits(kSourceNameAt);
  // Once sound is false it stays so and ends the loops. The short circuit also keeps RecordText
  // from reading a BIK whose reference has not passed textFits.
  for (std::size_t i = 0; sound && i < recordCount_; ++i) {
    const std::size_t at = records_ + i * kRecordSize;
    for (std::size_t text = 0; text < kRecordTexts; ++text) sound = sound && textFits(at + text * kTextRefSize);
    const std::size_t numbers = at + kRecordTexts * kTextRefSize;
    sound = sound && rangeFits(Word(numbers + 4), Word(numbers + 8), accountCount_) &&
            rangeFits(Word(numbers + 12), Word(numbers + 16), restrictionCount_);
    // Strictly rising BIKs: the search may halve, and no BIK is there twice.
    sound = sound && (i == 0 || RecordText(i - 1, kBikField) < RecordText(i, kBikField));
  }
  for (std::size_t i = 0; sound && i < accountCount_; ++i) {
    const std::size_t at = accounts_ + i * kAccountSize;
    for (std::size_t text = 0; text < kAccountTexts; ++text) sound = sound && textFits(at + text * kTextRefSize);
    const std::size_t numbers = at + kAccountTexts * kTextRefSize;
    sound = sound && rangeFits(Word(numbers + 4), Word(numbers + 8), restrictionCount_);
  }
  // A restriction row is nothing but three text references, so the table is walked as one flat run
  // of them.
  for (std::size_t i = 0; sound && i < restrictionCount_ * 3; ++i)
    sound = textFits(restrictions_ + i * kTextRefSize);
  if (!sound) {
    error = "скомпилированный справочник испорчен: ссылка за пределы файла"_w;
    return false;
  }
  info_.kind = TextRef(kKindAt);
  info_.date = TextRef(kDateAt);
  info_.sourceName = TextRef(kSourceNameAt);
  info_.complete = (Word(kFlagsAt) & kCompleteFlag) != 0;
  info_.sourceSize = GetLong(bytes, kSourceSizeAt);
  info_.sourceHash = GetLong(bytes, kSourceHashAt);
  return true;
}

// Binary search over the half-open range [low, high); high is already excluded, so it moves to
// middle and not below it. Among five records, one at position 3 is found by looking at 2, then 4,
// then 3. An empty directory skips the loop.
std::optional<std::size_t> CompiledBankDirectory::Find(std::string_view bik) const {
  std::size_t low = 0, high = recordCount_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const std::string_view here = Bik(middle);
    if (here == bik) return middle;
    if (here < bik) low = middle + 1;
    else high = middle;
  }
  return std::nullopt;
}

std::vector<BankRestriction> CompiledBankDirectory::Restrictions(std::size_t first, std::size_t count) const {
  std::vector<BankRestriction> list;
  list.reserve(count);
  for (std::size_t i = first; i < first + count; ++i) {
    const std::size_t at = restrictions_ + i * kRestrictionSize;
    list.push_back(BankRestriction{std::string(TextRef(at)), std::string(TextRef(at + kTextRefSize)),
                                   std::string(TextRef(at + 2 * kTextRefSize))});
  }
  return list;
}

BankRecord CompiledBankDirectory::Record(std::size_t position) const {
  BankRecord record;
  // A position past the end gives a default-constructed record; Bik and Text leave that bound to
  // their caller.
  if (position >= recordCount_) return record;
  record.bik = RecordText(position, kBikField);
  record.name = RecordText(position, kNameField);
  record.placeType = RecordText(position, kPlaceTypeField);
  record.place = RecordText(position, kPlaceField);
  record.participantType = RecordText(position, kParticipantField);
  record.dateOut = RecordText(position, kDateOutField);
  record.text = RecordText(position, kTextField);
  const std::size_t numbers = records_ + position * kRecordSize + kRecordTexts * kTextRefSize;
  record.deleted = (Word(numbers) & kDeletedFlag) != 0;
  const std::size_t firstAccount = Word(numbers + 4), accountCount = Word(numbers + 8);
  record.restrictions = Restrictions(Word(numbers + 12), Word(numbers + 16));
  for (std::size_t i = firstAccount; i < firstAccount + accountCount; ++i) {
    const std::size_t at = accounts_ + i * kAccountSize;
    BankAccount& account = record.accounts.emplace_back();
    account.number = TextRef(at);
    account.type = TextRef(at + kTextRefSize);
    account.holderBik = TextRef(at + 2 * kTextRefSize);
    account.dateOut = TextRef(at + 3 * kTextRefSize);
    const std::size_t accountNumbers = at + kAccountTexts * kTextRefSize;
    account.deleted = (Word(accountNumbers) & kDeletedFlag) != 0;
    account.restrictions = Restrictions(Word(accountNumbers + 4), Word(accountNumbers + 8));
  }
  return record;
}
