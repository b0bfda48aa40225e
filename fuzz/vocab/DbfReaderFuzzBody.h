#pragma once
// Body of the dBase reader fuzzer, callable from the regression tests as well.
#include <cstddef>
#include <cstdint>

// Opens the bytes as a table, reads every record and field and imports it as a bank
// directory; aborts when a reader's promise is broken.
void DbfReaderFuzzBody(const std::uint8_t* data, std::size_t size);
