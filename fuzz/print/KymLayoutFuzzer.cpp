#include "fuzz/print/KymLayoutFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KymLayoutFuzzBody(data, size);
  return 0;
}
