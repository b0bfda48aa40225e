#pragma once
// Body of the vocabulary reader fuzzer, callable from the regression tests as well.
#include <cstddef>
#include <cstdint>

// Reads the bytes as a .vc1 file, writes it out and reads that again; aborts when the
// second reading differs from the first or a row is shorter than the columns.
void VocabularyReaderFuzzBody(const std::uint8_t* data, std::size_t size);
