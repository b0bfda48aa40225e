#include <gtest/gtest.h>

#include "journal/JournalRecord.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

struct DateCase {
  const char* text;
  int day;
};

TEST(JournalRecordTest, DocumentDatesBecomeSortableDays) {
  const DateCase cases[] = {
      {"16.02.2026", 20260216}, {"2.3.2026", 20260302},  {" 05.03.2026 ", 20260305}, {"29/02/2024", 20240229},
      {"29.02.2026", 0},        {"31.04.2026", 0},       {"1.13.2026", 0},          {"0.1.2026", 0},
      {"1.1.26", 0},            {"1.1/2026", 0},         {"", 0},                   {"кв.04.2026", 0},
      {"01.01.2026x", 0},       {"123.01.2026", 0},
  };
  for (const DateCase& c : cases) EXPECT_EQ(DayFromDocumentDate(W(c.text)), c.day) << c.text;
  EXPECT_EQ(DocumentDateFromDay(20260302), "02.03.2026");
  EXPECT_EQ(DocumentDateFromDay(0), "");
}

struct SumCase {
  const char* text;
  std::int64_t kopecks;
};

TEST(JournalRecordTest, AmountsAreReadAsRublesAndKopecks) {
  const SumCase cases[] = {
      {"150000-00", 15000000}, {"48730-5", 4873005}, {"48730-50", 4873050}, {"12", 1200},   {"-75", 75},
      {"", 0},                 {"12-345", 0},        {"1 000-00", 0},       {"abc", 0},     {"999999999999999-99", 99999999999999999},
  };
  for (const SumCase& c : cases) EXPECT_EQ(SumKopecksFromAmount(c.text), c.kopecks) << c.text;
  EXPECT_EQ(SumKopecksFromAmount("1000000000000000-00"), 0) << "sixteen digits of rubles are past the limit of sums";
}

TEST(JournalRecordTest, SumsAreWrittenWithAPointAndTwoDecimals) {
  EXPECT_EQ(DecimalSum(123456), "1234.56");
  EXPECT_EQ(DecimalSum(5), "0.05");
  EXPECT_EQ(DecimalSum(0), "0.00");
  EXPECT_EQ(DecimalSum(-150), "-1.50");
}

TEST(JournalRecordTest, TheRequisitesComeFromTheirFields) {
  const DocumentContent content{"0401060",
                                {{"NDOC", "315"},
                                 {"DOC_DATE", "16.02.2026"},
                                 {"PLAT_NAME", W("ООО «Ромашка»")},
                                 {"PLAT_INN", "7701234567"},
                                 {"PLAT_ACC", "40702810400000012345"},
                                 {"POLU_NAME", W("УФК по г. Москве")},
                                 {"POLU_INN", "7701060052"},
                                 {"POLU_ACC", "03100643000000017300"},
                                 {"SUM_NUMB", "150000-00"},
                                 {"NDS", W("Аренда")},
                                 {"SSTATUS", "08"},
                                 {"CODBCLAS", "16311105011010000120"}}};
  const JournalDocument document = JournalDocumentFromContent("/d/a.kyd", content);
  EXPECT_TRUE(document.readable);
  EXPECT_EQ(document.number, "315");
  EXPECT_EQ(document.day, 20260216);
  EXPECT_EQ(U(document.payerName), "ООО «Ромашка»");
  EXPECT_EQ(document.payerAccount, "40702810400000012345");
  EXPECT_EQ(U(document.recipientName), "УФК по г. Москве");
  EXPECT_EQ(document.recipientInn, "7701060052");
  EXPECT_EQ(document.recipientAccount, "03100643000000017300");
  EXPECT_EQ(document.sumKopecks, 15000000);
  EXPECT_EQ(U(document.purpose), "Аренда");
  EXPECT_EQ(document.payerStatus, "08");
  EXPECT_EQ(document.kbk, "16311105011010000120");
}

TEST(JournalRecordTest, AFileThatIsNotAPaymentDocumentIsUnreadableButKept) {
  TemporaryFolder folder;
  WriteBytes(folder / "picture.kyd", "\x89PNG\r\n");
  WriteBytes(folder / "order.kyd", "ID\t0401060\nNDOC\t7\n");
  const JournalDocument picture = ReadJournalDocument(folder / "picture.kyd");
  EXPECT_FALSE(picture.readable);
  EXPECT_EQ(picture.path, folder / "picture.kyd");
  EXPECT_FALSE(ReadJournalDocument(folder / "missing.kyd").readable);
  const JournalDocument order = ReadJournalDocument(folder / "order.kyd");
  EXPECT_TRUE(order.readable);
  EXPECT_EQ(order.number, "7");
}

}  // namespace

namespace {

// What the journal reads of a content: its row and the number and date its log line keeps.
struct JournalView {
  JournalDocument row;
  std::string number, date;
  bool operator==(const JournalView&) const = default;
};
JournalView ViewOf(const DocumentContent& content) {
  return {JournalDocumentFromContent("a.kyd", content), FieldValue(content.fields, "NDOC"),
          FieldValue(content.fields, "DOC_DATE")};
}

std::vector<DocumentContent> Unpacked(const PackedJournalContents& packed, std::size_t block,
                                      std::vector<std::size_t>* sizes = nullptr) {
  std::vector<DocumentContent> out;
  EXPECT_TRUE(packed.ForEachBlock(block, [&](std::vector<DocumentContent>&& contents) {
    if (sizes) sizes->push_back(contents.size());
    for (DocumentContent& content : contents) out.push_back(std::move(content));
    return true;
  }));
  return out;
}

}  // namespace

TEST(PackedJournalContentsTest, GivesBackWhatTheJournalReadsOfEachContent) {
  const std::string longPurpose(300, 'x'), hugeText(20000, 'y');
  const DocumentContent cases[] = {
      {"0401060",
       {{"NDOC", "315"}, {"DOC_DATE", "02.01.2027"}, {"PLAT_NAME", W("ООО «Ромашка»")}, {"PLAT_INN", "7707083893"},
        {"PLAT_ACC", "40702810938260104967"}, {"POLU_NAME", W("ООО «Лютик»")}, {"POLU_INN", "7727406020"},
        {"POLU_ACC", "40702810200000012345"}, {"SUM_NUMB", "150000-00"}, {"NDS", longPurpose}, {"SSTATUS", "01"},
        {"CODBCLAS", "18210102010011000110"}, {"BPLT_BIC", "044525225"}},
       {}},
      {"0401061", {{"NDOC", ""}, {"DOC_DATE", W("кв.04.2026")}, {"NDS", hugeText}}, {}},
      {"0401060", {}, {}},
      {"unknown", {{"NDOC", "7"}}, {}},
      {"", {{"NDOC", std::string("a\0b\tc\n", 6)}}, {}},
  };
  PackedJournalContents packed;
  for (const DocumentContent& content : cases) packed.Add(content);
  ASSERT_EQ(packed.Size(), std::size(cases));
  const std::vector<DocumentContent> back = Unpacked(packed, 2);
  ASSERT_EQ(back.size(), std::size(cases));
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(ViewOf(back[i]), ViewOf(cases[i])) << i;
    EXPECT_EQ(back[i].formId, cases[i].formId) << i;
  }
  EXPECT_EQ(back[0].fields.count("BPLT_BIC"), 0u) << "a field the journal does not read is not kept";
  EXPECT_EQ(back[1].fields.count("PLAT_NAME"), 0u) << "a missing field stays missing";
  EXPECT_EQ(back[1].fields.count("NDOC"), 1u) << "an empty field stays present";
}

TEST(PackedJournalContentsTest, ManyContentsComeBackInOrderInBlocksOfTheSizeAsked) {
  PackedJournalContents packed;
  constexpr std::size_t kCount = 2500;
  for (std::size_t i = 0; i < kCount; ++i) packed.Add({"0401060", {{"NDOC", std::to_string(i)}}, {}});
  std::vector<std::size_t> sizes;
  const std::vector<DocumentContent> back = Unpacked(packed, 1000, &sizes);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1000, 1000, 500}));
  ASSERT_EQ(back.size(), kCount);
  for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(FieldValue(back[i].fields, "NDOC"), std::to_string(i));
  std::size_t blocks = 0;
  EXPECT_FALSE(packed.ForEachBlock(1000, [&blocks](std::vector<DocumentContent>&&) { return ++blocks < 2; }));
  EXPECT_EQ(blocks, 2u) << "a block not taken stops the rest";
  packed.Clear();
  EXPECT_EQ(packed.Size(), 0u);
  EXPECT_TRUE(Unpacked(packed, 1000).empty());
}

TEST(PackedJournalContentsTest, ValuesRepeatedFromTheDocumentBeforeComeBackAsEachDocumentHadThem) {
  const DocumentContent a{"0401060", {{"NDOC", "1"}, {"PLAT_NAME", W("ООО «Ромашка»")}, {"PLAT_INN", "7707083893"}}, {}};
  DocumentContent withoutName = a;
  withoutName.fields.erase("PLAT_NAME");
  DocumentContent emptyName = a;
  emptyName.fields["PLAT_NAME"] = "";
  DocumentContent request = a;
  request.formId = "0401061";
  const DocumentContent sequence[] = {a, a, withoutName, a, emptyName, emptyName, a, request, withoutName, withoutName};
  PackedJournalContents packed;
  std::vector<DocumentContent> added;
  // Past the first chunk, so that a repeat is met where a chunk begins too.
  for (std::size_t i = 0; i < 1100; ++i) {
    DocumentContent content = sequence[i % std::size(sequence)];
    if (i % 7 == 0) content.fields["NDOC"] = std::to_string(i);
    packed.Add(content);
    added.push_back(std::move(content));
  }
  const std::vector<DocumentContent> back = Unpacked(packed, 333);
  ASSERT_EQ(back.size(), added.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    ASSERT_EQ(back[i].formId, added[i].formId) << i;
    ASSERT_EQ(back[i].fields, added[i].fields) << i;
  }
}
