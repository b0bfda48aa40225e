#include "fuzz/core/FileAccessFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FileAccessFuzzBody(data, size);
  return 0;
}
