#include "fuzz/vocab/VocabularyReaderFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VocabularyReaderFuzzBody(data, size);
  return 0;
}
