#include "fuzz/vocab/DbfReaderFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DbfReaderFuzzBody(data, size);
  return 0;
}
