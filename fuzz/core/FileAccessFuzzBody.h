#pragma once
// Body of the file-access fuzzer, callable from the regression tests as well.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// The first byte picks what stands at the target's name inside `folder` (nothing, a file,
// a read-only file, a folder, a FIFO, a link to the input, a link to nowhere, a vanished
// folder, the input itself), the second a read limit; the rest is the new contents.
// Replaces the target through the safe writer and reads it back through the safe reader.
// Returns which promise was broken — a refusal must leave what was there byte for byte and
// give a Russian reason, a success must read back whole, no temporary file may stay — or the
// empty text when all held.
std::string FileAccessFuzzCheck(const std::uint8_t* data, std::size_t size, const std::filesystem::path& base);

// The fuzzer's entry: aborts when FileAccessFuzzCheck finds a broken promise.
void FileAccessFuzzBody(const std::uint8_t* data, std::size_t size);
