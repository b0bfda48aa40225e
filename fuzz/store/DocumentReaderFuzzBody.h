#pragma once
// Body of the document-file fuzzer, callable from the regression tests as well.
#include <cstddef>
#include <cstdint>
#include <string>

// Reads the bytes as a document file, saves what was read and reads the saved bytes
// again. Returns which promise of the reader and writer was broken, or the empty
// text when all held.
std::string DocumentReaderFuzzCheck(const std::uint8_t* data, std::size_t size);

// The fuzzer's entry: aborts when DocumentReaderFuzzCheck finds a broken promise.
void DocumentReaderFuzzBody(const std::uint8_t* data, std::size_t size);
