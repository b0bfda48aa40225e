#pragma once
// Whole-file reads and atomic replacement of a file's contents, shared by every file the
// program saves (documents, history copies, vocabularies, settings), with failure
// reasons worded for the user (Windows-1251).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The bytes of a file; nullopt with `error` set when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::error_code& error);

// Writes the bytes to a temporary file in the target's folder and renames it over
// the target, so the target is either the old file or the complete new one. A
// target reached through a symbolic link is replaced where it really lives, and an
// existing target keeps its permissions. Returns the failure, or an empty code.
std::error_code ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes);

// `wanted` when no file of that name exists, otherwise the first free "name (2).ext",
// "name (3).ext", ... in the same folder.
std::filesystem::path UnusedFileName(const std::filesystem::path& wanted);

// "Не удалось <action> файл «<path>»: <reason>" in Windows-1251.
std::string FileErrorMessage(std::string_view action, const std::filesystem::path& file,
                             std::error_code error);
// The same with a reason of the caller's own (Windows-1251).
std::string FileErrorMessage(std::string_view action, const std::filesystem::path& file, std::string_view reason);

// Adds the bytes at the end of the file (created when missing) in one write with
// O_APPEND, then syncs it: for append-only logs, where several programs add lines to one
// file and a rewrite of the whole file would race with the others. `start` (when given)
// receives the offset at which the bytes landed. Returns the failure.
std::error_code AppendFileContents(const std::filesystem::path& file, std::string_view bytes,
                                   std::uint64_t* start = nullptr);
