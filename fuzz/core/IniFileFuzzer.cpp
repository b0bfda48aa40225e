#include "fuzz/core/IniFileFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IniFileFuzzBody(data, size);
  return 0;
}
