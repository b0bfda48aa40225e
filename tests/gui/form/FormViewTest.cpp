#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>

#include "gui/form/FormView.h"
#include "tests/gui/form/FormWidgetFixture.h"

namespace {

// Template 900 (tests/forms/dialogs): a control for every field kind.
constexpr int kTextEdit = 1, kMemo = 2, kKindList = 3, kDay = 4, kMonth = 5, kYear = 6, kRubles = 7, kKopecks = 8,
              kFlag = 9, kMark = 10, kPackedDay = 11, kPackedMonth = 12, kPackedYear = 13, kButton = 14;

FieldDescriptor Field(const char* code, int control, FieldKind kind, int second = 0, int third = 0) {
  FieldDescriptor field;
  field.code = code;
  field.control = control;
  field.caption = code;
  field.kind = kind;
  field.secondControl = second;
  field.thirdControl = third;
  return field;
}

std::vector<FieldDescriptor> TestFields() {
  std::vector<FieldDescriptor> fields = {
      Field("TEXT", kTextEdit, FieldKind::Text),
      Field("MEMO", kMemo, FieldKind::Text),
      Field("KIND", kKindList, FieldKind::Choice),
      Field("DATE", kDay, FieldKind::Date, kMonth, kYear),
      Field("SUM", kRubles, FieldKind::Amount, kKopecks),
      Field("FLAG", kFlag, FieldKind::Flag),
      Field("MARK", kMark, FieldKind::Mark),
      Field("PACKED", kPackedDay, FieldKind::PackedDate, kPackedMonth, kPackedYear),
      Field("GHOST", 99, FieldKind::Text),
      Field("NOTSHOWN", kTextEdit, FieldKind::Text),
      Field("PART", kTextEdit, FieldKind::Text),
  };
  fields[0].vocabulary = W("Словарь");
  fields[9].flags = kFieldNotShown;
  fields[10].flags = kFieldNotShown | kFieldStoresPart;
  fields[10].partStart = 2;
  fields[10].partLength = 3;
  return fields;
}

class TestForm : public FormView {
 public:
  explicit TestForm(FormHost* host, bool registered = true) : FormView(900, host) {
    if (!registered) return;
    SetFormTitle(W("Проба"));
    SetFormIdText("0000000");
    RegisterFields(TestFields());
    MutableStore()["EXTRA"] = "x";
  }
  using FormView::RegisterFields;
};

using FormViewTest = ShownForm<TestForm>;

QComboBox* List(QWidget* control) { return qobject_cast<QComboBox*>(control); }
QCheckBox* Check(QWidget* control) { return qobject_cast<QCheckBox*>(control); }

TEST_F(FormViewTest, StoresAnAmountAsRublesDashKopecks) {
  struct Case {
    const char* rubles;
    const char* kopecks;
    const char* stored;
  };
  const Case cases[] = {
      {"1200", "", "1200-00"}, {"1200", "5", "1200-5"}, {"", "50", "-50"},
      {"0", "0", ""},          {"", "", ""},            {"1200", "0", "1200-00"},
  };
  for (const Case& c : cases) {
    SetText(kRubles, c.rubles);
    SetText(kKopecks, c.kopecks);
    EXPECT_EQ(Read("SUM"), c.stored) << c.rubles << " / " << c.kopecks;
  }
}

TEST_F(FormViewTest, ShowsAnAmountSplitAtItsFirstDash) {
  struct Case {
    const char* stored;
    const char* rubles;
    const char* kopecks;
  };
  const Case cases[] = {{"1200-50", "1200", "50"}, {"1200", "1200", ""}, {"-50", "", "50"}, {"", "", ""}};
  for (const Case& c : cases) {
    SetText(kKopecks, "77");
    Load({{"SUM", c.stored}});
    EXPECT_EQ(Text(kRubles), c.rubles) << c.stored;
    EXPECT_EQ(Text(kKopecks), c.kopecks) << c.stored;
  }
}

TEST_F(FormViewTest, StoresADateFromDayMonthItemAndYear) {
  struct Case {
    const char* day;
    int month;  // item index, -1 for no selection
    const char* year;
    const char* stored;
  };
  const Case cases[] = {
      {"5", 2, "03", "05.03.2003"}, {"05", 2, "2003", "05.03.2003"}, {"5", 12, "2003", ""},
      {"5", -1, "2003", ""},        {"", 12, "", ""},                {"0", 12, "", "0"},
  };
  for (const Case& c : cases) {
    SetText(kDay, c.day);
    List(Control(kMonth))->setCurrentIndex(c.month);
    SetText(kYear, c.year);
    EXPECT_EQ(Read("DATE"), c.stored) << c.day << " " << c.month << " " << c.year;
  }
}

TEST_F(FormViewTest, ShowsADateAndKeepsTheControlsForOneThatCannotBe) {
  Load({{"DATE", "10.10.2003"}});
  EXPECT_EQ(Text(kDay), "10");
  EXPECT_EQ(U(ToCp1251(List(Control(kMonth))->currentText()).value()), "Октября");
  EXPECT_EQ(Text(kYear), "2003");
  Load({{"DATE", "31.13.2003"}});
  EXPECT_EQ(Text(kDay), "10");
  EXPECT_EQ(List(Control(kMonth))->currentIndex(), 9);
  EXPECT_EQ(Text(kYear), "2003");
}

TEST_F(FormViewTest, PackedDatesTravelWithoutDots) {
  Load({{"PACKED", "05032003"}});
  EXPECT_EQ(Text(kPackedDay), "05");
  EXPECT_EQ(List(Control(kPackedMonth))->currentIndex(), 2);
  EXPECT_EQ(Read("PACKED"), "05032003");
}

TEST_F(FormViewTest, SelectsTheListItemRegardlessOfCaseOrNothing) {
  Load({{"KIND", W("ПОЧТОЙ")}});
  EXPECT_EQ(List(Control(kKindList))->currentIndex(), 0);
  EXPECT_EQ(Read("KIND"), "почтой");
  Load({{"KIND", W("курьером")}});
  EXPECT_EQ(List(Control(kKindList))->currentIndex(), -1);
  EXPECT_EQ(Read("KIND"), "");
  Load({{"KIND", " "}});
  EXPECT_EQ(List(Control(kKindList))->currentIndex(), 3);
}

TEST_F(FormViewTest, ExchangesCheckBoxesAsFlagsAndMarks) {
  struct Case {
    const char* code;
    int control;
    const char* value;
    bool ticked;
  };
  const Case cases[] = {
      {"FLAG", kFlag, "1", true}, {"FLAG", kFlag, "0", false}, {"FLAG", kFlag, "X", false},
      {"MARK", kMark, "X", true}, {"MARK", kMark, "1", true},  {"MARK", kMark, "Х", true},  // Cyrillic Х
      {"MARK", kMark, "", false},
  };
  for (const Case& c : cases) {
    Load({{c.code, W(c.value)}});
    EXPECT_EQ(Check(Control(c.control))->isChecked(), c.ticked) << c.code << " " << c.value;
  }
  Check(Control(kFlag))->setChecked(true);
  Check(Control(kMark))->setChecked(true);
  EXPECT_EQ(Read("FLAG"), "1");
  EXPECT_EQ(Read("MARK"), "X");
  Check(Control(kFlag))->setChecked(false);
  Check(Control(kMark))->setChecked(false);
  EXPECT_EQ(Read("FLAG"), "0");
  EXPECT_EQ(Read("MARK"), "");
}

TEST_F(FormViewTest, KeepsLineBreaksOfMultiLineTextsAsCrLf) {
  Load({{"MEMO", W("ООО «Ромашка»\r\nг. Москва")}});
  EXPECT_EQ(Shown(Control(kMemo)), QStringLiteral("ООО «Ромашка»\nг. Москва"));
  EXPECT_EQ(Read("MEMO"), "ООО «Ромашка»\r\nг. Москва");
}

TEST_F(FormViewTest, HonoursTheDescriptorFlagsAndSkipsMissingControls) {
  Load({{"TEXT", "abcdef"}, {"NOTSHOWN", "zzz"}, {"GHOST", "kept?"}});
  EXPECT_EQ(Text(kTextEdit), "abcdef");
  form_->UpdateFields(true);
  EXPECT_EQ(Stored("PART"), "cde");
  EXPECT_EQ(Stored("NOTSHOWN"), "abcdef");
  EXPECT_EQ(Stored("GHOST"), "");
}

TEST_F(FormViewTest, KeepsTheStoredValueOfAControlHoldingWhatTheStoreCannot) {
  Load({{"TEXT", "before"}});
  form_->UpdateFields(true);
  host_.messages.clear();
  qobject_cast<QLineEdit*>(Control(kTextEdit))->setText(QStringLiteral("Ω-group"));
  SetText(kMemo, "memo");
  EXPECT_FALSE(form_->UpdateFields(true));
  EXPECT_EQ(Stored("TEXT"), "before");
  EXPECT_EQ(Stored("MEMO"), "memo");
  ASSERT_EQ(host_.messages.size(), 1);  // one note, though three fields share the control
  EXPECT_TRUE(host_.messages.front().contains(QStringLiteral("«TEXT»"))) << qPrintable(host_.messages.front());
}

TEST_F(FormViewTest, LeavesAListAloneWhenTheWheelPassesOverItUnfocused) {
  ASSERT_TRUE(Focus(kTextEdit));
  auto* list = List(Control(kMonth));
  list->setCurrentIndex(2);
  const QPointF centre = QPointF(list->rect().center());
  QWheelEvent wheel(centre, list->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(list, &wheel);
  EXPECT_EQ(list->currentIndex(), 2);
  ASSERT_TRUE(Focus(kMonth));
  QWheelEvent focused(centre, list->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
  QApplication::sendEvent(list, &focused);
  EXPECT_EQ(list->currentIndex(), 3);
}

TEST_F(FormViewTest, FindsFieldsByExactCodeAndByAnyOfTheirControls) {
  EXPECT_EQ(form_->GetFieldCount(), 11);
  ASSERT_NE(form_->FindField("TEXT"), nullptr);
  EXPECT_EQ(form_->FindField("TEXT")->control, kTextEdit);
  EXPECT_EQ(form_->FindField("text"), nullptr);
  EXPECT_EQ(form_->GetFieldVocabulary("TEXT"), W("Словарь"));
  EXPECT_EQ(form_->GetFieldVocabulary("MEMO"), "");
  EXPECT_EQ(form_->GetFieldCodeByControl(kTextEdit), "TEXT");  // the first field owning it
  EXPECT_EQ(form_->GetFieldCodeByControl(kKopecks), "SUM");
  EXPECT_EQ(form_->GetFieldCodeByControl(kMonth), "DATE");
  EXPECT_EQ(form_->GetFieldCodeByControl(kYear), "DATE");
  EXPECT_EQ(form_->GetFieldCodeByControl(kButton), "");
  EXPECT_EQ(form_->GetFieldCodeByControl(0), "");
}

TEST_F(FormViewTest, MergesFieldMapsBothWays) {
  Load({{"TEXT", "shown"}});
  FieldMap out = {{"OTHER", "1"}, {"TEXT", "old"}};
  form_->GetFieldMap(out);
  EXPECT_EQ(out.at("OTHER"), "1");
  EXPECT_EQ(out.at("TEXT"), "shown");
  EXPECT_EQ(out.at("EXTRA"), "x");
  // A map without TEXT leaves what the form showed.
  form_->UpdateFields(true);
  form_->SetFieldMap({{"MEMO", "m"}});
  form_->UpdateFields(false);
  EXPECT_EQ(Text(kTextEdit), "shown");
  EXPECT_EQ(Text(kMemo), "m");
}

TEST_F(FormViewTest, NewDocumentEmptiesTheFieldsAndKeepsOtherEntries) {
  Load({{"TEXT", "t"}, {"SUM", "5-00"}, {"KIND", W("почтой")}, {"FLAG", "1"}});
  form_->NewDocument();
  EXPECT_EQ(Text(kTextEdit), "");
  EXPECT_EQ(Text(kRubles), "");
  EXPECT_EQ(List(Control(kKindList))->currentIndex(), -1);
  EXPECT_FALSE(Check(Control(kFlag))->isChecked());
  EXPECT_EQ(Stored("EXTRA"), "x");
  EXPECT_EQ(Stored("TEXT"), "");
}

TEST_F(FormViewTest, MarksTheDocumentModifiedByEveryChangeOfTextOrSelection) {
  QSignalSpy changed(form_.get(), &FormView::documentChanged);
  form_->SetModified(false);
  ASSERT_TRUE(Focus(kTextEdit));
  ASSERT_TRUE(Focus(kMemo));
  EXPECT_FALSE(form_->IsModified());
  Load({{"TEXT", "loaded"}});
  EXPECT_TRUE(form_->IsModified());
  form_->SetModified(false);
  TypeText(Control(kMemo), QStringLiteral("ж"));
  EXPECT_TRUE(form_->IsModified());
  form_->SetModified(false);
  List(Control(kKindList))->setCurrentIndex(1);
  EXPECT_TRUE(form_->IsModified());
  EXPECT_GE(changed.count(), 3);
}

// The controls written again from the document change it only where a field comes to read
// otherwise: a month list with no month chosen yet that comes to its empty item holds the same
// empty date. The user's own choice of a month still changes the document.
TEST_F(FormViewTest, ControlsWrittenAgainFromAnUnchangedDocumentLeaveItUnchanged) {
  struct Case {
    int month;
    int day;
  };
  for (const Case& c : {Case{kMonth, kDay}, Case{kPackedMonth, kPackedDay}}) {
    QComboBox* month = List(Control(c.month));
    ASSERT_NE(month, nullptr);
    month->setCurrentIndex(-1);
    SetText(c.day, "");
    form_->UpdateFields(true);
    form_->SetModified(false);
    QSignalSpy changed(form_.get(), &FormView::documentChanged);
    Load({});
    EXPECT_EQ(month->currentIndex(), month->count() - 1) << c.month << ": the empty item";
    EXPECT_FALSE(form_->IsModified()) << c.month;
    EXPECT_EQ(changed.count(), 0) << c.month;
    month->setCurrentIndex(2);
    EXPECT_TRUE(form_->IsModified()) << c.month << ": a month chosen";
  }
  // A field that reads otherwise after the writing changes the document.
  form_->SetModified(false);
  Load({{"DATE", "05.03.2003"}});
  EXPECT_TRUE(form_->IsModified());
}

TEST_F(FormViewTest, TellsTheHostTheVocabularyOfTheEditThatGetsTheFocus) {
  ASSERT_TRUE(Focus(kTextEdit));
  ASSERT_FALSE(host_.vocabularies.empty());
  EXPECT_EQ(host_.vocabularies.back(), W("Словарь"));
  EXPECT_EQ(form_->GetCurrentField(), "TEXT");
  EXPECT_EQ(form_->GetCurrentControl(), kTextEdit);
  ASSERT_TRUE(Focus(kYear));
  EXPECT_EQ(host_.vocabularies.back(), "");
  EXPECT_EQ(form_->GetCurrentField(), "DATE");
  EXPECT_EQ(form_->GetCurrentControl(), kYear);
  // Lists, check boxes and buttons leave the current field where it was.
  const std::size_t asked = host_.vocabularies.size();
  ASSERT_TRUE(Focus(kKindList));
  ASSERT_TRUE(Focus(kFlag));
  ASSERT_TRUE(Focus(kButton));
  EXPECT_EQ(form_->GetCurrentField(), "DATE");
  EXPECT_EQ(form_->GetCurrentControl(), kYear);
  EXPECT_EQ(host_.vocabularies.size(), asked);
}

TEST_F(FormViewTest, InsertsAValueIntoTheLastFieldAndMovesOn) {
  ASSERT_TRUE(Focus(kMemo));
  ASSERT_TRUE(Focus(kKindList));  // a list does not take the insertion away from the memo
  SetText(kTextEdit, "typed");
  form_->InsertValue(W("Значение"));
  EXPECT_EQ(Text(kMemo), "Значение");
  EXPECT_EQ(Stored("MEMO"), "Значение");
  EXPECT_EQ(Stored("TEXT"), "typed");  // what the other controls showed is read first
  EXPECT_TRUE(WaitUntil([this] { return Control(kKindList)->hasFocus(); }));
}

TEST_F(FormViewTest, AdvancesTheFocusInTemplateOrderAndWrapsAround) {
  ASSERT_TRUE(Focus(kPackedYear));
  form_->AdvanceFocus();
  EXPECT_TRUE(WaitUntil([this] { return Control(kButton)->hasFocus(); }));
  ASSERT_TRUE(Focus(kPackedYear));
  Control(kButton)->setEnabled(false);
  form_->AdvanceFocus();
  EXPECT_TRUE(WaitUntil([this] { return Control(kTextEdit)->hasFocus(); }));
}

TEST_F(FormViewTest, EnterInASingleLineEditOrListMovesOnLikeTab) {
  ASSERT_TRUE(Focus(kTextEdit));
  QTest::keyClick(Control(kTextEdit), Qt::Key_Return);
  EXPECT_TRUE(WaitUntil([this] { return Control(kMemo)->hasFocus(); }));
  QTest::keyClick(Control(kMemo), Qt::Key_Return);  // a line break in a multi-line edit
  EXPECT_TRUE(Control(kMemo)->hasFocus());
  EXPECT_EQ(Shown(Control(kMemo)), QStringLiteral("\n"));
  ASSERT_TRUE(Focus(kKindList));
  QTest::keyClick(Control(kKindList), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(WaitUntil([this] { return Control(kDay)->hasFocus(); }));
}

TEST(FormViewBase, DoesNothingItsFormsHaveNotGivenMeaning) {
  FakeHost host;
  TestForm form(&host, false);
  EXPECT_EQ(form.GetFieldCount(), -1);
  ErrorList errors;
  EXPECT_TRUE(form.CheckDocument(errors));
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(form.UpdateTaxFields());
  RequisiteRecords records;
  EXPECT_TRUE(form.CollectRequisites(records));
  EXPECT_TRUE(records.empty());
  EXPECT_FALSE(form.PrintDocument(nullptr));  // no print template
}

TEST(FormViewBase, IgnoresAnInsertionBeforeAnyFieldHadTheFocus) {
  FakeHost host;
  TestForm form(&host);
  form.InsertValue("ignored");
  EXPECT_EQ(form.GetCurrentField(), "");
  EXPECT_EQ(form.GetCurrentControl(), 0);
  EXPECT_EQ(FieldValue(form.Store(), "TEXT"), "");
  EXPECT_EQ(FieldValue(form.Store(), "EXTRA"), "x");
}

TEST(FormViewBase, KeepsAtMostTheRegistryLimit) {
  FakeHost host;
  TestForm form(&host);
  std::vector<FieldDescriptor> many(300, Field("F", kTextEdit, FieldKind::Text));
  form.RegisterFields(many);
  EXPECT_EQ(form.GetFieldCount(), static_cast<int>(kMaxRegisteredFields));
}

}  // namespace
