// make_bank_directory: writes a bnkseek.dbf (code page 866).
//   make_bank_directory --tsv banks.tsv OUT.dbf        the sample directory of real banks
//   make_bank_directory --synthetic N SEED OUT.dbf     N generated banks for measurements
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/BankDirectoryWriter.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  std::vector<BankRow> banks;
  std::filesystem::path out;
  if (mode == "--tsv" && argc == 4) {
    std::string error;
    auto read = ReadBanksTsv(argv[2], error);
    if (!read) {
      std::fprintf(stderr, "make_bank_directory: %s\n", error.c_str());
      return 1;
    }
    banks = std::move(*read);
    out = argv[3];
  } else if (mode == "--synthetic" && argc == 5) {
    banks = SyntheticBanks(std::strtoull(argv[2], nullptr, 10),
                           static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
    out = argv[4];
  } else {
    std::fprintf(stderr,
                 "usage: make_bank_directory --tsv BANKS.tsv OUT.dbf\n"
                 "       make_bank_directory --synthetic COUNT SEED OUT.dbf\n");
    return 2;
  }
  const auto bytes = BuildBankDirectory(banks);
  if (!bytes) {
    std::fprintf(stderr, "make_bank_directory: a text has no letter in code page 866\n");
    return 1;
  }
  if (!WriteBytes(out, *bytes)) {
    std::fprintf(stderr, "make_bank_directory: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
