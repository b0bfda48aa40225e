#pragma once
// Writes a dBase III table of character fields: used to build sample bank directories
// and the test tables of the dBase reader.

#include <string>
#include <string_view>
#include <vector>

struct DbfFieldDescriptor {
  std::string name;  // up to 10 characters
  char type = 'C';
  unsigned length = 0;  // 0..255
  unsigned decimals = 0;
};

// The file's bytes: header, descriptors, 0x0D, records (a space as deletion mark, values
// cut or padded with spaces to their field length) and the end mark 0x1A.
// Values are written as given (no code-page conversion); a row may have fewer values.
std::string BuildDbf(const std::vector<DbfFieldDescriptor>& fields,
                     const std::vector<std::vector<std::string>>& rows);
