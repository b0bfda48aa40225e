#include "fuzz/journal/ActionLogFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ActionLogFuzzBody(data, size);
  return 0;
}
