#include "fuzz/vocab/BankDirectoryFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CompiledBankDirectoryFuzzBody(data, size);
  return 0;
}
