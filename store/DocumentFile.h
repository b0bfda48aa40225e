#pragma once
// The document file (*.kyd): a header line "ID", TAB, form identifier, then one line
// "code TAB value" per field in the field map's order. Windows-1251, LF line ends.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/FieldMap.h"
#include "core/FileAccess.h"

struct DocumentContent {
  std::string formId;
  FieldMap fields;
  // For the user when the file was read but not as written (Windows-1251); empty otherwise.
  std::string warning;
  bool operator==(const DocumentContent&) const = default;
};

struct SplitText {
  std::string_view left;
  std::string_view right;
};

// Left is the text before the first `separator`, right everything after it; without
// the separator, left is the whole text and right is empty.
SplitText SplitAtFirst(std::string_view text, char separator);

// Line breaks and TABs in the identifier and in values are written as one space each
// (CR LF counts as one); codes are written as they are.
void WriteDocumentFile(std::ostream& out, std::string_view formId, const FieldMap& fields);

// Any bytes give a document: lines end at LF or CR LF, the first line is the header,
// an empty file has an empty identifier, and a repeated code keeps its last value.
DocumentContent ReadDocumentFile(std::istream& in);
DocumentContent ReadDocumentText(std::string_view bytes);

// Replaces the file atomically: on failure the old file stays as it was and `error`
// (when given) receives a message for the user (Windows-1251).
bool SaveDocumentFile(const std::filesystem::path& file, std::string_view formId, const FieldMap& fields,
                      std::string* error);
// Writes a new document under `wanted` or the first free "name (N).kyd" beside it, never
// replacing anything (WriteNewFile, with its `options` and `number`); the path written, or
// nullopt with `error` (when given) for the user (Windows-1251).
std::optional<std::filesystem::path> SaveNewDocumentFile(const std::filesystem::path& wanted, std::string_view formId,
                                                         const FieldMap& fields, std::string* error,
                                                         const NewFileOptions& options = {}, int* number = nullptr);
// The file name a document is offered and imported under: "<form>-<number>-<date>.kyd",
// UTF-8, of the number and date only letters, digits, ".", "-" and "_" (nothing a file name
// may not hold, no leading dot), the first 48 of each so that the name fits a folder's 255
// bytes; «бн» for a number, «бд» for a date that keeps nothing. "0401060-315-02.01.2027.kyd".
std::string DocumentFileName(std::string_view formId, const FieldMap& fields);

// nullopt when the file cannot be read, is not a regular file or is larger than any
// document (1 MiB); its content is never rejected.
std::optional<DocumentContent> LoadDocumentFile(const std::filesystem::path& file, std::string* error);
