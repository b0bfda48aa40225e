// Invariants of the two official templates: a typing error in a coordinate or a code
// shows up here before it shows up on paper.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "print/KymParser.h"
#include "tests/gui/print/PrintTestSupport.h"

namespace {

constexpr double kEpsilon = 1e-6;

struct Requisite {
  const char* ref;   // field number of the official form
  const char* code;  // field code of its value cell; nullptr: a caption only (bank fields)
};

struct OfficialForm {
  const char* id;
  std::vector<Requisite> requisites;
  std::vector<const char*> captions;
};

const std::vector<Requisite> kCommonRequisites = {
    {"1", nullptr},          {"2", nullptr},          {"3", "NDOC"},          {"4", "DOC_DATE"},
    {"5", "VID_PL"},         {"6", "SUM_TEXT"},       {"7", "SUM_NUMB"},      {"60", "PLAT_INN"},
    {"102", "PLAT_KPP"},     {"8", "PLAT_NAME"},      {"9", "PLAT_ACC"},      {"10", "BPLT_NAME"},
    {"11", "BPLT_BIC"},      {"12", "BPLT_ACC"},      {"13", "BPOL_NAME"},    {"14", "BPOL_BIC"},
    {"15", "BPOL_ACC"},      {"61", "POLU_INN"},      {"103", "POLU_KPP"},    {"16", "POLU_NAME"},
    {"17", "POLU_ACC"},      {"18", "VID_OPER"},      {"20", "NAZN_PL"},      {"21", "OCHER"},
    {"22", "CODE"},          {"23", nullptr},         {"24", "NDS"},          {"43", nullptr},
    {"44", nullptr},         {"45", nullptr},         {"62", nullptr},        {"71", nullptr},
};

const std::vector<const char*> kCommonCaptions = {
    "Поступ. в банк плат.", "Списано со сч. плат.", "Дата", "Вид платежа", "Сумма\nпрописью",
    "ИНН", "КПП", "Сумма", "Сч. №", "БИК", "Плательщик", "Банк плательщика", "Банк получателя",
    "Получатель", "Вид оп.", "Наз. пл.", "Код", "Срок плат.", "Очер. плат.", "Рез. поле",
    "Назначение платежа", "Подписи", "М.П.",
};

std::vector<OfficialForm> OfficialForms() {
  OfficialForm order{"0401060", kCommonRequisites, kCommonCaptions};
  for (Requisite tax : {Requisite{"101", "SSTATUS"}, {"19", "SROK"}, {"104", "CODBCLAS"},
                        {"105", "CODOKATO"}, {"106", "NALPLAT"}, {"107", "NALPER"}, {"108", "NDNAL"},
                        {"109", "DDNAL"}})
    order.requisites.push_back(tax);
  for (const char* caption : {"0401060", "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №", "Отметки банка"}) order.captions.push_back(caption);

  OfficialForm request{"0401061", kCommonRequisites, kCommonCaptions};
  for (Requisite own : {Requisite{"35", "USL_OPLAT"}, {"36", "SROK_AC"}, {"19", nullptr}, {"37", nullptr}})
    request.requisites.push_back(own);
  for (const char* caption : {"0401061", "ПЛАТЕЖНОЕ ТРЕБОВАНИЕ №", "Оконч. срока акцепта", "Условие\nоплаты",
                              "Срок для\nакцепта", "Отметки банка получателя", "Отметки банка плательщика",
                              "Дата отсылки (вручения) плательщику предусмотренных договором документов"})
    request.captions.push_back(caption);
  return {order, request};
}

bool Inside(const KymRect& inner, const KymRect& outer) {
  return inner.x >= outer.x - kEpsilon && inner.y >= outer.y - kEpsilon &&
         inner.Right() <= outer.Right() + kEpsilon && inner.Bottom() <= outer.Bottom() + kEpsilon;
}

bool Overlap(const KymRect& a, const KymRect& b) {
  return std::min(a.Right(), b.Right()) - std::max(a.x, b.x) > kEpsilon &&
         std::min(a.Bottom(), b.Bottom()) - std::max(a.y, b.y) > kEpsilon;
}

class OfficialLayout : public ::testing::TestWithParam<OfficialForm> {
 protected:
  void SetUp() override {
    KymParseResult parsed = LoadKymLayout(::OfficialLayout(GetParam().id));
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    form_ = std::move(*parsed.form);
  }
  KymLayout form_;
};

TEST_P(OfficialLayout, IsAnA4PortraitSheetWithTheFormBetweenX20AndX200) {
  EXPECT_DOUBLE_EQ(form_.page.width, 210);
  EXPECT_DOUBLE_EQ(form_.page.height, 297);
  EXPECT_FALSE(form_.page.landscape);
  EXPECT_DOUBLE_EQ(form_.page.marginLeft, 20);
  EXPECT_DOUBLE_EQ(form_.page.marginRight, 10);
}

TEST_P(OfficialLayout, KeepsEveryLineBoxCaptionAndCellInsideTheFormArea) {
  const KymRect area = form_.page.FormArea();
  for (const KymLine& line : form_.lines) {
    const KymRect span{std::min(line.x1, line.x2), std::min(line.y1, line.y2), std::abs(line.x2 - line.x1),
                       std::abs(line.y2 - line.y1)};
    EXPECT_TRUE(Inside(span, area)) << "line of template line " << line.sourceLine;
    EXPECT_TRUE(line.x1 == line.x2 || line.y1 == line.y2) << "slanted rule on line " << line.sourceLine;
  }
  for (const KymBox& box : form_.boxes) EXPECT_TRUE(Inside(box.rect, area)) << "box on line " << box.sourceLine;
  for (const KymText& text : form_.texts) EXPECT_TRUE(Inside(text.rect, area)) << "text on line " << text.sourceLine;
  for (const KymField& field : form_.fields) EXPECT_TRUE(Inside(field.rect, area)) << field.code;
}

TEST_P(OfficialLayout, HasEachFieldCodeAndEachRequisiteNumberOnce) {
  std::map<std::string, int> codes;
  for (const KymField& field : form_.fields) {
    ++codes[field.code];
    if (!field.fallback.empty()) ++codes[field.fallback];
  }
  for (const auto& [code, count] : codes) EXPECT_EQ(count, 1) << code;

  std::map<std::string, int> refs;
  for (const KymField& field : form_.fields) ++refs[field.ref];
  for (const KymText& text : form_.texts)
    if (!text.ref.empty()) ++refs[text.ref];
  for (const auto& [ref, count] : refs) EXPECT_EQ(count, 1) << "requisite " << ref;
}

TEST_P(OfficialLayout, PutsEveryRequisiteInItsNumberedCell) {
  std::map<std::string, const KymField*> fieldsByRef;
  std::set<std::string> captionRefs;
  for (const KymField& field : form_.fields) fieldsByRef[field.ref] = &field;
  for (const KymText& text : form_.texts)
    if (!text.ref.empty()) captionRefs.insert(text.ref);

  std::set<std::string> expectedCodes;
  for (const Requisite& requisite : GetParam().requisites) {
    if (requisite.code == nullptr) {
      EXPECT_TRUE(captionRefs.contains(requisite.ref)) << "caption of requisite " << requisite.ref;
      EXPECT_FALSE(fieldsByRef.contains(requisite.ref)) << "bank requisite " << requisite.ref << " has a value";
      continue;
    }
    expectedCodes.insert(requisite.code);
    const auto found = fieldsByRef.find(requisite.ref);
    ASSERT_NE(found, fieldsByRef.end()) << "requisite " << requisite.ref;
    EXPECT_EQ(found->second->code, requisite.code) << "requisite " << requisite.ref;
  }
  std::set<std::string> actualCodes;
  for (const KymField& field : form_.fields) actualCodes.insert(field.code);
  EXPECT_EQ(actualCodes, expectedCodes);
}

TEST_P(OfficialLayout, ShowsTheCaptionsOfTheOfficialForm) {
  std::set<std::string> captions;
  for (const KymText& text : form_.texts) captions.insert(text.content);
  for (const char* caption : GetParam().captions) EXPECT_TRUE(captions.contains(caption)) << caption;
}

TEST_P(OfficialLayout, LetsNoValueCellOverlapAnotherCellOrACaption) {
  for (std::size_t i = 0; i < form_.fields.size(); ++i) {
    for (std::size_t j = i + 1; j < form_.fields.size(); ++j)
      EXPECT_FALSE(Overlap(form_.fields[i].rect, form_.fields[j].rect))
          << form_.fields[i].code << " and " << form_.fields[j].code;
    for (const KymText& text : form_.texts)
      EXPECT_FALSE(Overlap(form_.fields[i].rect, text.rect))
          << form_.fields[i].code << " and caption " << text.content;
  }
}

TEST_P(OfficialLayout, FormatsSumsAndDatesAndUsesTheLiberationFonts) {
  for (const KymField& field : form_.fields) {
    const KymFormat expected = field.code == "SUM_NUMB" ? KymFormat::Sum
                               // The acceptance term is a number of days.
                               : (field.code == "DOC_DATE" || field.code == "SROK" || field.code == "DDNAL")
                                   ? KymFormat::Date
                                   : KymFormat::Text;
    EXPECT_EQ(field.format, expected) << field.code;
  }
  for (const KymFont& font : form_.fonts)
    EXPECT_TRUE(font.family == "Liberation Sans" || font.family == "Liberation Serif") << font.family;
}

TEST_P(OfficialLayout, NeverSetsAValueBelowSevenPoints) {
  for (const KymField& field : form_.fields) {
    EXPECT_GE(field.minSize, 7) << field.code;
    EXPECT_GE(form_.fonts[static_cast<std::size_t>(field.style.font)].size, 7) << field.code;
  }
}

TEST_P(OfficialLayout, PutsThePaymentQrCodeOnlyOnTheRequestWhereTheBlankHoldsNothing) {
  if (std::string_view(GetParam().id) == "0401060") {
    EXPECT_TRUE(form_.matrices.empty());
    return;
  }
  ASSERT_EQ(form_.matrices.size(), 1u);
  const KymMatrix& code = form_.matrices[0];
  EXPECT_EQ(code.code, "PAYMENT_QR");
  EXPECT_GE(std::min(code.rect.width, code.rect.height), 20) << "a phone reads 20 mm and more";
  EXPECT_TRUE(Inside(code.rect, form_.page.FormArea()));
  // A quiet zone of 2 mm (four modules of a large symbol) keeps every rule and text away.
  constexpr double kQuietZone = 2;
  const KymRect zone{code.rect.x - kQuietZone, code.rect.y - kQuietZone, code.rect.width + 2 * kQuietZone,
                     code.rect.height + 2 * kQuietZone};
  for (const KymLine& line : form_.lines) {
    const KymRect span{std::min(line.x1, line.x2), std::min(line.y1, line.y2),
                       std::max(std::abs(line.x2 - line.x1), 0.01), std::max(std::abs(line.y2 - line.y1), 0.01)};
    EXPECT_FALSE(Overlap(zone, span)) << "line of template line " << line.sourceLine;
  }
  for (const KymBox& box : form_.boxes) EXPECT_FALSE(Overlap(zone, box.rect)) << "box on line " << box.sourceLine;
  for (const KymText& text : form_.texts) EXPECT_FALSE(Overlap(zone, text.rect)) << text.content;
  for (const KymField& field : form_.fields) EXPECT_FALSE(Overlap(zone, field.rect)) << field.code;
}

INSTANTIATE_TEST_SUITE_P(Forms, OfficialLayout, ::testing::ValuesIn(OfficialForms()),
                         [](const auto& info) { return std::string("form") + info.param.id; });

}  // namespace
