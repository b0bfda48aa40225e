#include "print/KymParser.h"

#include <gtest/gtest.h>

#include "tests/common/TempFolder.h"

namespace {

constexpr std::string_view kSmallLayout = R"(# a comment line
page size=A4 orientation=portrait margins=20,10,10,10   # trailing comment

font id=caption family="Liberation Sans" size=7
font id=value family="Liberation Serif" size=9.5 weight=bold style=italic
line x1=20 y1=15 x2=55 y2=15 width=0.3
box x=180 y=11 w=20 h=5
text x=20 y=35 w=20 h=15 font=caption align=center valign=bottom content="Сумма\nпрописью \"в\" \\ словах" ref=6
field code=SUM_NUMB x=135 y=50 w=65 h=5 font=value align=right valign=middle format=sum ref=7
field code=SROK_AC fallback=SROC_AR x=190 y=35 w=10 h=15 font=value wrap=yes lines=2 shrink=no upper=yes format=date minsize=4 padding=0.2
field code=CODE x=135 y=125 w=20 h=5 font=value wrap=yes lines=2 pitch=ink
matrix code=PAYMENT_QR x=20 y=226 w=30 h=25
)";

TEST(KymParser, ReadsEveryKindOfStatementOfAGoodTemplate) {
  const KymParseResult result = ParseKymLayout(kSmallLayout);
  ASSERT_TRUE(result.Ok()) << result.error;
  const KymLayout& form = *result.form;
  EXPECT_DOUBLE_EQ(form.page.width, 210);
  EXPECT_DOUBLE_EQ(form.page.height, 297);
  EXPECT_DOUBLE_EQ(form.page.marginLeft, 20);
  EXPECT_DOUBLE_EQ(form.page.marginBottom, 10);

  ASSERT_EQ(form.fonts.size(), 2u);
  EXPECT_EQ(form.fonts[1].family, "Liberation Serif");
  EXPECT_DOUBLE_EQ(form.fonts[1].size, 9.5);
  EXPECT_TRUE(form.fonts[1].bold);
  EXPECT_TRUE(form.fonts[1].italic);

  ASSERT_EQ(form.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(form.lines[0].width, 0.3);
  EXPECT_EQ(form.lines[0].sourceLine, 6);
  ASSERT_EQ(form.boxes.size(), 1u);
  EXPECT_DOUBLE_EQ(form.boxes[0].width, 0.25);

  ASSERT_EQ(form.texts.size(), 1u);
  EXPECT_EQ(form.texts[0].content, "Сумма\nпрописью \"в\" \\ словах");
  EXPECT_EQ(form.texts[0].style.align, KymAlign::Center);
  EXPECT_EQ(form.texts[0].style.valign, KymVAlign::Bottom);
  EXPECT_EQ(form.texts[0].ref, "6");

  ASSERT_EQ(form.fields.size(), 3u);
  const KymField& sum = form.fields[0];
  EXPECT_EQ(sum.code, "SUM_NUMB");
  EXPECT_EQ(sum.style.font, 1);
  EXPECT_EQ(sum.format, KymFormat::Sum);
  EXPECT_EQ(sum.maxLines, 1);
  EXPECT_TRUE(sum.shrink);
  EXPECT_DOUBLE_EQ(sum.style.padding, 0.7);
  const KymField& term = form.fields[1];
  EXPECT_EQ(term.fallback, "SROC_AR");
  EXPECT_TRUE(term.style.wrap);
  EXPECT_EQ(term.maxLines, 2);
  EXPECT_FALSE(term.shrink);
  EXPECT_TRUE(term.upper);
  EXPECT_EQ(term.format, KymFormat::Date);
  EXPECT_DOUBLE_EQ(term.minSize, 4);
  EXPECT_EQ(term.sourceLine, 10);
  EXPECT_FALSE(term.inkPitch);
  EXPECT_DOUBLE_EQ(sum.minSize, 7) << "values shrink to 7 pt unless the cell says otherwise";
  const KymField& code = form.fields[2];
  EXPECT_TRUE(code.inkPitch);
  EXPECT_EQ(code.maxLines, 2);

  ASSERT_EQ(form.matrices.size(), 1u);
  EXPECT_EQ(form.matrices[0].code, "PAYMENT_QR");
  EXPECT_DOUBLE_EQ(form.matrices[0].rect.width, 30);
  EXPECT_DOUBLE_EQ(form.matrices[0].rect.height, 25);
  EXPECT_EQ(form.matrices[0].sourceLine, 12);

  EXPECT_EQ(form.UsedCodes(),
            (std::set<std::string, std::less<>>{"CODE", "PAYMENT_QR", "SROC_AR", "SROK_AC", "SUM_NUMB"}));
}

TEST(KymParser, AcceptsWindowsLineEndsAByteOrderMarkAndLandscapeSheets) {
  const KymParseResult result = ParseKymLayout(
      "\xEF\xBB\xBFpage size=A5 orientation=landscape\r\nfont id=f family=X size=8\r\n"
      "field code=A x=150 y=100 w=50 h=5 font=f\r\n");
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_DOUBLE_EQ(result.form->page.width, 210);
  EXPECT_DOUBLE_EQ(result.form->page.height, 148);
  EXPECT_TRUE(result.form->page.landscape);
}

struct BrokenLayout {
  const char* what;
  std::string_view text;
  int line;
  const char* message;  // part of the error text
};

constexpr std::string_view kHead = "page size=A4\nfont id=f family=\"Liberation Sans\" size=8\n";

class KymParserRefuses : public ::testing::TestWithParam<BrokenLayout> {};

TEST_P(KymParserRefuses, TheTemplateNamingTheLineAtFault) {
  const BrokenLayout& broken = GetParam();
  const std::string text = std::string(kHead) + std::string(broken.text);
  const KymParseResult result = ParseKymLayout(text);
  ASSERT_FALSE(result.Ok()) << broken.what;
  EXPECT_EQ(result.errorLine, broken.line) << result.error;
  EXPECT_EQ(result.error.rfind("строка " + std::to_string(broken.line) + ": ", 0), 0u) << result.error;
  EXPECT_NE(result.error.find(broken.message), std::string::npos) << result.error;
}

// Line numbers count the two lines of kHead.
const BrokenLayout kBrokenTemplates[] = {
    {"unknown keyword", "\n\ncircle x=1\n", 5, "неизвестная команда «circle»"},
    {"unknown key", "box x=1 y=1 w=1 h=1 colour=red\n", 3, "нет параметра «colour»"},
    {"missing key", "box x=1 y=1 w=1\n", 3, "нет параметра «h»"},
    {"key twice", "box x=1 x=2 y=1 w=1 h=1\n", 3, "указан дважды"},
    {"not a number", "line x1=1 y1=2 x2=abc y2=3\n", 3, "«abc» — не число"},
    {"number with junk", "line x1=1 y1=2 x2=3mm y2=3\n", 3, "«3mm» — не число"},
    {"negative length", "box x=-1 y=1 w=1 h=1\n", 3, "должно быть от 0"},
    {"outside the sheet", "box x=200 y=10 w=20 h=5\n", 3, "за край листа"},
    {"line outside the sheet", "line x1=10 y1=10 x2=10 y2=300\n", 3, "за край листа"},
    {"unclosed quote", "text x=1 y=1 w=5 h=5 font=f content=\"abc\n", 3, "не закрыта кавычка"},
    {"bad escape", "text x=1 y=1 w=5 h=5 font=f content=\"a\\tb\"\n", 3, "неизвестная последовательность"},
    {"no equals sign", "box x 1\n", 3, "ожидается «=»"},
    {"bare word", "box \"x\"=1\n", 3, "ожидается параметр"},
    {"undeclared font", "text x=1 y=1 w=5 h=5 font=bold content=a\n", 3, "шрифт «bold» не объявлен"},
    {"font declared twice", "font id=f family=Y size=9\n", 3, "уже объявлен"},
    {"second page", "page size=A4\n", 3, "page уже была"},
    {"bad alignment", "text x=1 y=1 w=5 h=5 font=f align=justify content=a\n", 3, "left, center, right"},
    {"bad flag", "field code=A x=1 y=1 w=5 h=5 font=f wrap=true\n", 3, "yes или no"},
    {"bad format", "field code=A x=1 y=1 w=5 h=5 font=f format=money\n", 3, "text, sum, date"},
    {"lower-case code", "field code=plat_inn x=1 y=1 w=5 h=5 font=f\n", 3, "код поля «plat_inn»"},
    {"too many lines", "field code=A x=1 y=1 w=5 h=5 font=f lines=51\n", 3, "от 1 до 50"},
    {"minimum above the font", "field code=A x=1 y=1 w=5 h=5 font=f minsize=9\n", 3, "minsize"},
    {"bad pitch", "field code=A x=1 y=1 w=5 h=5 font=f pitch=tight\n", 3, "font, ink"},
    {"matrix without a code", "matrix x=1 y=1 w=5 h=5\n", 3, "нет параметра «code»"},
    {"matrix with a bad code", "matrix code=qr x=1 y=1 w=5 h=5\n", 3, "код поля «qr»"},
    {"matrix outside the sheet", "matrix code=QR x=190 y=280 w=30 h=30\n", 3, "за край листа"},
};

INSTANTIATE_TEST_SUITE_P(Cases, KymParserRefuses, ::testing::ValuesIn(kBrokenTemplates),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(KymParser, RefusesAPageStatementAfterTheFirstElementAndBadSheetsAtLineOne) {
  EXPECT_EQ(ParseKymLayout("font id=f family=X size=8\npage size=A4\n").errorLine, 2);
  const auto paper = ParseKymLayout("page size=Letter\n");
  EXPECT_EQ(paper.errorLine, 1);
  EXPECT_NE(paper.error.find("неизвестный формат листа"), std::string::npos);
  const auto margins = ParseKymLayout("page margins=1,2,3\n");
  EXPECT_EQ(margins.errorLine, 1);
  EXPECT_NE(margins.error.find("четыре числа"), std::string::npos);
  EXPECT_EQ(ParseKymLayout("page margins=100,0,110,0\n").errorLine, 1);
}

TEST(KymParser, RefusesMoreElementsThanTheLimit) {
  std::string text(kHead);
  for (std::size_t i = 0; i <= kKymMaxElements; ++i) text += "box x=1 y=1 w=1 h=1\n";
  const KymParseResult result = ParseKymLayout(text);
  ASSERT_FALSE(result.Ok());
  EXPECT_EQ(result.errorLine, static_cast<int>(kKymMaxElements) + 3);
}

TEST(KymParser, LoadingNamesTheFileAndRefusesAMissingOne) {
  TemporaryFolder folder;
  WriteBytes(folder / "bad.kym", std::string(kHead) + "box x=1\n");
  const KymParseResult bad = LoadKymLayout(folder / "bad.kym");
  ASSERT_FALSE(bad.Ok());
  EXPECT_EQ(bad.error.rfind("bad.kym, строка 3: ", 0), 0u) << bad.error;

  const KymParseResult missing = LoadKymLayout(folder / "absent.kym");
  ASSERT_FALSE(missing.Ok());
  EXPECT_NE(missing.error.find("не удалось открыть шаблон печати"), std::string::npos);
}

}  // namespace

namespace {

TEST(KymFormatDocument, HasAnExampleThatParses) {
  const std::string doc = ReadBytes(std::filesystem::path(VYR_TEST_DATA_DIR).parent_path() / "docs" / "kym-format.md");
  const std::size_t heading = doc.find("## Example");
  ASSERT_NE(heading, std::string::npos);
  const std::size_t open = doc.find("```\n", heading);
  ASSERT_NE(open, std::string::npos);
  const std::size_t close = doc.find("```", open + 4);
  ASSERT_NE(close, std::string::npos);
  const KymParseResult result = ParseKymLayout(std::string_view(doc).substr(open + 4, close - open - 4));
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.form->fields.size(), 2u);
  EXPECT_TRUE(result.form->page.landscape);
}

}  // namespace
