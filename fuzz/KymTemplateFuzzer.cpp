#include "fuzz/KymTemplateFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KymTemplateFuzzBody(data, size);
  return 0;
}
