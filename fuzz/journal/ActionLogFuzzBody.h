#pragma once
// Body of the action-log fuzzer, callable from the regression tests as well.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Takes the bytes as the journal's action log at `file`, reads it whole and from each
// entry on, writes every entry again and appends one. Returns which promise was broken —
// entries start at line starts and read back as written, a read from an entry gives the
// same tail, an append keeps what was there and lands as a whole line — or the empty
// text when all held.
std::string ActionLogFuzzCheck(const std::uint8_t* data, std::size_t size, const std::filesystem::path& file);

// The fuzzer's entry: aborts when ActionLogFuzzCheck finds a broken promise.
void ActionLogFuzzBody(const std::uint8_t* data, std::size_t size);
