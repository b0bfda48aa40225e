#include "vocab/DbfFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "core/FileAccess.h"

namespace {

constexpr std::size_t kPrefixSize = 12;
constexpr std::size_t kDescriptorSize = 32;
constexpr char kHeaderTerminator = 0x0D;

unsigned ReadLittleEndian(const char* bytes, std::size_t count) {
  unsigned value = 0;
  for (std::size_t i = count; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

int DbfFile::Open(const std::filesystem::path& path) {
  if (open_ || path.empty() || path.native().size() > kMaxPathLength) return -1;
  // Only a regular file is opened, so a FIFO or a device under the name cannot hang the load.
  std::error_code error;
  std::optional<MappedFile> mapped = MapWholeFile(path, error, kMaxFileBytes);
  if (!mapped) return -1;
  mapped_ = std::move(*mapped);
  source_ = mapped_.Bytes();
  return OpenSource();
}

int DbfFile::OpenBytes(std::string_view bytes) {
  if (open_) return -1;
  try {
    bytes_.assign(bytes);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  source_ = bytes_;
  return OpenSource();
}

std::string_view DbfFile::SourceAt(std::size_t offset, std::size_t size) const {
  if (offset >= source_.size()) return {};
  return source_.substr(offset, size);
}

int DbfFile::OpenSource() {
  try {
    const std::string_view prefix = SourceAt(0, kPrefixSize);
    if (prefix.size() < kPrefixSize) {
      Close();
      return -1;
    }
    const std::size_t declaredHeader = ReadLittleEndian(prefix.data() + 8, 2);
    if (declaredHeader > kMaxHeaderSize) {
      Close();
      return -1;
    }
    // A header cut short by the end of the file is read as far as it goes.
    const std::string_view headerBytes = SourceAt(0, declaredHeader);
    const std::size_t header = headerBytes.size();
    const char* data = headerBytes.data();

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

    fields_ = std::move(fields);
    headerSize_ = declaredHeader;
    recordSize_ = offset;
    const std::size_t declaredCount = ReadLittleEndian(prefix.data() + 4, 4);
    const std::size_t present = source_.size() > headerSize_ ? (source_.size() - headerSize_) / recordSize_ : 0;
    recordCount_ = std::min({declaredCount, present,
                             static_cast<std::size_t>(std::numeric_limits<int>::max())});
    windowFirst_ = 0;
    windowRecords_ = 0;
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

void DbfFile::Close() {
  mapped_ = MappedFile();
  std::string().swap(bytes_);
  source_ = {};
  windowFirst_ = 0;
  windowRecords_ = 0;
  std::vector<Field>().swap(fields_);
  headerSize_ = 0;
  recordSize_ = 1;
  recordCount_ = 0;
  current_ = 0;
  record_ = nullptr;
  open_ = false;
}

int DbfFile::ReadAt(std::int64_t record) {
  current_ = record;
  record_ = nullptr;
  if (record < 1 || static_cast<std::size_t>(record) > recordCount_) return -1;
  const auto wanted = static_cast<std::size_t>(record - 1);
  if (wanted < windowFirst_ || wanted >= windowFirst_ + windowRecords_) {
    // A mapped file cut short since it was opened must not be touched past its end (the
    // system would stop the program); its lost records are left unread.
    const std::size_t available = source_.data() == mapped_.Bytes().data() && !source_.empty()
                                      ? mapped_.CurrentSize()
                                      : source_.size();
    const std::size_t start = headerSize_ + wanted * recordSize_;
    const std::size_t present = available > start ? (available - start) / recordSize_ : 0;
    windowFirst_ = wanted;
    windowRecords_ = std::min({std::max<std::size_t>(1, kWindowBytes / recordSize_), recordCount_ - wanted, present});
    if (windowRecords_ == 0) return -1;
  }
  record_ = source_.data() + headerSize_ + wanted * recordSize_;
  return 0;
}

int DbfFile::ReadRecord(int mode) {
  if (!open_) return -1;
  if (mode == kFirstRecord) return ReadAt(1);
  if (mode == kNextRecord) return ReadAt(current_ + 1);
  return -1;
}

int DbfFile::GoToRecord(int record) {
  if (!open_ || record < 1 || static_cast<std::size_t>(record) > recordCount_) return -1;
  return ReadAt(record);
}

int DbfFile::RecordCount() const { return open_ ? static_cast<int>(recordCount_) : -1; }

int DbfFile::FieldCount() const { return open_ ? static_cast<int>(fields_.size()) : -1; }

const DbfFile::Field* DbfFile::FieldAt(int field) const {
  if (!open_ || field < 1 || static_cast<std::size_t>(field) > fields_.size()) return nullptr;
  return &fields_[static_cast<std::size_t>(field) - 1];
}

int DbfFile::FieldNumber(std::string_view name) const {
  if (!open_) return -1;
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (Cp1251EqualsNoCase(fields_[i].name, name)) return static_cast<int>(i) + 1;
  return -1;
}

std::string DbfFile::FieldName(int field) const {
  const Field* f = FieldAt(field);
  return f ? f->name : std::string();
}

int DbfFile::FieldLength(int field) const {
  const Field* f = FieldAt(field);
  return f ? static_cast<int>(f->length) : -1;
}

int DbfFile::FieldOffset(int field) const {
  const Field* f = FieldAt(field);
  return f ? static_cast<int>(f->offset) : -1;
}

char DbfFile::FieldType(int field) const {
  const Field* f = FieldAt(field);
  return f ? f->type : '\0';
}

int DbfFile::GetField(int field, std::string& out) const {
  if (!FieldAt(field)) return -1;
  out.assign(FieldView(field));
  return 0;
}

std::string_view DbfFile::FieldBytes(int field) const {
  const Field* f = FieldAt(field);
  if (!f || !record_) return {};
  return std::string_view(record_ + f->offset, f->length);
}

std::string_view DbfFile::FieldView(int field) const {
  const std::string_view bytes = FieldBytes(field);
  // An empty view may have no data pointer, which strnlen must not be given.
  return bytes.empty() ? bytes : bytes.substr(0, strnlen(bytes.data(), bytes.size()));
}
