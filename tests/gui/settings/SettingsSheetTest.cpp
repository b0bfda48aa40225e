// The form settings sheet and its pages: what they show, what they write, what they
// refuse, and how their templates are laid out.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/gui/AppTestFolders.h"
#include "forms/AutoFill.h"
#include "gui/MainWindow.h"
#include "gui/settings/GeneralSettingsPage.h"
#include "gui/settings/SettingsSheet.h"
#include "gui/form/FormView.h"
#include "gui/form/DialogLayout.h"
#include "forms/DocumentPrinting.h"
#include "gui/settings/FormSettingsPages.h"
#include "gui/settings/OfficeSettingsPage.h"
#include "core/IniFile.h"
#include "tests/common/FixedClock.h"
#include "tests/common/ModalDialogs.h"
#include "qt/QtText.h"
#include "core/Settings.h"
#include "gui/settings/SettingsPage.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

const std::string kOrder = W("Платежное поручение");
const std::string kRequest = W("Платежное требование");
const std::string kOtherForm = W("Квитанция");

enum Form { Order, Request, Other };

const std::string& TitleOf(Form form) {
  switch (form) {
    case Order: return kOrder;
    case Request: return kRequest;
    case Other: break;
  }
  return kOtherForm;
}

// What a control shows: "[x]" or "[ ]" for a check box, the text of an edit.
QString Shown(const SettingsPage* page, int id) {
  const QWidget* control = page->Control(id);
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) return box->isChecked() ? "[x]" : "[ ]";
  if (const auto* list = qobject_cast<const QComboBox*>(control)) return list->currentText();
  if (const auto* line = qobject_cast<const QLineEdit*>(control)) return line->text();
  if (const auto* multi = qobject_cast<const QPlainTextEdit*>(control)) return multi->toPlainText();
  return "<no control " + QString::number(id) + ">";
}

// The edit of a control; an editable list's own edit.
QLineEdit* LineEdit(const SettingsPage* page, int id) {
  if (auto* list = qobject_cast<QComboBox*>(page->Control(id))) return list->lineEdit();
  return qobject_cast<QLineEdit*>(page->Control(id));
}

// The keys of one section of an INI file, in file order.
std::vector<std::string> KeysOfSection(const std::filesystem::path& file, const std::string& section) {
  std::vector<std::string> keys;
  bool inside = false;
  std::string text = ReadBytes(file);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + section + "]";
    } else if (inside && line.find('=') != std::string::npos) {
      keys.push_back(line.substr(0, line.find('=')));
    }
  }
  return keys;
}

class SettingsSheetTest : public ::testing::Test {
 protected:
  std::unique_ptr<SettingsSheet> OpenSheet(Form form, int firstPage = 0) {
    const std::string& title = TitleOf(form);
    auto sheet = std::make_unique<SettingsSheet>(FormSettingsCaption(title), title, nullptr, firstPage, profile_);
    sheet->SetNotice([this](QWidget*, const QString& message) { notices_.push_back(message); });
    sheet->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    sheet->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    return sheet;
  }

  static SettingsPage* ShowPage(SettingsSheet& sheet, int index) {
    sheet.Tabs()->setCurrentIndex(index);
    QCoreApplication::processEvents();
    return sheet.Page(index);
  }

  static void ShowEveryPage(SettingsSheet& sheet) {
    for (int i = sheet.PageCount() - 1; i >= 0; --i) ShowPage(sheet, i);
  }

  std::optional<std::string> Stored(const std::string& section, const std::string& key) const {
    return ReadIniValue(file_, section, key);
  }

  TemporaryFolder folder_;
  std::filesystem::path file_ = folder_ / "vyr_l.ini";
  ApplicationProfile profile_{file_};
  std::vector<QString> notices_;
};

// ---------------------------------------------------------------------------------
// Which pages a sheet has

struct SheetPages {
  const char* name;
  Form form;
  std::vector<const SettingsPageTable*> tables;
};

class SheetPagesTest : public SettingsSheetTest, public ::testing::WithParamInterface<SheetPages> {};

TEST_P(SheetPagesTest, TheFormTitleChoosesThePagesAfterTheGeneralOne) {
  const SheetPages& expected = GetParam();
  auto sheet = OpenSheet(expected.form);
  EXPECT_EQ(sheet->windowTitle(), "Настройки Формы - " + ToQString(TitleOf(expected.form)));
  ASSERT_EQ(sheet->PageCount(), static_cast<int>(expected.tables.size()));
  ASSERT_EQ(sheet->Tabs()->count(), sheet->PageCount());
  for (int i = 0; i < sheet->PageCount(); ++i) {
    const SettingsPageTable& table = *expected.tables[static_cast<std::size_t>(i)];
    EXPECT_EQ(sheet->Page(i)->Table().templateId, table.templateId) << "page " << i;
    EXPECT_EQ(sheet->Page(i)->Table().section, table.section) << "page " << i;
    EXPECT_EQ(sheet->Tabs()->tabText(i), ToQString(table.caption));
  }
  EXPECT_EQ(sheet->Tabs()->currentIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, SheetPagesTest,
    ::testing::Values(SheetPages{"PaymentOrder", Order,
                                 {&GeneralSettingsPage::kTable, &OrderAutoFillPage::kTable, &OrderVocabulariesPage::kTable,
                                  &OfficeSettingsPage::kTable}},
                      SheetPages{"PaymentRequest", Request,
                                 {&GeneralSettingsPage::kTable, &RequestAutoFillPage::kTable, &RequestVocabulariesPage::kTable,
                                  &OfficeSettingsPage::kTable}},
                      SheetPages{"AnyOtherForm", Other, {&GeneralSettingsPage::kTable, &OfficeSettingsPage::kTable}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsSheetTest, TabCaptionsAreThoseOfThePages) {
  auto order = OpenSheet(Order);
  EXPECT_EQ(order->Tabs()->tabText(0), "Основные");
  EXPECT_EQ(order->Tabs()->tabText(1), "Автозаполнение");
  EXPECT_EQ(order->Tabs()->tabText(2), "Справочники");
}

TEST_F(SettingsSheetTest, TitlesAreComparedExactly) {
  const std::string title = kOrder + " ";
  SettingsSheet sheet(FormSettingsCaption(title), title, nullptr, 0, profile_);
  ASSERT_EQ(sheet.PageCount(), 2);  // the general page and the office's, no form's own
  EXPECT_EQ(sheet.Page(1)->Table().templateId, OfficeSettingsPage::kTable.templateId);
}

TEST_F(SettingsSheetTest, TheKeyboardStartsOnTheFirstControlOfThePageOnTop) {
  auto sheet = OpenSheet(Order);
  EXPECT_EQ(QApplication::focusWidget(), sheet->Page(0)->Control(1009));
  auto request = OpenSheet(Request, 2);
  EXPECT_EQ(QApplication::focusWidget(), request->Page(2)->Control(1013));
}

TEST_F(SettingsSheetTest, TheFirstPageAskedForIsOnTop) {
  auto sheet = OpenSheet(Request, 2);
  EXPECT_EQ(sheet->Tabs()->currentIndex(), 2);
  EXPECT_TRUE(sheet->Page(2)->WasShown());
  EXPECT_FALSE(sheet->Page(1)->WasShown());
}

// ---------------------------------------------------------------------------------
// What the pages show

struct ShownValue {
  Form form;
  int page;
  int control;
  const char* shown;
};

TEST_F(SettingsSheetTest, WithNothingStoredThePagesShowTheirDefaults) {
  const ShownValue cases[] = {
      {Order, 0, 1027, "4"},     {Order, 0, 1009, "[x]"},   {Order, 0, 1026, "30"},   {Order, 0, 1025, "[x]"},
      {Order, 1, 1003, "[x]"},   {Order, 1, 1004, "1"},     {Order, 1, 1005, "[x]"},  {Order, 1, 1006, "0"},
      {Order, 1, 1007, "[ ]"},   {Order, 1, 1008, "0"},     {Order, 1, 1011, "[x]"},  {Order, 1, 1012, "22"},
      {Order, 2, 1013, "[x]"},   {Order, 2, 1015, "[x]"},   {Order, 2, 1016, "[x]"},  {Order, 2, 1014, "[ ]"},
      {Request, 1, 1003, "[x]"}, {Request, 1, 1004, "1"},  {Request, 1, 1006, "0"},
      {Request, 1, 1011, "[x]"}, {Request, 1, 1012, "22"},  {Request, 2, 1013, "[x]"}, {Request, 2, 1015, "[ ]"},
      {Request, 2, 1016, "[x]"}, {Request, 2, 1014, "[x]"}, {Request, 2, 1023, "[ ]"}, {Request, 2, 1024, "[ ]"},
      {Request, 2, 1030, ""},    {Other, 0, 1027, "4"},     {Other, 0, 1025, "[x]"},   {Order, 0, 1028, "[ ]"},
      {Request, 0, 1028, "[ ]"},
  };
  std::unique_ptr<SettingsSheet> sheets[3] = {OpenSheet(Order), OpenSheet(Request), OpenSheet(Other)};
  for (const ShownValue& c : cases) {
    const SettingsPage* page = sheets[c.form]->Page(c.page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Shown(page, c.control), QString::fromUtf8(c.shown)) << "form " << c.form << " control " << c.control;
  }
  EXPECT_FALSE(std::filesystem::exists(file_)) << "opening a sheet writes nothing";
}

// «Всегда печатать: 4 копии», «Хранить историю за последние 21 день»: the unit after each
// number follows it as it is typed.
TEST_F(SettingsSheetTest, TheUnitAfterANumberTakesTheFormTheNumberAsksFor) {
  auto sheet = OpenSheet(Order);
  SettingsPage* page = ShowPage(*sheet, 0);
  const auto* copies = qobject_cast<const QLabel*>(page->Control(1030));
  const auto* days = qobject_cast<const QLabel*>(page->Control(1031));
  ASSERT_NE(copies, nullptr);
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(copies->text(), "копии") << "the default of 4 copies";
  EXPECT_EQ(days->text(), "дней") << "the default of 30 days";
  const struct {
    const char* typed;
    const char* copies;
    const char* days;
  } cases[] = {{"1", "копия", "день"}, {"2", "копии", "дня"}, {"5", "копий", "дней"}, {"11", "копий", "дней"},
               {"21", "копия", "день"}, {"24", "копии", "дня"}, {"", "копии", "дня"}};  // empty: as before
  for (const auto& c : cases) {
    LineEdit(page, 1027)->setText(QString::fromUtf8(c.typed));
    LineEdit(page, 1026)->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(copies->text(), QString::fromUtf8(c.copies)) << c.typed;
    EXPECT_EQ(days->text(), QString::fromUtf8(c.days)) << c.typed;
  }
}

TEST_F(SettingsSheetTest, StoredValuesAreShownAndWrittenBackUnchanged) {
  const std::string name = W("ООО «Ромашка»\r\nфилиал №2");
  profile_.WriteInt("0401060", "Nds", 18);
  profile_.WriteInt("0401060", "StartNo", 57);
  profile_.WriteInt("0401060", "SetNds", 0);
  profile_.WriteString("0401061", "PoluName", name);
  profile_.WriteString("0401061", "BankAcc", "30101810400000000225");
  profile_.WriteInt("040106X", "nCopyes", 2);
  auto sheet = OpenSheet(Order);
  ShowEveryPage(*sheet);
  EXPECT_EQ(Shown(sheet->Page(0), 1027), "2");
  EXPECT_EQ(Shown(sheet->Page(1), 1012), "18");
  EXPECT_EQ(Shown(sheet->Page(1), 1004), "57");
  EXPECT_EQ(Shown(sheet->Page(1), 1011), "[ ]");
  sheet->OkButton()->click();
  EXPECT_EQ(sheet->result(), QDialog::Accepted);

  auto requestSheet = OpenSheet(Request);
  ShowEveryPage(*requestSheet);
  EXPECT_EQ(Shown(requestSheet->Page(2), 1031), "ООО «Ромашка»\nфилиал №2");
  EXPECT_EQ(Shown(requestSheet->Page(2), 1033), "30101810400000000225");
  requestSheet->OkButton()->click();
  EXPECT_EQ(requestSheet->result(), QDialog::Accepted);

  EXPECT_EQ(Stored("0401060", "Nds"), "18");
  EXPECT_EQ(Stored("0401060", "StartNo"), "57");
  EXPECT_EQ(Stored("0401060", "SetNds"), "0");
  EXPECT_EQ(Stored("0401061", "PoluName"), name) << "the line break stays CR LF";
  EXPECT_EQ(Stored("0401061", "BankAcc"), "30101810400000000225");
  EXPECT_EQ(Stored("040106X", "nCopyes"), "2");
}

// ---------------------------------------------------------------------------------
// What confirmation writes

TEST_F(SettingsSheetTest, ConfirmingBothPaymentOrderPagesUnchangedWritesEveryKeyInTableOrder) {
  auto sheet = OpenSheet(Order);
  ShowEveryPage(*sheet);
  sheet->OkButton()->click();
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_TRUE(notices_.empty());

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"SetNumAuto", "1"}, {"StartNo", "1"}, {"SetDateAuto", "1"}, {"DaysPlus", "0"},    {"SetSrokAuto", "0"},
      {"SrokPlus", "0"},   {"SetNds", "1"},  {"Nds", "22"},        {"SavePlt", "1"},     {"SavePltBank", "1"},
      {"SavePolu", "1"},   {"SavePoluBank", "0"},
  };
  std::vector<std::string> keys;
  for (const auto& [key, value] : expected) {
    keys.push_back(key);
    EXPECT_EQ(Stored("0401060", key), value) << key;
  }
  EXPECT_EQ(KeysOfSection(file_, "0401060"), keys);
  EXPECT_EQ(KeysOfSection(file_, "040106X"),
            (std::vector<std::string>{"nCopyes", "MultiCopy", "HistoryDays", "bSaveHistory", "bPrintQr"}));
  EXPECT_EQ(Stored("040106X", "nCopyes"), "4");
  EXPECT_EQ(Stored("040106X", "HistoryDays"), "30");
}

struct OnePageShown {
  const char* name;
  Form form;
  int page;
  const char* section;
  std::vector<std::string> keys;  // in the order written
};

class OnePageShownTest : public SettingsSheetTest, public ::testing::WithParamInterface<OnePageShown> {};

TEST_P(OnePageShownTest, WritesExactlyItsOwnKeysInItsOwnSection) {
  const OnePageShown& c = GetParam();
  auto sheet = OpenSheet(c.form, c.page);
  sheet->OkButton()->click();
  ASSERT_EQ(sheet->result(), QDialog::Accepted);
  for (const char* section : {"040106X", "0401060", "0401061"}) {
    if (std::string_view(section) == c.section) {
      EXPECT_EQ(KeysOfSection(file_, section), c.keys) << section;
    } else {
      EXPECT_TRUE(KeysOfSection(file_, section).empty()) << section << ": the pages not shown write nothing";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, OnePageShownTest,
    ::testing::Values(
        OnePageShown{"OrderGeneral", Order, 0, "040106X", {"nCopyes", "MultiCopy", "HistoryDays", "bSaveHistory", "bPrintQr"}},
        OnePageShown{"OrderAutoFill",
                     Order,
                     1,
                     "0401060",
                     {"SetNumAuto", "StartNo", "SetDateAuto", "DaysPlus", "SetSrokAuto", "SrokPlus", "SetNds", "Nds"}},
        OnePageShown{"OrderVocabularies",
                     Order,
                     2,
                     "0401060",
                     {"SavePlt", "SavePltBank", "SavePolu", "SavePoluBank"}},
        OnePageShown{"RequestAutoFill",
                     Request,
                     1,
                     "0401061",
                     {"SetNumAuto", "StartNo", "SetDateAuto", "DaysPlus", "SetNds", "Nds"}},
        OnePageShown{"RequestVocabularies",
                     Request,
                     2,
                     "0401061",
                     {"SavePlt", "SavePltBank", "SavePolu", "SavePoluBank", "SetPoluAuto", "PoluInn", "PoluAcc",
                      "PoluName", "SetBankAuto", "BankBik", "BankAcc", "BankName"}},
        OnePageShown{"OtherGeneral", Other, 0, "040106X", {"nCopyes", "MultiCopy", "HistoryDays", "bSaveHistory", "bPrintQr"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsSheetTest, APageNeverShownWritesNoneOfItsKeys) {
  profile_.WriteInt("0401060", "DaysPlus", 45);  // outside the page's range: untouched all the same
  auto sheet = OpenSheet(Order);
  ShowPage(*sheet, 2);
  ShowPage(*sheet, 0);
  sheet->OkButton()->click();
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_EQ(Stored("0401060", "DaysPlus"), "45");
  for (const SettingRow& row : OrderAutoFillPage::kTable.rows)
    if (row.key != "DaysPlus") {
      EXPECT_FALSE(Stored("0401060", std::string(row.key))) << row.key;
    }
  EXPECT_EQ(Stored("0401060", "SavePolu"), "1") << "the shown vocabulary page is written, with the form's own default";
  EXPECT_EQ(Stored("040106X", "nCopyes"), "4");
}

TEST_F(SettingsSheetTest, ApplyWritesAndKeepsTheSheetOpen) {
  auto sheet = OpenSheet(Order);
  LineEdit(sheet->Page(0), 1027)->setText("2");
  sheet->ApplyButton()->click();
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(Stored("040106X", "nCopyes"), "2");
  LineEdit(sheet->Page(0), 1027)->setText("3");
  sheet->CancelButton()->click();
  EXPECT_EQ(Stored("040106X", "nCopyes"), "2") << "what was applied stays, the rest is dropped";
}

TEST_F(SettingsSheetTest, EnterInANumberConfirmsTheSheet) {
  auto sheet = OpenSheet(Order);
  QLineEdit* copies = LineEdit(sheet->Page(0), 1027);
  copies->setFocus();
  copies->selectAll();
  QTest::keyClicks(copies, "7");
  QTest::keyClick(copies, Qt::Key_Return);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_EQ(Stored("040106X", "nCopyes"), "7");
}

TEST_F(SettingsSheetTest, CtrlTabTurnsThePagesAndEveryPageTurnedToIsWritten) {
  auto sheet = OpenSheet(Order);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(sheet->Tabs()->currentIndex(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(sheet->Tabs()->currentIndex(), 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(sheet->Tabs()->currentIndex(), 1);

  // Tab from the tabs goes into the page on top.
  QWidget* first = sheet->Page(1)->Control(1003);
  for (int i = 0; i < 8 && QApplication::focusWidget() != first; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), first);
  QTest::keyClick(first, Qt::Key_Space);
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_EQ(Stored("0401060", "SetNumAuto"), "0");
  EXPECT_EQ(Stored("0401060", "SavePolu"), "1") << "the page turned past was shown and is written";
  EXPECT_EQ(Stored("040106X", "nCopyes"), "4");
}

TEST_F(SettingsSheetTest, AProfileThatCannotBeWrittenIsReportedAndTheSheetStaysOpen) {
  WriteBytes(folder_ / "taken", "a file where the profile's folder should be");
  ApplicationProfile unwritable(folder_ / "taken" / "vyr_l.ini");
  SettingsSheet sheet(FormSettingsCaption(kOrder), kOrder, nullptr, 0, unwritable);
  sheet.SetNotice([this](QWidget*, const QString& message) { notices_.push_back(message); });
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  sheet.OkButton()->click();
  EXPECT_TRUE(sheet.isVisible());
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_TRUE(notices_[0].startsWith("Не удалось записать настройки")) << notices_[0].toStdString();
}

struct CancelWay {
  const char* name;
  void (*cancel)(SettingsSheet&);
};

class CancelTest : public SettingsSheetTest, public ::testing::WithParamInterface<CancelWay> {};

TEST_P(CancelTest, CancelAfterChangesLeavesTheProfileAsItWas) {
  profile_.WriteInt("0401060", "Nds", 18);
  profile_.WriteInt("040106X", "nCopyes", 2);
  const std::string before = ReadBytes(file_);
  auto sheet = OpenSheet(Order);
  ShowEveryPage(*sheet);
  LineEdit(sheet->Page(0), 1027)->setText("7");
  LineEdit(sheet->Page(1), 1012)->setText("10");
  qobject_cast<QCheckBox*>(sheet->Page(1)->Control(1007))->setChecked(true);
  qobject_cast<QCheckBox*>(sheet->Page(2)->Control(1014))->setChecked(true);
  GetParam().cancel(*sheet);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(sheet->result(), QDialog::Rejected);
  EXPECT_EQ(ReadBytes(file_), before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelTest,
    ::testing::Values(CancelWay{"CancelButton", [](SettingsSheet& s) { s.CancelButton()->click(); }},
                      CancelWay{"EscapeKey", [](SettingsSheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsSheetTest, TickingRecipientAutoFillMakesTheNextRequestFillTheRecipient) {
  auto sheet = OpenSheet(Request);
  SettingsPage* page = ShowPage(*sheet, 2);
  auto* autoFill = qobject_cast<QCheckBox*>(page->Control(1023));
  ASSERT_NE(autoFill, nullptr);
  autoFill->setFocus();
  QTest::keyClick(autoFill, Qt::Key_Space);
  ASSERT_TRUE(autoFill->isChecked());
  QTest::keyClicks(LineEdit(page, 1028), "7701234567");
  QTest::keyClicks(LineEdit(page, 1030), "40702810900000001234");
  qobject_cast<QPlainTextEdit*>(page->Control(1031))->setPlainText(QStringLiteral("ООО «Лютик»\nМосква"));
  sheet->OkButton()->click();
  ASSERT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_EQ(Stored("0401061", "SetPoluAuto"), "1");

  const FieldMap values = NewDocumentValues("0401061", profile_);
  EXPECT_EQ(values.at("POLU_INN"), "7701234567");
  EXPECT_EQ(values.at("POLU_ACC"), "40702810900000001234");
  EXPECT_EQ(values.at("POLU_NAME"), W("ООО «Лютик»\r\nМосква"));
  EXPECT_EQ(values.at("PLAT_INN"), "");
  EXPECT_EQ(values.at("NDS_PR"), "22");
}

TEST_F(SettingsSheetTest, TickingTheQrCodeBoxTurnsThePrintedPaymentQrCodeOn) {
  // The printing run reads the setting from the profile the sheet edits.
  EXPECT_FALSE(PaymentQrPrinted(profile_));
  auto sheet = OpenSheet(Request);
  auto* box = qobject_cast<QCheckBox*>(sheet->Page(0)->Control(1028));
  ASSERT_NE(box, nullptr);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
  ASSERT_TRUE(box->isChecked());
  sheet->OkButton()->click();
  ASSERT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_EQ(Stored("040106X", "bPrintQr"), "1");
  EXPECT_TRUE(PaymentQrPrinted(profile_));
}

TEST_F(SettingsSheetTest, StartNoOnConfirmationIsTheNumberOfTheNextNewDocument) {
  struct Case {
    const char* name;
    Form form;
    const char* section;
    const char* otherSection;
    const char* typed;  // nullptr: left as shown
    const char* next;
  };
  const Case cases[] = {
      {"typed", Order, "0401060", "0401061", "250", "250"},
      {"typed", Request, "0401061", "0401060", "31", "31"},
      // The counter moved on while the sheet was open: the number shown is written all the same.
      {"unchanged", Order, "0401060", "0401061", nullptr, "5"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(file_);
    profile_.WriteInt(c.section, "StartNo", 5);
    profile_.WriteInt(c.otherSection, "StartNo", 9);
    auto sheet = OpenSheet(c.form);
    QLineEdit* number = LineEdit(ShowPage(*sheet, 1), 1004);
    ASSERT_NE(number, nullptr);
    if (c.typed) {
      number->selectAll();
      QTest::keyClicks(number, c.typed);
    }
    profile_.WriteInt(c.section, "StartNo", 6);
    sheet->OkButton()->click();
    ASSERT_EQ(sheet->result(), QDialog::Accepted) << c.name;

    EXPECT_EQ(NewDocumentValues(c.section, profile_).at("NDOC"), c.next) << c.name << " " << c.section;
    ASSERT_TRUE(TakeDocumentNumber(c.section, profile_, c.next)) << c.name;
    EXPECT_EQ(NewDocumentValues(c.section, profile_).at("NDOC"), std::to_string(std::stoi(c.next) + 1)) << c.name;
    EXPECT_EQ(Stored(c.otherSection, "StartNo"), "9") << "the other form keeps its counter";
  }
}

// The sheet as the window opens it: "Свойства" on the active form, then Ctrl+N.
class SettingsFromTheWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  }

  QAction* PropertiesAction() const {
    for (QAction* action : frame_->findChildren<QAction*>())
      if (action->text() == QStringLiteral("&Свойства")) return action;
    return nullptr;
  }

  AppTestFolders folders_;
  std::unique_ptr<MainWindow> frame_;
};

TEST_F(SettingsFromTheWindowTest, StartNoConfirmedInTheSheetNumbersTheNextCtrlN) {
  // The counter is the organisation's of this year: the year must not change meanwhile.
  const FixedClock clock(15, 8, 2027);
  for (const char* formId : {"0401060", "0401061"}) {
    ASSERT_TRUE(frame_->ActivateFormById(formId));
    QAction* properties = PropertiesAction();
    ASSERT_NE(properties, nullptr);
    QString caption;
    OnNextModal<SettingsSheet>([&](SettingsSheet* sheet) {
      caption = sheet->windowTitle();
      sheet->Tabs()->setCurrentIndex(1);
      QLineEdit* number = LineEdit(sheet->Page(1), 1004);
      number->setFocus();
      number->selectAll();
      QTest::keyClicks(number, "700");
      QTest::keyClick(number, Qt::Key_Return);
    });
    properties->trigger();
    EXPECT_EQ(caption, FormSettingsCaption(frame_->GetActiveForm()->GetFormTitle())) << formId;
    // The counter is the current organisation's, reached through the profile's key.
    EXPECT_EQ(folders_.profile.ReadString(formId, "StartNo"), "700") << formId;

    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    QTest::keyClick(frame_->GetActiveForm(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(frame_->GetActiveForm()->ControlText(1000), "700") << formId << ": the number of the new document";
    EXPECT_EQ(folders_.profile.ReadString(formId, "StartNo"), "700") << formId << ": taken when the document is kept";
  }
}

// ---------------------------------------------------------------------------------
// What confirmation refuses

struct EnteredValue {
  Form form;
  int page;
  int control;
  const char* section;
  const char* key;
  const char* typed;
  const char* refusal;  // nullptr: accepted and stored as typed
};

class EnteredValueTest : public SettingsSheetTest, public ::testing::WithParamInterface<EnteredValue> {};

TEST_P(EnteredValueTest, AValueOutsideItsLimitsKeepsTheSheetOpenOnItsPageAndWritesNothing) {
  const EnteredValue& c = GetParam();
  auto sheet = OpenSheet(c.form);
  ShowEveryPage(*sheet);
  SettingsPage* page = ShowPage(*sheet, c.page);
  QLineEdit* edit = LineEdit(page, c.control);
  ASSERT_NE(edit, nullptr);
  edit->clear();
  // Key clicks carry Latin-1 only: Cyrillic goes in as typed text.
  const QString typed = QString::fromUtf8(c.typed);
  if (typed.toLatin1() == QByteArray(c.typed)) QTest::keyClicks(edit, typed);
  else edit->insert(typed);
  ASSERT_EQ(edit->text(), typed);
  // The sheet brings a refused page forward from wherever the user is.
  if (sheet->PageCount() > 1) ShowPage(*sheet, c.page == 0 ? 1 : 0);
  sheet->OkButton()->click();

  if (c.refusal == nullptr) {
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_TRUE(notices_.empty());
    EXPECT_EQ(Stored(c.section, c.key), W(c.typed));
    return;
  }
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_NE(sheet->result(), QDialog::Accepted);
  EXPECT_EQ(notices_, std::vector<QString>{QString::fromUtf8(c.refusal)});
  EXPECT_EQ(sheet->Tabs()->currentIndex(), c.page);
  QWidget* refused = page->Control(c.control);
  EXPECT_TRUE(QApplication::focusWidget() == refused || QApplication::focusWidget() == edit);
  EXPECT_EQ(edit->selectedText(), edit->text()) << "the faulty value is selected to be typed over";
  EXPECT_FALSE(std::filesystem::exists(file_)) << "no page writes while one refuses";
}

std::string EnteredValueName(const ::testing::TestParamInfo<EnteredValue>& info) {
  const EnteredValue& c = info.param;
  static const char* const kForms[] = {"Order", "Request", "Other"};
  std::string typed;
  for (const char* t = c.typed; *t; ++t)
    if ((*t >= '0' && *t <= '9') || (*t >= 'A' && *t <= 'Z') || (*t >= 'a' && *t <= 'z')) typed += *t;
  if (typed.empty()) typed = *c.typed ? "Words" : "Empty";
  return std::string(kForms[c.form]) + c.key + typed + (c.refusal ? "Refused" : "Accepted");
}

const char kDaysRange[] = "Введите число от 0 до 30";
const char kVatRange[] = "Выберите ставку НДС из списка или введите число от 0 до 100";
const char kCopiesRange[] = "Введите число от 0 до 1000";
const char kHistoryRange[] = "Введите число от 0 до 10000";
const char kNumberRange[] = "Введите число от 0 до 2147483647";

INSTANTIATE_TEST_SUITE_P(
    Limits, EnteredValueTest,
    ::testing::Values(EnteredValue{Order, 1, 1006, "0401060", "DaysPlus", "31", kDaysRange},
                      EnteredValue{Order, 1, 1006, "0401060", "DaysPlus", "30", nullptr},
                      EnteredValue{Order, 1, 1008, "0401060", "SrokPlus", "31", kDaysRange},
                      EnteredValue{Order, 1, 1008, "0401060", "SrokPlus", "30", nullptr},
                      EnteredValue{Order, 1, 1012, "0401060", "Nds", "101", kVatRange},
                      EnteredValue{Order, 1, 1012, "0401060", "Nds", "0", nullptr},
                      EnteredValue{Order, 1, 1012, "0401060", "Nds", "", kVatRange},
                      EnteredValue{Order, 1, 1012, "0401060", "Nds", "Без НДС", nullptr},
                      EnteredValue{Order, 1, 1012, "0401060", "Nds", "НДС", kVatRange},
                      EnteredValue{Order, 1, 1004, "0401060", "StartNo", "2147483648", kNumberRange},
                      EnteredValue{Order, 1, 1004, "0401060", "StartNo", "2147483647", nullptr},
                      EnteredValue{Request, 1, 1006, "0401061", "DaysPlus", "31", kDaysRange},
                      EnteredValue{Request, 1, 1012, "0401061", "Nds", "101", kVatRange},
                      EnteredValue{Request, 1, 1012, "0401061", "Nds", "100", nullptr},
                      EnteredValue{Order, 0, 1027, "040106X", "nCopyes", "1001", kCopiesRange},
                      EnteredValue{Order, 0, 1027, "040106X", "nCopyes", "0", nullptr},
                      EnteredValue{Order, 0, 1027, "040106X", "nCopyes", "", kCopiesRange},
                      EnteredValue{Request, 0, 1026, "040106X", "HistoryDays", "10001", kHistoryRange},
                      EnteredValue{Other, 0, 1026, "040106X", "HistoryDays", "10000", nullptr},
                      EnteredValue{Request, 2, 1033, "0401061", "BankAcc", "30101810400000000225", nullptr}),
    EnteredValueName);

TEST_F(SettingsSheetTest, AfterTheRefusalMessageIsClosedTheFaultyEditHasTheFocus) {
  // The sheet's own message box, not a test notice: closing it must not take the focus back.
  SettingsSheet sheet(FormSettingsCaption(kOrder), kOrder, nullptr, 0, profile_);
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  sheet.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  sheet.Tabs()->setCurrentIndex(1);
  QLineEdit* days = LineEdit(sheet.Page(1), 1006);
  days->setText("31");
  sheet.Tabs()->setCurrentIndex(0);

  QString message;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    message = box->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  sheet.OkButton()->setFocus();
  QTest::keyClick(sheet.OkButton(), Qt::Key_Space);
  EXPECT_EQ(message, QStringLiteral("Введите число от 0 до 30"));
  sheet.activateWindow();  // as the window system does when the message box goes
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  QCoreApplication::processEvents();
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), days);
  QTest::keyClicks(days, "30");
  EXPECT_EQ(days->text(), "30") << "the faulty value is typed over at once";
  QTest::keyClick(days, Qt::Key_Return);
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
  EXPECT_EQ(Stored("0401060", "DaysPlus"), "30");
}

TEST_F(SettingsSheetTest, ACorrespondentAccountOfTwentyOneCharactersIsRefused) {
  for (Form form : {Request}) {
    notices_.clear();
    auto sheet = OpenSheet(form);
    SettingsPage* page = ShowPage(*sheet, 2);
    QLineEdit* account = LineEdit(page, 1033);
    QTest::keyClicks(account, "301018104000000002251");
    EXPECT_EQ(account->text(), "30101810400000000225") << "the 21st character is refused as it is typed";

    account->setText("301018104000000002251");  // a longer value put there otherwise
    sheet->OkButton()->click();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(notices_, std::vector<QString>{"Введите не более 20 символов"});
    EXPECT_EQ(QApplication::focusWidget(), account);
    EXPECT_FALSE(std::filesystem::exists(file_));
  }
}

TEST_F(SettingsSheetTest, StoredNumbersOutsideTheRangeMustBeMendedBeforeConfirming) {
  profile_.WriteInt("0401061", "DaysPlus", -1);
  auto sheet = OpenSheet(Request, 1);
  EXPECT_EQ(Shown(sheet->Page(1), 1006), "-1");
  sheet->OkButton()->click();
  EXPECT_EQ(notices_, std::vector<QString>{kDaysRange});
  EXPECT_EQ(Stored("0401061", "DaysPlus"), "-1");
}

// ---------------------------------------------------------------------------------
// The templates of the pages

const SettingsPageTable* const kAllTables[] = {&GeneralSettingsPage::kTable, &OrderAutoFillPage::kTable, &OrderVocabulariesPage::kTable,
                                               &RequestAutoFillPage::kTable, &RequestVocabulariesPage::kTable,
                                               &OfficeSettingsPage::kTable};

// Text rows typed as digits only, by template.
const std::set<std::pair<int, int>> kDigitsOnlyTexts = {
    {143, 1028}, {143, 1030}, {143, 1032}, {143, 1033}};

TEST(SettingsPageLayouts, EveryRowHasItsControlAndEveryInputControlARow) {
  for (const SettingsPageTable* table : kAllTables) {
    const auto loaded = LoadDialogLayout(table->templateId);
    ASSERT_TRUE(loaded.dialog) << table->templateId << ": " << loaded.error.toStdString();
    std::set<int> rowControls;
    for (const SettingRow& row : table->rows) {
      rowControls.insert(row.controlId);
      const ControlLayout* control = loaded.dialog->FindControl(row.controlId);
      ASSERT_NE(control, nullptr) << table->templateId << " lacks " << row.controlId;
      const bool isCheckBox = row.kind == SettingKind::CheckBox;
      const ControlKind kind = isCheckBox                           ? ControlKind::CheckBox
                               : row.kind == SettingKind::VatRate ? ControlKind::ComboBox
                                                                  : ControlKind::Edit;
      EXPECT_EQ(control->kind, kind) << row.key;
      // The VAT rate's list also takes «Без НДС».
      const bool digitsOnly = row.kind == SettingKind::UnsignedNumber ||
                              kDigitsOnlyTexts.count({table->templateId, row.controlId}) > 0;
      if (!isCheckBox) {
        EXPECT_EQ(control->Has(kStyleDigitsOnly), digitsOnly) << table->templateId << " " << row.key;
        const bool multiLine = row.key.ends_with("Name");
        EXPECT_EQ(control->Has(kStyleMultiLine), multiLine) << table->templateId << " " << row.key;
      }
    }
    for (const ControlLayout& control : loaded.dialog->controls) {
      // A page's buttons are commands (the office page's check), not settings.
      if (control.TakesFocus() && control.kind != ControlKind::PushButton) {
        EXPECT_TRUE(rowControls.count(control.id)) << table->templateId << " " << control.id;
      }
    }
    EXPECT_EQ(loaded.dialog->caption, ToQString(table->caption));
  }
}

struct ControlText {
  int templateId;
  int control;
  const char* text;
};

TEST(SettingsPageLayouts, ControlsCarryTheProgramsTexts) {
  const char* const kSavePayer = "Сохранять реквизиты \"Плательщика\" в справочнике";
  const char* const kSavePayerBank = "Сохранять реквизиты \"Банка Плательщика\" в справочнике";
  const char* const kSaveRecipient = "Сохранять реквизиты \"Получателя\" в справочнике";
  const char* const kSaveRecipientBank = "Сохранять реквизиты \"Банка Получателя\" в справочнике";
  const char* const kNumber = "Автоматически присваивать номер новым документам, начиная с номера";
  const char* const kDate = "Автоматически подставлять в поле Дата документа - текущую дату +";
  const char* const kVat = "Подстановка \"В том числе НДС -";
  const ControlText cases[] = {
      {135, 1009, "Всегда печатать:"},
      {135, 1025, "Хранить историю за последние"},
      {135, 1028, "Печатать QR-код для оплаты на платежном требовании"},
      {140, 1003, kNumber},
      {140, 1005, kDate},
      {140, 1007, "Автоматически подставлять в поле Срок платежа - текущую дату +"},
      {140, 1011, kVat},
      {142, 1003, kNumber},
      {142, 1005, kDate},
      {142, 1011, kVat},
      {141, 1013, kSavePayer},
      {141, 1015, kSavePayerBank},
      {141, 1016, kSaveRecipient},
      {141, 1014, kSaveRecipientBank},
      {143, 1013, kSavePayer},
      {143, 1015, kSavePayerBank},
      {143, 1016, kSaveRecipient},
      {143, 1014, kSaveRecipientBank},
      {143, 1023, "Проставлять реквизиты \"Получателя\" при создании нового документа"},
      {143, 1024, "Проставлять реквизиты банка \"Получателя\" при создании нового документа"},
  };
  for (const ControlText& c : cases) {
    const auto loaded = LoadDialogLayout(c.templateId);
    ASSERT_TRUE(loaded.dialog) << c.templateId;
    const ControlLayout* control = loaded.dialog->FindControl(c.control);
    ASSERT_NE(control, nullptr) << c.templateId << " " << c.control;
    EXPECT_EQ(control->text, QString::fromUtf8(c.text)) << c.templateId << " " << c.control;
  }
}

// The units after the number edits, and the labels of the requisite edits, in reading order.
TEST(SettingsPageLayouts, UnitsAndRequisiteLabelsStandBesideTheirEdits) {
  const std::pair<int, QStringList> cases[] = {
      {135, {"копий", "дней"}},
      {140, {"дней", "дней", "%\""}},
      {142, {"дней", "%\""}},
      {141, {}},
      {143, {"ИНН", "Сч. N", "БИК", "Сч. N"}},
  };
  for (const auto& [id, expected] : cases) {
    const auto loaded = LoadDialogLayout(id);
    ASSERT_TRUE(loaded.dialog) << id;
    QStringList labels;
    const auto& controls = loaded.dialog->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].kind != ControlKind::Label) continue;
      labels << controls[i].text;
      // A label shares a line with an edit just before or after it.
      bool besideAnEdit = false;
      for (std::size_t j : {i - 1, i + 1}) {
        if (j >= controls.size() || (controls[j].kind != ControlKind::Edit && controls[j].kind != ControlKind::ComboBox))
          continue;
        const QRect label = controls[i].rect, edit = controls[j].rect;
        besideAnEdit = besideAnEdit || (label.top() >= edit.top() && label.bottom() <= edit.bottom() &&
                                         (label.right() < edit.left() || label.left() > edit.right()));
      }
      EXPECT_TRUE(besideAnEdit) << id << " " << controls[i].text.toStdString();
    }
    EXPECT_EQ(labels, expected) << id;
  }
}

class SettingsPageLayoutTest : public ::testing::TestWithParam<const SettingsPageTable*> {
 protected:
  TemporaryFolder folder_;
  ApplicationProfile profile_{folder_ / "vyr_l.ini"};
};

TEST_P(SettingsPageLayoutTest, EveryTextShowsWholeAndNoControlsOverlap) {
  SettingsPage page(*GetParam(), profile_);
  page.resize(page.LayoutSize());
  const std::vector<QWidget*>& widgets = page.Built().allWidgets;
  ASSERT_FALSE(widgets.empty());
  for (const QWidget* widget : widgets) {
    const QString text = widget->property("text").toString();
    EXPECT_TRUE(QRect(QPoint(0, 0), page.LayoutSize()).contains(widget->geometry())) << text.toStdString();
    if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
      EXPECT_LE(box->sizeHint().width(), box->width()) << text.toStdString();
    }
    if (qobject_cast<const QLabel*>(widget)) {
      EXPECT_TRUE(TextFitsControl(widget)) << text.toStdString();
    }
  }
  for (std::size_t i = 0; i < widgets.size(); ++i)
    for (std::size_t j = i + 1; j < widgets.size(); ++j)
      EXPECT_FALSE(widgets[i]->geometry().intersects(widgets[j]->geometry()))
          << widgets[i]->property("controlId").toInt() << " and " << widgets[j]->property("controlId").toInt();
}

TEST_P(SettingsPageLayoutTest, TabGoesThroughTheControlsInReadingOrder) {
  SettingsPage page(*GetParam(), profile_);
  const std::vector<QWidget*>& order = page.Built().tabOrder;
  for (std::size_t i = 1; i < order.size(); ++i) {
    const QRect before = order[i - 1]->geometry(), after = order[i]->geometry();
    const bool sameLine = after.top() < before.bottom() && before.top() < after.bottom();
    const bool onward = sameLine ? after.left() > before.right() : after.top() >= before.bottom();
    EXPECT_TRUE(onward) << order[i - 1]->property("controlId").toInt() << " then "
                        << order[i]->property("controlId").toInt();
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, SettingsPageLayoutTest, ::testing::ValuesIn(kAllTables),
                         [](const auto& info) { return "Template" + std::to_string(info.param->templateId); });

}  // namespace
