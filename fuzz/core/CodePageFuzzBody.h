#pragma once
// Body of the code-page fuzzer, callable from the tests as well.

#include <cstddef>
#include <cstdint>
#include <string>

// Takes the bytes as UTF-8 from the outside (a file name, the clipboard, a terminal) and
// checks the code-page promises: every decoded character is a Unicode scalar value spelt
// in its one shortest form, the decoder and the escaper of invalid bytes agree on what is
// well formed, a text taken into Windows-1251 comes back as the same bytes, and letter
// case changes no length and no equality without case. Returns the broken promise, or
// the empty text when all held.
std::string CodePageFuzzCheck(const std::uint8_t* data, std::size_t size);

// The fuzzer's entry: aborts when CodePageFuzzCheck finds a broken promise.
void CodePageFuzzBody(const std::uint8_t* data, std::size_t size);
