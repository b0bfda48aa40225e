#include "fuzz/core/CodePageFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CodePageFuzzBody(data, size);
  return 0;
}
