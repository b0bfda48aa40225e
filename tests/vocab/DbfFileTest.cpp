#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "vocab/DbfFile.h"
#include "tools/DbfWriter.h"
#include "tests/vocab/TempFolder.h"

namespace {

void PutUint(std::string& bytes, std::size_t at, unsigned value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// NAME (C, 10) and NUM (N, 5, 0), three records.
std::string ThreeRecordTable() {
  return BuildDbf({{"NAME", 'C', 10}, {"NUM", 'N', 5, 0}},
                  {{"ABC", "1"}, {"DEF", "22"}, {"GHI", "333"}});
}

class DbfFileTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& bytes) { return folder.Write("t.dbf", bytes); }
  TempFolder folder;
  DbfFile table;
  std::string value;
};

TEST_F(DbfFileTest, ComputesOffsetsAndRecordSizeFromTheDescriptors) {
  std::string bytes = ThreeRecordTable();
  PutUint(bytes, 10, 99, 2);  // a wrong record size in the header is not used
  ASSERT_EQ(table.Open(Write(bytes)), 0);
  EXPECT_EQ(table.FieldCount(), 2);
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(table.FieldName(1), "NAME");
  EXPECT_EQ(table.FieldType(2), 'N');
  EXPECT_EQ(table.FieldOffset(1), 1);
  EXPECT_EQ(table.FieldOffset(2), 11);
  EXPECT_EQ(table.FieldLength(2), 5);
  ASSERT_EQ(table.GoToRecord(3), 0);
  ASSERT_EQ(table.GetField(1, value), 0);
  EXPECT_EQ(value, "GHI       ");
  ASSERT_EQ(table.GetField(2, value), 0);
  EXPECT_EQ(value, "333  ");
}

TEST_F(DbfFileTest, FindsFieldNumbersWithoutRegardToLetterCase) {
  ASSERT_EQ(table.Open(Write(ThreeRecordTable())), 0);
  EXPECT_EQ(table.FieldNumber("name"), 1);
  EXPECT_EQ(table.FieldNumber("Num"), 2);
  EXPECT_EQ(table.FieldNumber("NAMEP"), -1);
  EXPECT_EQ(table.FieldNumber(""), -1);
}

TEST_F(DbfFileTest, ReadsRecordsSequentiallyAndByNumber) {
  ASSERT_EQ(table.Open(Write(ThreeRecordTable())), 0);
  ASSERT_EQ(table.GetField(1, value), 0);
  EXPECT_EQ(value, "ABC       ") << "record 1 is read on opening";
  ASSERT_EQ(table.ReadRecord(DbfFile::kNextRecord), 0);
  table.GetField(1, value);
  EXPECT_EQ(value, "DEF       ");
  ASSERT_EQ(table.ReadRecord(DbfFile::kNextRecord), 0);
  ASSERT_EQ(table.ReadRecord(DbfFile::kNextRecord), -1) << "past the last record";
  table.GetField(1, value);
  EXPECT_EQ(value, "") << "an unread record reads as empty texts";
  ASSERT_EQ(table.ReadRecord(DbfFile::kFirstRecord), 0);
  table.GetField(2, value);
  EXPECT_EQ(value, "1    ");
  EXPECT_EQ(table.GoToRecord(0), -1);
  EXPECT_EQ(table.GoToRecord(4), -1);
}

TEST_F(DbfFileTest, StopsAFieldAtANulByteAndReadsDeletedRecordsLikeOthers) {
  std::string bytes = BuildDbf({{"NAME", 'C', 10}}, {{std::string("AB\0CD", 5)}, {"KEPT"}});
  const std::size_t secondRecord = 32 + 32 + 1 + 11;
  bytes[secondRecord] = '*';
  ASSERT_EQ(table.Open(Write(bytes)), 0);
  table.GetField(1, value);
  EXPECT_EQ(value, "AB");
  ASSERT_EQ(table.GoToRecord(2), 0);
  table.GetField(1, value);
  EXPECT_EQ(value, "KEPT      ");
}

TEST_F(DbfFileTest, LeavesOutUntouchedForAFieldNumberOutOfRange) {
  ASSERT_EQ(table.Open(Write(ThreeRecordTable())), 0);
  value = "untouched";
  EXPECT_EQ(table.GetField(0, value), -1);
  EXPECT_EQ(table.GetField(3, value), -1);
  EXPECT_EQ(value, "untouched");
  EXPECT_EQ(table.FieldLength(3), -1);
}

TEST_F(DbfFileTest, AnswersMinusOneOnEveryOperationOfAClosedTable) {
  value = "untouched";
  EXPECT_EQ(table.RecordCount(), -1);
  EXPECT_EQ(table.FieldCount(), -1);
  EXPECT_EQ(table.FieldNumber("NAME"), -1);
  EXPECT_EQ(table.ReadRecord(DbfFile::kFirstRecord), -1);
  EXPECT_EQ(table.GoToRecord(1), -1);
  EXPECT_EQ(table.GetField(1, value), -1);
  EXPECT_EQ(value, "untouched");
  table.Close();  // closing an unopened table does nothing
}

TEST_F(DbfFileTest, RefusesMissingFilesBadPathsAndASecondOpen) {
  EXPECT_EQ(table.Open(""), -1);
  EXPECT_EQ(table.Open(folder.Path() / "missing.dbf"), -1);
  EXPECT_EQ(table.Open(folder.Path()), -1) << "a folder is not a table";
  EXPECT_EQ(table.Open(folder.Path() / std::string(5000, 'a')), -1);
  ASSERT_EQ(table.Open(Write(ThreeRecordTable())), 0);
  EXPECT_EQ(table.Open(folder.Path() / "t.dbf"), -1);
}

TEST_F(DbfFileTest, OpensAnEmptyTableWhoseFirstReadFails) {
  ASSERT_EQ(table.Open(Write(BuildDbf({{"NAME", 'C', 10}}, {}))), 0);
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(table.ReadRecord(DbfFile::kFirstRecord), -1);
}

TEST_F(DbfFileTest, LeavesTheFileUnchangedAndReadsAReadOnlyFile) {
  const std::string bytes = ThreeRecordTable();
  const auto path = Write(bytes);
  chmod(path.c_str(), 0444);
  ASSERT_EQ(table.Open(path), 0);
  EXPECT_EQ(table.RecordCount(), 3);
  table.Close();
  EXPECT_EQ(TempFolder::Read(path), bytes);
}

TEST_F(DbfFileTest, ReadsEveryRecordOfATableLargerThanOneReadBlock) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 30000; ++i) rows.push_back({std::to_string(i)});
  ASSERT_EQ(table.Open(Write(BuildDbf({{"N", 'C', 7}}, rows))), 0);
  for (int record = 1; record <= 30000; ++record) {
    if (record > 1) {
      ASSERT_EQ(table.ReadRecord(DbfFile::kNextRecord), 0) << record;
    }
    table.GetField(1, value);
    ASSERT_EQ(value.substr(0, value.find(' ')), std::to_string(record - 1));
  }
  // Reads of 128 KiB hold 16,384 records of 8 bytes: jump across the block edges.
  for (const int record : {29999, 2, 16385, 16384, 30000, 1}) {
    ASSERT_EQ(table.GoToRecord(record), 0);
    table.GetField(1, value);
    EXPECT_EQ(value.substr(0, value.find(' ')), std::to_string(record - 1));
  }
}

TEST_F(DbfFileTest, ReadsRecordsLostAfterOpeningAsEmpty) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 30000; ++i) rows.push_back({std::to_string(i)});
  const auto path = Write(BuildDbf({{"N", 'C', 7}}, rows));
  ASSERT_EQ(table.Open(path), 0);
  std::filesystem::resize_file(path, 32 + 32 + 1 + 8 * 100);
  EXPECT_EQ(table.GoToRecord(50), 0);
  EXPECT_EQ(table.GoToRecord(20000), -1);
  value = "stale";
  EXPECT_EQ(table.GetField(1, value), 0);
  EXPECT_EQ(value, "");
}

// Damaged tables: each is read as far as it really goes and never past a buffer.
struct DamagedTable {
  const char* what;
  std::function<std::string()> bytes;
  int openResult;
  int fields;
  int records;
  std::function<void(DbfFile&)> check;
};

std::string Truncated(std::string bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

std::string WithUint(std::string bytes, std::size_t at, unsigned value, int size) {
  PutUint(bytes, at, value, size);
  return bytes;
}

std::string ManyWideFields(int count) {
  std::vector<DbfFieldDescriptor> fields;
  std::vector<std::string> row;
  for (int i = 0; i < count; ++i) {
    fields.push_back({"F" + std::to_string(i), 'C', 255});
    row.push_back("v" + std::to_string(i));
  }
  return BuildDbf(fields, {row});
}

const DamagedTable kDamagedTables[] = {
    {"a file shorter than the fixed header", [] { return std::string(11, '\x03'); }, -1, 0, 0, {}},
    {"a header size above 32767", [] { return WithUint(ThreeRecordTable(), 8, 40000, 2); }, -1, 0, 0, {}},
    {"a record count larger than the file",
     [] { return WithUint(ThreeRecordTable(), 4, 0xFFFFFFFFu, 4); }, 0, 2, 3, {}},
    {"a last record cut short by the end of the file",
     [] { return Truncated(ThreeRecordTable(), 32 + 64 + 1 + 16 * 2 + 7); }, 0, 2, 2, {}},
    {"a header size past the end of the file",
     [] { return WithUint(ThreeRecordTable(), 8, 30000, 2); }, 0, 2, 0, {}},
    {"a header size too small for any descriptor",
     [] { return WithUint(ThreeRecordTable(), 8, 20, 2); }, 0, 0, 3,
     [](DbfFile& t) {
       std::string v;
       EXPECT_EQ(t.GetField(1, v), -1);
     }},
    {"a record size of 0 in the header", [] { return WithUint(ThreeRecordTable(), 10, 0, 2); }, 0, 2, 3,
     [](DbfFile& t) {
       std::string v;
       t.GoToRecord(2);
       t.GetField(1, v);
       EXPECT_EQ(v, "DEF       ");
     }},
    {"a field of length 0",
     [] { return BuildDbf({{"A", 'C', 3}, {"EMPTY", 'C', 0}, {"B", 'C', 2}}, {{"abc", "", "de"}}); }, 0, 3, 1,
     [](DbfFile& t) {
       std::string v = "x";
       EXPECT_EQ(t.GetField(2, v), 0);
       EXPECT_EQ(v, "");
       EXPECT_EQ(t.FieldOffset(3), 4);
       t.GetField(3, v);
       EXPECT_EQ(v, "de");
     }},
    {"no terminator after the descriptors",
     [] {
       std::string bytes = ThreeRecordTable();
       bytes[32 + 64] = 'X';  // the 0x0D becomes a record byte
       return bytes;
     },
     0, 2, 3, {}},
    {"a header claiming more descriptors than the file holds",
     [] { return Truncated(WithUint(ThreeRecordTable(), 8, 32 + 32 * 40 + 1, 2), 32 + 64 + 1); }, 0, 2, 0, {}},
    {"a terminator before the header's end",
     [] { return WithUint(ThreeRecordTable(), 8, 32 + 32 * 2 + 1 + 16, 2); }, 0, 2, 2, {}},
    {"255 fields of 255 characters", [] { return ManyWideFields(255); }, 0, 255, 1,
     [](DbfFile& t) {
       std::string v;
       t.GetField(255, v);
       EXPECT_EQ(v.substr(0, 4), "v254");
     }},
    {"field offsets beyond 16 bits", [] { return ManyWideFields(300); }, 0, 300, 1,
     [](DbfFile& t) {
       EXPECT_EQ(t.FieldOffset(300), 1 + 299 * 255);
       std::string v;
       t.GetField(300, v);
       EXPECT_EQ(v.substr(0, 4), "v299");
       EXPECT_EQ(v.size(), 255u);
     }},
};

TEST_F(DbfFileTest, ReadsDamagedTablesOnlyAsFarAsTheyReallyGo) {
  for (const auto& damaged : kDamagedTables) {
    SCOPED_TRACE(damaged.what);
    DbfFile t;
    ASSERT_EQ(t.Open(Write(damaged.bytes())), damaged.openResult);
    if (damaged.openResult != 0) continue;
    EXPECT_EQ(t.FieldCount(), damaged.fields);
    EXPECT_EQ(t.RecordCount(), damaged.records);
    std::string v;
    for (int record = 1; record <= t.RecordCount(); ++record) {
      ASSERT_EQ(t.GoToRecord(record), 0);
      for (int field = 1; field <= t.FieldCount(); ++field) {
        ASSERT_EQ(t.GetField(field, v), 0);
        EXPECT_LE(v.size(), static_cast<std::size_t>(t.FieldLength(field)));
      }
    }
    if (damaged.check) damaged.check(t);
  }
}

}  // namespace
