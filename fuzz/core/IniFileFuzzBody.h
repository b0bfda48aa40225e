#pragma once
// Body of the settings-file fuzzer, callable from the regression tests as well.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Takes the bytes as a settings file at `file`, reads a set of keys, writes one value
// (taken from the bytes too) and reads everything again. Returns which promise was
// broken — the written value must come back whole and no other key may change — or
// the empty text when all held.
std::string IniFileFuzzCheck(const std::uint8_t* data, std::size_t size, const std::filesystem::path& file);

// The fuzzer's entry: aborts when IniFileFuzzCheck finds a broken promise.
void IniFileFuzzBody(const std::uint8_t* data, std::size_t size);
