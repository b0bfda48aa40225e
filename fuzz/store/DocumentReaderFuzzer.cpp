#include "fuzz/store/DocumentReaderFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DocumentReaderFuzzBody(data, size);
  return 0;
}
