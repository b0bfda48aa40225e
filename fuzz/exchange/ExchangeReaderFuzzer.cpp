#include "fuzz/exchange/ExchangeReaderFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ExchangeReaderFuzzBody(data, size);
  return 0;
}
