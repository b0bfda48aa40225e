// The bank directory's load as a process of its own: reads the dBase file given into the
// index, as the program does at start, and prints the number of banks taken.
#include <cstdio>

#include "vocab/BankDirectory.h"
#include "vocab/BankIndex.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  BankIndex index;
  const long banks = ImportBankDirectory(argv[1], index);
  std::printf("%ld\n", banks);
  return banks < 0 ? 1 : 0;
}
