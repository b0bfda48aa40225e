#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "vocab/CompiledBankDirectory.h"
#include "tests/vocab/Ed807Fixtures.h"
#include "vocab/Ed807Reader.h"
#include "tests/common/TestText.h"

namespace {

void ExpectSameRestrictions(const std::vector<BankRestriction>& a, const std::vector<BankRestriction>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].code, b[i].code);
    EXPECT_EQ(a[i].date, b[i].date);
    EXPECT_EQ(a[i].successorBik, b[i].successorBik);
  }
}

void ExpectSameRecord(const BankRecord& a, const BankRecord& b) {
  SCOPED_TRACE(a.bik);
  EXPECT_EQ(a.bik, b.bik);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.placeType, b.placeType);
  EXPECT_EQ(a.place, b.place);
  EXPECT_EQ(a.participantType, b.participantType);
  EXPECT_EQ(a.dateOut, b.dateOut);
  EXPECT_EQ(a.deleted, b.deleted);
  EXPECT_EQ(a.text, b.text);
  ExpectSameRestrictions(a.restrictions, b.restrictions);
  ASSERT_EQ(a.accounts.size(), b.accounts.size());
  for (std::size_t i = 0; i < a.accounts.size(); ++i) {
    EXPECT_EQ(a.accounts[i].number, b.accounts[i].number);
    EXPECT_EQ(a.accounts[i].type, b.accounts[i].type);
    EXPECT_EQ(a.accounts[i].holderBik, b.accounts[i].holderBik);
    EXPECT_EQ(a.accounts[i].dateOut, b.accounts[i].dateOut);
    EXPECT_EQ(a.accounts[i].deleted, b.accounts[i].deleted);
    ExpectSameRestrictions(a.accounts[i].restrictions, b.accounts[i].restrictions);
  }
}

std::vector<BankRecord> SampleRecords() {
  std::vector<BankRecord> records = ReadEd807(Directory2026()).directory->records;
  // What the real sample lacks: exclusions and restrictions of accounts.
  BankRecord& excluded = records.emplace_back();
  excluded.bik = "044525001";
  excluded.name = W("Исключенный банк");
  excluded.dateOut = "01.03.2026";
  excluded.deleted = true;
  excluded.restrictions = {{"LWRS", "01.02.2026", ""}, {"URRS", "02.02.2026", ""}};
  excluded.accounts = {{"30101810000000000001", "CRSA", "044525000", "01.03.2026", true, {{"SDRS", "15.01.2026", "044525002"}}},
                       {"30101810000000000002", "CRSA", "044525000", "", false, {}}};
  return records;
}

BankDirectoryInfo SampleInfo() { return {"ED807", "17.04.2026", true, "directory.xml", 17860, 0x1234567890ABCDEFu}; }

TEST(CompiledBankDirectory, GivesBackEveryRecordAsCompiled) {
  const std::vector<BankRecord> records = SampleRecords();
  std::string error;
  const auto directory = CompiledBankDirectory::FromBytes(CompileBankDirectory(records, SampleInfo()), error);
  ASSERT_TRUE(directory) << U(error);
  ASSERT_EQ(directory->Count(), records.size());
  for (const BankRecord& record : records) {
    const auto position = directory->Find(record.bik);
    ASSERT_TRUE(position) << record.bik;
    EXPECT_EQ(directory->Bik(*position), record.bik);
    ExpectSameRecord(directory->Record(*position), record);
  }
  for (std::size_t i = 1; i < directory->Count(); ++i) EXPECT_LT(directory->Bik(i - 1), directory->Bik(i));
  EXPECT_FALSE(directory->Find("044525999"));
  EXPECT_FALSE(directory->Find(""));
  const BankDirectoryInfo& info = directory->Info();
  EXPECT_EQ(info.kind, "ED807");
  EXPECT_EQ(info.date, "17.04.2026");
  EXPECT_TRUE(info.complete);
  EXPECT_EQ(info.sourceName, "directory.xml");
  EXPECT_EQ(info.sourceSize, 17860u);
  EXPECT_EQ(info.sourceHash, 0x1234567890ABCDEFu);
}

TEST(CompiledBankDirectory, RefusesEveryCutAndEveryChangedByte) {
  const std::string bytes = CompileBankDirectory(SampleRecords(), SampleInfo());
  std::string error;
  ASSERT_TRUE(CompiledBankDirectory::FromBytes(bytes, error));
  for (std::size_t size = 0; size < bytes.size(); size += 7) {
    EXPECT_FALSE(CompiledBankDirectory::FromBytes(bytes.substr(0, size), error)) << "cut at " << size;
    EXPECT_FALSE(error.empty());
  }
  // The checksum, the source facts and the flags aside, every header byte and a byte of
  // each table matter.
  for (const std::size_t at : {0u, 8u, 16u, 20u, 24u, 28u, 56u, 60u, 100u, 3000u, 8000u}) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0x5A);
    EXPECT_FALSE(CompiledBankDirectory::FromBytes(changed, error)) << "byte " << at;
  }
}

TEST(CompiledBankDirectory, RefusesAnIndexOfAnotherVersion) {
  std::string bytes = CompileBankDirectory(SampleRecords(), SampleInfo());
  bytes[8] = static_cast<char>(CompiledBankDirectory::kVersion + 1);
  std::string error;
  EXPECT_FALSE(CompiledBankDirectory::FromBytes(bytes, error));
  EXPECT_NE(U(error).find("версии"), std::string::npos) << U(error);
}

}  // namespace

namespace {

// With the checksum made right again, a changed count or offset is still refused.
TEST(CompiledBankDirectory, RefusesSizesAndOffsetsOutsideTheFileWhateverTheChecksum) {
  const std::string bytes = CompileBankDirectory(SampleRecords(), SampleInfo());
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  } cases[] = {
      {"more participants", 16, 1000}, {"more accounts", 20, 1000000}, {"more restrictions", 24, 7},
      {"a bigger pool", 28, 0xFFFFFFF0u}, {"the kind outside the pool", 56, 0xFFFFFF00u},
      {"the first BIK outside the pool", 80, 0x7FFFFFFFu}, {"the first BIK too long", 84, 0xFFFFu},
      {"the first participant's accounts past the table", 80 + 56 + 8, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    std::string changed = bytes;
    for (int i = 0; i < 4; ++i) changed[c.at + i] = static_cast<char>((c.value >> (8 * i)) & 0xFF);
    SealCompiledBankDirectory(changed);
    std::string error;
    EXPECT_FALSE(CompiledBankDirectory::FromBytes(changed, error)) << c.what;
  }
  // Two participants swapped: the BIKs are no longer in order.
  std::string swapped = bytes;
  std::swap_ranges(swapped.begin() + 80, swapped.begin() + 80 + 76, swapped.begin() + 80 + 76);
  SealCompiledBankDirectory(swapped);
  std::string error;
  EXPECT_FALSE(CompiledBankDirectory::FromBytes(swapped, error)) << "BIKs out of order";
  std::string sealed = bytes;
  SealCompiledBankDirectory(sealed);
  EXPECT_EQ(sealed, bytes) << "sealing a sound index changes nothing";
}

}  // namespace
