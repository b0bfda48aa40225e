#pragma once
// Body of the exchange-file fuzzer, callable from the regression tests as well.
#include <cstddef>
#include <cstdint>
#include <string>

// Reads the bytes as an exchange file, writes the documents read and reads that file
// again. Returns which promise of the reader and writer was broken, or the empty text
// when all held.
std::string ExchangeReaderFuzzCheck(const std::uint8_t* data, std::size_t size);

// The fuzzer's entry: aborts when ExchangeReaderFuzzCheck finds a broken promise.
void ExchangeReaderFuzzBody(const std::uint8_t* data, std::size_t size);
