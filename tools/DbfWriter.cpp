#include "tools/DbfWriter.h"

#include <algorithm>
#include <cstdint>

namespace {

void PutLittleEndian(std::string& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string BuildDbf(const std::vector<DbfFieldDescriptor>& fields,
                     const std::vector<std::vector<std::string>>& rows) {
  std::size_t recordSize = 1;
  for (const auto& field : fields) recordSize += field.length;
  const std::size_t headerSize = 32 + 32 * fields.size() + 1;

  std::string out(headerSize, '\0');
  out[0] = 0x03;
  out[1] = 118;  // 2018-12-31, the last issue of the directory in this form
  out[2] = 12;
  out[3] = 31;
  PutLittleEndian(out, 4, static_cast<std::uint32_t>(rows.size()), 4);
  PutLittleEndian(out, 8, static_cast<std::uint32_t>(headerSize), 2);
  PutLittleEndian(out, 10, static_cast<std::uint32_t>(recordSize), 2);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t at = 32 * (i + 1);
    const auto& field = fields[i];
    std::copy_n(field.name.begin(), std::min<std::size_t>(field.name.size(), 10), out.begin() + at);
    out[at + 11] = field.type;
    out[at + 16] = static_cast<char>(field.length);
    out[at + 17] = static_cast<char>(field.decimals);
  }
  out[headerSize - 1] = 0x0D;

  out.reserve(headerSize + recordSize * rows.size() + 1);
  for (const auto& row : rows) {
    out += ' ';
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string_view value = i < row.size() ? std::string_view(row[i]) : std::string_view();
      const std::size_t length = fields[i].length;
      const std::size_t kept = std::min(value.size(), length);
      out.append(value.substr(0, kept));
      out.append(length - kept, ' ');
    }
  }
  out += '\x1A';
  return out;
}
