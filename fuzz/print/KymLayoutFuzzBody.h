#pragma once
// Body of the print-template fuzzer, callable from the regression tests as well.
#include <cstddef>
#include <cstdint>
#include <string>

// Parses the bytes as a .kym template and formats them as a sum and a date. Returns
// what promise of the parser was broken, or the empty text when all held.
std::string KymLayoutFuzzCheck(const std::uint8_t* data, std::size_t size);

// The fuzzer's entry: aborts when KymLayoutFuzzCheck finds a broken promise.
void KymLayoutFuzzBody(const std::uint8_t* data, std::size_t size);
