#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocab/BankSearch.h"
#include "vocab/CompiledBankDirectory.h"
#include "tests/vocab/Ed807Fixtures.h"
#include "vocab/Ed807Reader.h"
#include "tests/common/TestText.h"

namespace {

TEST(SearchBanks, FindsByBikNameOrPlaceWhateverTheLetterCase) {
  std::string error;
  const auto directory = CompiledBankDirectory::FromBytes(
      CompileBankDirectory(ReadEd807(Directory2026()).directory->records, BankDirectoryInfo{}), error);
  ASSERT_TRUE(directory);
  const auto biks = [&](std::string_view query, std::size_t limit = 100) {
    std::vector<std::string> found;
    for (const std::size_t position : SearchBanks(*directory, W(query), limit))
      found.emplace_back(directory->Bik(position));
    return found;
  };
  EXPECT_EQ(biks("0492059"), std::vector<std::string>{"049205931"});
  EXPECT_EQ(biks("камский"), std::vector<std::string>{"049205931"});
  EXPECT_EQ(biks("уфк тульской"), std::vector<std::string>{"017003983"});
  EXPECT_EQ(biks("ОРЕЛ"), (std::vector<std::string>{"015402901", "254000012"})) << "Ё read as Е";
  EXPECT_EQ(biks("вилючинск"), std::vector<std::string>{"043081002"});
  EXPECT_EQ(biks("душанбе").size(), 8u);
  EXPECT_EQ(biks("душанбе", 3).size(), 3u);
  EXPECT_EQ(biks("").size(), 40u);
  EXPECT_EQ(biks("  ").size(), 40u);
  EXPECT_TRUE(biks("несуществующий").empty());
}

}  // namespace
