#pragma once
// Reads a dBase III table of fixed-length records: header, field descriptors, records.
// Field texts come back exactly as stored (space-padded, in the file's own code page).
// Every size and offset in the file is checked against what the file really holds.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileAccess.h"

class DbfFile {
 public:
  enum ReadMode { kFirstRecord = 1, kNextRecord = 2 };

  DbfFile() = default;
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;
  ~DbfFile() { Close(); }

  // 0, or -1 when already open, the path is unusable, the file cannot be read or its
  // header is not a dBase header. Record 1 is current (and read) afterwards.
  int Open(const std::filesystem::path& path);
  // The same for a table already read into memory.
  int OpenBytes(std::string_view bytes);
  void Close();
  bool IsOpen() const { return open_; }

  // Records wholly present in the file, never more than the header claims; -1 when not open.
  int RecordCount() const;
  int FieldCount() const;
  // 1-based number of the first field of that name, letter case ignored; -1 when none.
  int FieldNumber(std::string_view name) const;
  std::string FieldName(int field) const;
  int FieldLength(int field) const;
  int FieldOffset(int field) const;
  char FieldType(int field) const;

  // kFirstRecord reads record 1, kNextRecord the one after the current. 0 or -1; a record
  // that cannot be read leaves every field reading as the empty text.
  int ReadRecord(int mode);
  int GoToRecord(int record);
  int CurrentRecord() const { return open_ ? current_ : -1; }

  // Field n of the current record: at most its length, ending early at a NUL byte.
  // -1 (out untouched) when not open or n is out of range.
  int GetField(int field, std::string& out) const;
  // The same bytes without a copy; valid until the next read or Close.
  std::string_view FieldView(int field) const;
  // All the field's bytes, a NUL and what follows it included.
  std::string_view FieldBytes(int field) const;
  // The current record's bytes, its deletion mark first; empty when none is read.
  std::string_view RecordBytes() const { return record_ ? std::string_view(record_, recordSize_) : std::string_view(); }

  static constexpr std::size_t kMaxPathLength = 4095;  // PATH_MAX less the terminator
  static constexpr std::size_t kMaxHeaderSize = 32767;
  // A bank directory is a few megabytes; a larger file is no table of ours.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 30;

 private:
  struct Field {
    std::string name;
    char type = 0;
    std::size_t length = 0;
    std::size_t decimals = 0;
    std::size_t offset = 0;  // in the record; the deletion mark is byte 0
  };

  int OpenSource();
  // The source's bytes from `offset` on, at most `size` of them (fewer at its end).
  std::string_view SourceAt(std::size_t offset, std::size_t size) const;
  int ReadAt(std::int64_t record);
  const Field* FieldAt(int field) const;

  MappedFile mapped_;        // the file of Open, mapped whole
  std::string bytes_;        // the table of OpenBytes
  std::string_view source_;  // the one or the other
  // Records are taken in blocks of about kWindowBytes; a mapped file's size is asked again
  // before each block, so records lost since the file was opened read as unreadable.
  static constexpr std::size_t kWindowBytes = std::size_t{1} << 17;
  std::size_t windowFirst_ = 0;    // 0-based number of the window's first record
  std::size_t windowRecords_ = 0;  // whole records in the window
  std::vector<Field> fields_;
  std::size_t headerSize_ = 0;
  std::size_t recordSize_ = 1;
  std::size_t recordCount_ = 0;
  std::int64_t current_ = 0;
  const char* record_ = nullptr;  // the current record inside source_, or null when unread
  bool open_ = false;
};
