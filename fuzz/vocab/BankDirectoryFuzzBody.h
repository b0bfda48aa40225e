#pragma once
// Bodies of the bank directory fuzzers, callable from the regression tests as well.
#include <cstddef>
#include <cstdint>

// Takes the bytes as a directory file to import (ED807 XML, a zip, a dBase table); a file
// taken must compile into an index that loads and gives every record back unchanged.
void BankDirectoryFileFuzzBody(const std::uint8_t* data, std::size_t size);

// Loads the bytes as a compiled index; one that loads must give every record and find
// every BIK at its place.
void CompiledBankDirectoryFuzzBody(const std::uint8_t* data, std::size_t size);
