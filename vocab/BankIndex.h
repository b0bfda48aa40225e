#pragma once
// The bank directory in memory: one record per bank (BIK, correspondent account,
// display text), searched by BIK. All texts live in one pool; records hold offsets.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>


class BankIndex {
 public:
  static constexpr std::size_t kMaxBikLength = 12;
  static constexpr std::size_t kMaxAccountLength = 20;
  // A lookup hands back at most this many entries per list; every entry whole.
  static constexpr std::size_t kMaxListEntries = 128;

  // Appends one record; a BIK longer than 12 and an account longer than 20 characters are cut.
  // When memory runs short the shortage is reported and the record is left out.
  void AddRecord(std::string_view bik, std::string_view account, std::string_view text);

  // Called once after the last AddRecord: gives spare capacity back, sorts the BIK index,
  // loaded.
  void SortIndex();

  // All records of the BIK: first the one the binary search met, then the equal ones before
  // it (nearest first), then those after it. Both lists are cleared first.
  bool FindByBik(std::string_view bik, std::vector<std::string>& accounts,
                 std::vector<std::string>& texts) const;

  void Clear();

  bool IsLoaded() const { return loaded_; }
  std::size_t RecordCount() const { return records_.size(); }

  // Bytes the index holds on the heap (pool, records and BIK index, by capacity).
  std::size_t MemoryBytes() const;
  // Bytes of the texts stored: BIKs, accounts and bank texts with their terminators.
  std::size_t TextBytes() const { return pool_.size(); }

  // Makes any growth beyond this many heap bytes fail as if memory had run out.
  // Only tests lower it; the default is no limit.
  void SetMemoryLimitForTesting(std::size_t bytes) { memoryLimit_ = bytes; }

 private:
  struct Record {
    std::uint32_t bik;      // offsets into pool_
    std::uint32_t account;
    std::uint32_t text;
  };

  // A BIK as two integers whose order is the unsigned byte order of the NUL-padded text,
  // so the search compares numbers and stays inside the index.
  struct Key {
    std::uint64_t high = 0;  // characters 1-8
    std::uint32_t low = 0;   // characters 9-12
    std::uint32_t record = 0;
  };
  static Key MakeKey(std::string_view bik, std::uint32_t record);
  static bool KeyLess(const Key& a, const Key& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  }
  static bool KeyEqual(const Key& a, const Key& b) { return a.high == b.high && a.low == b.low; }

  std::string_view TextAt(std::uint32_t offset) const;
  std::uint32_t AppendText(std::string_view text);
  void Reserve(std::size_t poolBytes, std::size_t recordCount);

  std::vector<char> pool_;
  std::vector<Record> records_;
  std::vector<Key> index_;  // sorted by BIK
  bool loaded_ = false;
  std::size_t memoryLimit_ = std::numeric_limits<std::size_t>::max();
};
