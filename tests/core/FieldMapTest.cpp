#include <gtest/gtest.h>

#include "core/FieldMap.h"
#include "core/FormIdentity.h"
#include "tests/common/TestText.h"

namespace {

TEST(FieldMap, ListsCodesInByteOrderWithPrefixesFirst) {
  FieldMap map{{"SUM_TEXT", ""}, {"NDS_PR", ""}, {"NDS", ""}, {"SUM_NUMB", ""}, {"BPLT_BIC", ""}};
  std::vector<std::string> codes;
  for (const auto& [code, value] : map) codes.push_back(code);
  EXPECT_EQ(codes, (std::vector<std::string>{"BPLT_BIC", "NDS", "NDS_PR", "SUM_NUMB", "SUM_TEXT"}));
}

TEST(FieldMap, HighBytesSortAfterAscii) {
  FieldMap map{{W("Я"), "1"}, {"Z", "2"}};
  EXPECT_EQ(map.begin()->first, "Z") << "codes compare as unsigned bytes";
}

TEST(FieldMap, AbsentCodeReadsAsEmptyText) {
  const FieldMap map{{"NDOC", "15"}};
  EXPECT_EQ(FieldValue(map, "NDOC"), "15");
  EXPECT_EQ(FieldValue(map, "PLAT_INN"), "");
}

TEST(FieldMap, MergeReplacesEqualCodesAndKeepsTheRest) {
  FieldMap store{{"VID_OPER", "01"}, {"PLAT_NAME", "A"}, {"NDOC", "1"}};
  MergeFieldMap(store, FieldMap{{"NDOC", "2"}, {"POLU_NAME", "B"}});
  EXPECT_EQ(store, (FieldMap{{"VID_OPER", "01"}, {"PLAT_NAME", "A"}, {"NDOC", "2"}, {"POLU_NAME", "B"}}));
}

TEST(FormIdentity, TitlesByIdentifier) {
  EXPECT_EQ(FormTitleById("0401060"), W("Платежное поручение"));
  EXPECT_EQ(FormTitleById("0401061"), W("Платежное требование"));
  EXPECT_EQ(FormTitleById("0401062"), "");
}

}  // namespace
