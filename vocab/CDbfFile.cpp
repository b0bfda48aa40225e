#include "CDbfFile.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <system_error>

#include "CodePage.h"

namespace {

constexpr std::size_t kPrefixSize = 12;
constexpr std::size_t kDescriptorSize = 32;
constexpr char kHeaderTerminator = 0x0D;

unsigned ReadLittleEndian(const char* bytes, std::size_t count) {
  unsigned value = 0;
  for (std::size_t i = count; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};

// The buffer is not zeroed first: at the size of a full directory that alone costs a tenth
// of the load.
std::unique_ptr<char[]> Uninitialized(std::size_t size) {
  return std::make_unique_for_overwrite<char[]>(size);
}

bool ReadWholeFile(const std::filesystem::path& path, FileBytes& bytes) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return false;
  std::error_code error;
  const auto expected = std::filesystem::file_size(path, error);
  // One read of the whole file when its size is known; the loop only runs on if it grew.
  std::size_t capacity = error ? std::size_t{1} << 16 : static_cast<std::size_t>(expected) + 1;
  bytes.data = Uninitialized(capacity);
  bytes.size = 0;
  for (;;) {
    if (bytes.size == capacity) {
      auto grown = Uninitialized(capacity * 2);
      std::memcpy(grown.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(grown);
      capacity *= 2;
    }
    const std::size_t got = std::fread(bytes.data.get() + bytes.size, 1, capacity - bytes.size, file.get());
    bytes.size += got;
    if (got == 0) break;
  }
  return !std::ferror(file.get());
}

}  // namespace

int CDbfFile::Open(const std::filesystem::path& path) {
  if (open_ || path.empty() || path.native().size() > kMaxPathLength) return -1;
  FileBytes bytes;
  try {
    if (!ReadWholeFile(path, bytes)) return -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return Parse(std::move(bytes.data), bytes.size);
}

int CDbfFile::OpenBytes(std::string_view bytes) {
  if (open_) return -1;
  std::unique_ptr<char[]> data;
  try {
    data = Uninitialized(bytes.size() + 1);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  std::memcpy(data.get(), bytes.data(), bytes.size());
  return Parse(std::move(data), bytes.size());
}

int CDbfFile::Parse(std::unique_ptr<char[]> buffer, std::size_t size) {
  if (open_) return -1;
  try {
    if (size < kPrefixSize) return -1;
    const char* data = buffer.get();
    const std::size_t declaredHeader = ReadLittleEndian(data + 8, 2);
    if (declaredHeader > kMaxHeaderSize) return -1;
    // A header cut short by the end of the file is read as far as it goes.
    const std::size_t header = std::min(declaredHeader, size);

    // The descriptors end at a 0x0D opening a 32-byte block; without one, at the last
    // block that starts within the header.
    std::size_t end = 0;
    for (std::size_t at = kDescriptorSize; at < header; at += kDescriptorSize) {
      end = at;
      if (data[at] == kHeaderTerminator) break;
    }
    const std::size_t fieldCount = end / kDescriptorSize > 0 ? end / kDescriptorSize - 1 : 0;

    std::vector<Field> fields(fieldCount);
    std::size_t offset = 1;
    for (std::size_t i = 0; i < fieldCount; ++i) {
      const char* descriptor = data + kDescriptorSize * (i + 1);
      Field& field = fields[i];
      field.name.assign(descriptor, strnlen(descriptor, 11));
      field.type = descriptor[11];
      field.length = static_cast<unsigned char>(descriptor[16]);
      field.decimals = field.type == 'C' ? 0 : static_cast<unsigned char>(descriptor[17]);
      field.offset = offset;
      offset += field.length;
    }

    data_ = std::move(buffer);
    dataSize_ = size;
    fields_ = std::move(fields);
    headerSize_ = declaredHeader;
    recordSize_ = offset;
    const std::size_t declaredCount = ReadLittleEndian(data_.get() + 4, 4);
    const std::size_t present = dataSize_ > headerSize_ ? (dataSize_ - headerSize_) / recordSize_ : 0;
    recordCount_ = std::min({declaredCount, present,
                             static_cast<std::size_t>(std::numeric_limits<int>::max())});
  } catch (const std::bad_alloc&) {
    Close();
    return -1;
  }
  open_ = true;
  current_ = 1;
  record_ = nullptr;
  if (recordCount_ > 0 && ReadAt(1) != 0) {
    Close();
    return -1;
  }
  return 0;
}

void CDbfFile::Close() {
  data_.reset();
  dataSize_ = 0;
  std::vector<Field>().swap(fields_);
  headerSize_ = 0;
  recordSize_ = 1;
  recordCount_ = 0;
  current_ = 0;
  record_ = nullptr;
  open_ = false;
}

int CDbfFile::ReadAt(std::int64_t record) {
  current_ = record;
  record_ = nullptr;
  if (record < 1 || static_cast<std::size_t>(record) > recordCount_) return -1;
  // recordCount_ counts only records wholly inside data_, so this record is there.
  record_ = data_.get() + headerSize_ + static_cast<std::size_t>(record - 1) * recordSize_;
  return 0;
}

int CDbfFile::ReadRecord(int mode) {
  if (!open_) return -1;
  if (mode == kFirstRecord) return ReadAt(1);
  if (mode == kNextRecord) return ReadAt(current_ + 1);
  return -1;
}

int CDbfFile::GoToRecord(int record) {
  if (!open_ || record < 1 || static_cast<std::size_t>(record) > recordCount_) return -1;
  return ReadAt(record);
}

int CDbfFile::RecordCount() const { return open_ ? static_cast<int>(recordCount_) : -1; }

int CDbfFile::FieldCount() const { return open_ ? static_cast<int>(fields_.size()) : -1; }

const CDbfFile::Field* CDbfFile::FieldAt(int field) const {
  if (!open_ || field < 1 || static_cast<std::size_t>(field) > fields_.size()) return nullptr;
  return &fields_[static_cast<std::size_t>(field) - 1];
}

int CDbfFile::FieldNumber(std::string_view name) const {
  if (!open_) return -1;
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (Cp1251EqualsNoCase(fields_[i].name, name)) return static_cast<int>(i) + 1;
  return -1;
}

std::string CDbfFile::FieldName(int field) const {
  const Field* f = FieldAt(field);
  return f ? f->name : std::string();
}

int CDbfFile::FieldLength(int field) const {
  const Field* f = FieldAt(field);
  return f ? static_cast<int>(f->length) : -1;
}

int CDbfFile::FieldOffset(int field) const {
  const Field* f = FieldAt(field);
  return f ? static_cast<int>(f->offset) : -1;
}

char CDbfFile::FieldType(int field) const {
  const Field* f = FieldAt(field);
  return f ? f->type : '\0';
}

int CDbfFile::GetField(int field, std::string& out) const {
  if (!FieldAt(field)) return -1;
  out.assign(FieldView(field));
  return 0;
}

std::string_view CDbfFile::FieldBytes(int field) const {
  const Field* f = FieldAt(field);
  if (!f || !record_) return {};
  return std::string_view(record_ + f->offset, f->length);
}

std::string_view CDbfFile::FieldView(int field) const {
  const std::string_view bytes = FieldBytes(field);
  // An empty view may have no data pointer, which strnlen must not be given.
  return bytes.empty() ? bytes : bytes.substr(0, strnlen(bytes.data(), bytes.size()));
}
