#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

#include "gui/MainWindow.h"
#include "program/ProgramCommandLine.h"
#include "vocab/BankDirectory.h"
#include "gui/vocab/VocabularyDialog.h"
#include "gui/vocab/VocabularyEditDialog.h"
#include "gui/vocab/VocabularyPane.h"
#include "gui/form/DialogBuilder.h"
#include "tests/common/KeyboardTest.h"
#include "tests/common/ModalDialogs.h"
#include "qt/QtText.h"
#include "core/Settings.h"
#include "core/SupportLibrary.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

// A vocabulary file: name line, column line, rows (UTF-8 in, Windows-1251 with CR LF out).
std::string VocabularyBytes(std::string_view name, std::string_view columns, std::vector<std::string> rows = {}) {
  std::string bytes = W(name) + "\r\n" + W(columns) + "\r\n";
  for (const auto& row : rows) bytes += W(row) + "\r\n";
  return bytes;
}

VocabularyTable TableOf(const std::string& bytes) {
  VocabularyTable table;
  table.Parse(bytes);
  return table;
}

// A vocabulary of `columns` columns named "Колонка 1".. with one row of cells "r1".."rN".
VocabularyTable WideTable(int columns) {
  std::string names, cells;
  for (int i = 1; i <= columns; ++i) {
    names += (i > 1 ? "\t" : "") + std::string("Колонка ") + std::to_string(i);
    cells += (i > 1 ? "\t" : "") + std::string("r") + std::to_string(i);
  }
  return TableOf(VocabularyBytes("Широкий", names, {cells}));
}

std::vector<std::string> Cells(const VocabularyTable& table, int row) { return table.Cells(row); }

QPushButton* Button(QWidget* dialog, const QString& text) {
  for (auto* button : dialog->findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

// A row editor that stands for the user: records what it was given and enters `entered`.
struct ScriptedRowEditor {
  std::vector<std::string> entered;
  bool confirm = true;
  int calls = 0;
  std::vector<std::string> givenNames;
  std::vector<std::string> givenValues;

  VocabularyDialog::RowEditor Editor() {
    return [this](const std::vector<std::string>& names, std::vector<std::string>& values) {
      ++calls;
      givenNames = names;
      givenValues = values;
      if (confirm) values = entered;
      return confirm;
    };
  }
};

void SelectLine(VocabularyDialog& dialog, int line) {
  dialog.List()->clearSelection();
  dialog.List()->topLevelItem(line)->setSelected(true);
}

// --- The row dialog ---

TEST(VocEditDialog, ShowsOneRowPerColumnUpToTwelveAndShrinksByThePitchOfTheOthers) {
  const VocabularyEditDialog full(std::vector<std::string>(12, "x"), {});
  const int fullHeight = full.height();
  const int pitch = full.Edit(1)->y() - full.Edit(0)->y();
  ASSERT_GT(pitch, 0);
  const int fullOkY = full.OkButton()->y();

  struct Case {
    int columns;
    int shown;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{12, 12}, Case{14, 12}}) {
    std::vector<std::string> names;
    for (int i = 0; i < c.columns; ++i) names.push_back(W("Колонка ") + std::to_string(i + 1));
    const VocabularyEditDialog dialog(names, {});
    EXPECT_EQ(dialog.RowsShown(), c.shown) << c.columns;
    EXPECT_EQ(dialog.height(), fullHeight - (12 - c.shown) * pitch) << c.columns;
    EXPECT_EQ(dialog.OkButton()->y(), fullOkY - (12 - c.shown) * pitch) << c.columns;
    int visibleEdits = 0;
    for (const auto* edit : dialog.findChildren<QLineEdit*>()) visibleEdits += edit->isHidden() ? 0 : 1;
    EXPECT_EQ(visibleEdits, c.shown) << c.columns;
  }
}

TEST(VocEditDialog, ShowsTheColumnNamesAndValuesAndReturnsWhatWasEntered) {
  VocabularyEditDialog dialog({W("Значение"), W("Комментарий")}, {"45", W("Москва")});
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактирование"));
  QStringList labels;
  for (const auto* label : dialog.findChildren<QLabel*>())
    if (!label->isHidden()) labels << label->text();
  EXPECT_EQ(labels, (QStringList{QStringLiteral("Значение"), QStringLiteral("Комментарий")}));
  EXPECT_EQ(dialog.Edit(0)->text(), QStringLiteral("45"));
  EXPECT_EQ(dialog.Edit(1)->text(), QStringLiteral("Москва"));

  dialog.Edit(1)->setText(QStringLiteral("Москва\tцентр"));
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Values(), (std::vector<std::string>{"45", W("Москва центр")}))
      << "a TAB would split the cell in the file";
}

// --- The vocabulary dialog ---

TEST(VocDialog, ListsEveryColumnAtTheWidthOfFourteenLettersTheValuesAtLeastATwentyDigitCodeAndEveryRow) {
  VocabularyTable table = WideTable(14);
  const VocabularyDialog dialog(&table);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Широкий"));
  QTreeWidget* list = dialog.List();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->columnCount(), 14);
  EXPECT_EQ(list->headerItem()->text(13), QStringLiteral("Колонка 14"));
  const int width = QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("шшшшшшшшшшшшшш"));
  EXPECT_EQ(list->columnWidth(0), std::max(width, WidthOfTwentyDigitCode(*list)));
  for (int column = 1; column < 14; ++column) EXPECT_EQ(list->columnWidth(column), width);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("r1"));
  EXPECT_EQ(list->topLevelItem(0)->text(13), QStringLiteral("r14"));
}

TEST(VocDialog, ChangingARowOfFourteenColumnsKeepsTheLastTwoCells) {
  VocabularyTable table = WideTable(14);
  const auto before = Cells(table, 0);
  VocabularyDialog dialog(&table);
  ScriptedRowEditor editor;
  for (int i = 1; i <= 14; ++i) editor.entered.push_back("n" + std::to_string(i));
  dialog.SetRowEditor(editor.Editor());
  SelectLine(dialog, 0);
  dialog.OnChange();

  ASSERT_EQ(editor.calls, 1);
  EXPECT_EQ(editor.givenNames.size(), 14u);
  EXPECT_EQ(editor.givenValues, before) << "the editor starts from the row's cells";
  const auto cells = Cells(*dialog.Edited(), 0);
  ASSERT_EQ(cells.size(), 14u);
  EXPECT_EQ(cells[11], "n12");
  EXPECT_EQ(cells[12], "r13");
  EXPECT_EQ(cells[13], "r14");
  EXPECT_EQ(dialog.List()->topLevelItem(0)->text(11), QStringLiteral("n12"));
  EXPECT_EQ(dialog.List()->topLevelItem(0)->text(12), QStringLiteral("r13"));
}

TEST(VocDialog, ChangingThroughTheRowDialogEditsTheFirstTwelveColumns) {
  VocabularyTable table = WideTable(14);
  VocabularyDialog dialog(&table);
  SelectLine(dialog, 0);
  int rowsShown = -1;
  OnNextModal<VocabularyEditDialog>([&](VocabularyEditDialog* rowDialog) {
    rowsShown = rowDialog->RowsShown();
    for (int row = 0; row < rowDialog->RowsShown(); ++row)
      rowDialog->Edit(row)->setText(QStringLiteral("e%1").arg(row + 1));
    rowDialog->OkButton()->click();
  });
  Button(&dialog, QStringLiteral("Изменить"))->click();

  EXPECT_EQ(rowsShown, 12);
  const auto cells = Cells(*dialog.Edited(), 0);
  EXPECT_EQ(cells[0], "e1");
  EXPECT_EQ(cells[11], "e12");
  EXPECT_EQ(cells[12], "r13");
  EXPECT_EQ(cells[13], "r14");
}

TEST(VocDialog, AddsTheEnteredRowAtTheEndOfListAndVocabulary) {
  VocabularyTable table = TableOf(VocabularyBytes("Статус", "Значение\tКомментарий", {"01\tНалогоплательщик"}));
  VocabularyDialog dialog(&table);
  ScriptedRowEditor editor;
  editor.entered = {"02", W("Налоговый агент")};
  dialog.SetRowEditor(editor.Editor());
  dialog.OnAdd();

  EXPECT_EQ(editor.givenValues, (std::vector<std::string>{"", ""})) << "a new row starts empty";
  ASSERT_EQ(dialog.Edited()->RowCount(), 2);
  EXPECT_EQ(Cells(*dialog.Edited(), 1), (std::vector<std::string>{"02", W("Налоговый агент")}));
  ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.List()->topLevelItem(1)->text(1), QStringLiteral("Налоговый агент"));

  editor.confirm = false;
  dialog.OnAdd();
  EXPECT_EQ(dialog.Edited()->RowCount(), 2) << "a cancelled row dialog adds nothing";
}

TEST(VocDialog, DeletesTheSelectedRowAndTheRowsBelowMoveUp) {
  VocabularyTable table = TableOf(VocabularyBytes("Статус", "Значение", {"01", "02", "03"}));
  VocabularyDialog dialog(&table);
  dialog.OnDelete();
  EXPECT_EQ(dialog.Edited()->RowCount(), 3) << "with no selection nothing is deleted";

  SelectLine(dialog, 1);
  dialog.OnDelete();
  ASSERT_EQ(dialog.Edited()->RowCount(), 2);
  EXPECT_EQ(Cells(*dialog.Edited(), 1), std::vector<std::string>{"03"});
  ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.List()->topLevelItem(1)->text(0), QStringLiteral("03"));
  EXPECT_EQ(dialog.Edited()->Serialize(), VocabularyBytes("Статус", "Значение", {"01", "03"}));
}

TEST(VocDialog, EditsTheVocabularyInMemoryWhicheverWayTheDialogEnds) {
  VocabularyTable table = TableOf(VocabularyBytes("Статус", "Значение", {"01", "02"}));
  VocabularyDialog dialog(&table);
  EXPECT_EQ(dialog.Edited(), &table);
  ScriptedRowEditor editor;
  editor.entered = {"99"};
  dialog.SetRowEditor(editor.Editor());
  SelectLine(dialog, 0);
  dialog.OnChange();
  dialog.OnAdd();
  SelectLine(dialog, 1);
  dialog.OnDelete();
  Button(&dialog, QStringLiteral("Отмена"))->click();

  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(table.Serialize(), VocabularyBytes("Статус", "Значение", {"99", "99"}))
      << "Cancel closes the dialog; the changes made in it stay";
}

TEST(VocDialog, WithoutAVocabularyShowsTheTemplateAndTheButtonsDoNothing) {
  VocabularyDialog dialog(nullptr);
  ScriptedRowEditor editor;
  dialog.SetRowEditor(editor.Editor());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Словарь"));
  EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
  for (const char* text : {"Добавить", "Удалить", "Изменить"}) Button(&dialog, QString::fromUtf8(text))->click();
  EXPECT_EQ(editor.calls, 0);
  EXPECT_EQ(dialog.Edited(), nullptr);
}

TEST(VocDialog, KeepsFifteenColumnNamesAndLeavesTheCellsBeyondAlone) {
  VocabularyTable table = WideTable(17);
  table.GetRow(0).Cell(0) = std::string(200, 'a');
  VocabularyDialog dialog(&table);
  ASSERT_EQ(dialog.ColumnNames().size(), 15u);
  EXPECT_EQ(dialog.List()->columnCount(), 15);
  ScriptedRowEditor editor;
  editor.entered = std::vector<std::string>(15, "z");
  dialog.SetRowEditor(editor.Editor());
  SelectLine(dialog, 0);
  dialog.OnChange();
  const auto cells = Cells(*dialog.Edited(), 0);
  ASSERT_EQ(cells.size(), 17u);
  EXPECT_EQ(cells[0], "z");
  EXPECT_EQ(cells[14], "r15");
  EXPECT_EQ(cells[16], "r17");
  EXPECT_EQ(dialog.Edited()->ColumnCount(), 17) << "the vocabulary keeps all its columns";
}

TEST(VocDialog, OkIsTheDefaultButton) {
  VocabularyTable table = WideTable(2);
  VocabularyDialog dialog(&table);
  EXPECT_TRUE(Button(&dialog, QStringLiteral("OK"))->isDefault());
  VocabularyEditDialog rowDialog({"a"}, {});
  EXPECT_TRUE(rowDialog.OkButton()->isDefault());
}

TEST(VocDialog, BothDialogsShowTheirTextsWhole) {
  VocabularyTable table = WideTable(2);
  const VocabularyDialog dialog(&table);
  const VocabularyEditDialog rowDialog(std::vector<std::string>(12, W("Основание платежа")), {});
  for (const QWidget* window : {static_cast<const QWidget*>(&dialog), static_cast<const QWidget*>(&rowDialog)})
    for (const QWidget* control : window->findChildren<QWidget*>())
      EXPECT_TRUE(TextFitsControl(control)) << qPrintable(window->windowTitle()) << ": \""
                                            << qPrintable(control->property("text").toString()) << "\"";
}

// --- The keyboard ---

// The widgets Tab visits from the one that has the focus, `count` presses.
std::vector<QWidget*> TabWalk(int count) {
  std::vector<QWidget*> visited;
  for (int i = 0; i < count; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  return visited;
}

TEST(VocDialogKeyboard, TabGoesFromTheListThroughTheButtonsInTemplateOrder) {
  VocabularyTable table = WideTable(2);
  VocabularyDialog dialog(&table);
  ASSERT_NO_FATAL_FAILURE(ShowActive(dialog));
  ASSERT_EQ(QApplication::focusWidget(), dialog.List()) << "the keyboard starts in the list";
  std::vector<QWidget*> expected;
  for (const char* text : {"Добавить", "Удалить", "Изменить", "OK", "Отмена"})
    expected.push_back(Button(&dialog, QString::fromUtf8(text)));
  expected.push_back(dialog.List());
  EXPECT_EQ(TabWalk(6), expected);
}

TEST(VocDialogKeyboard, ArrowsSelectTheLinesThatTheButtonsActOn) {
  VocabularyTable table = TableOf(VocabularyBytes("Статус", "Значение", {"01", "02", "03"}));
  VocabularyDialog dialog(&table);
  ASSERT_NO_FATAL_FAILURE(ShowActive(dialog));
  ScriptedRowEditor editor;
  editor.entered = {"22"};
  dialog.SetRowEditor(editor.Editor());

  QTest::keyClick(dialog.List(), Qt::Key_Down);
  ASSERT_EQ(dialog.List()->selectedItems().size(), 1);
  EXPECT_EQ(dialog.List()->selectedItems().front()->text(0), QStringLiteral("01")) << "the first press selects line 1";
  QTest::keyClick(dialog.List(), Qt::Key_Down);
  QTest::keyClick(dialog.List(), Qt::Key_Down);
  QTest::keyClick(dialog.List(), Qt::Key_Up);
  Button(&dialog, QStringLiteral("Изменить"))->click();
  EXPECT_EQ(table.Serialize(), VocabularyBytes("Статус", "Значение", {"01", "22", "03"}));

  // The Delete key is not "Удалить": a row goes only by the button, which asks nothing.
  dialog.List()->setFocus();
  QTest::keyClick(dialog.List(), Qt::Key_Delete);
  EXPECT_EQ(table.RowCount(), 3);
}

TEST(VocDialogKeyboard, EnterInTheListIsOkAndEscapeIsCancel) {
  for (const DialogEndingKey& c : kDialogEndingKeys) {
    VocabularyTable table = TableOf(VocabularyBytes("Статус", "Значение", {"01", "02"}));
    VocabularyDialog dialog(&table);
    ASSERT_NO_FATAL_FAILURE(ShowActive(dialog));
    ScriptedRowEditor editor;
    dialog.SetRowEditor(editor.Editor());
    QTest::keyClick(dialog.List(), Qt::Key_Down);
    QTest::keyClick(dialog.List(), c.key);
    EXPECT_FALSE(dialog.isVisible()) << c.name;
    EXPECT_EQ(dialog.result(), c.result) << c.name;
    EXPECT_EQ(editor.calls, 0) << c.name << " in the list closes the dialog, as the default button does";
  }
}

TEST(VocDialog, ADoubleClickOnALineChangesIt) {
  VocabularyTable table = TableOf(VocabularyBytes("Статус", "Значение", {"01", "02"}));
  VocabularyDialog dialog(&table);
  ASSERT_NO_FATAL_FAILURE(ShowActive(dialog));
  ScriptedRowEditor editor;
  editor.entered = {"77"};
  dialog.SetRowEditor(editor.Editor());
  QTreeWidget* list = dialog.List();
  const QRect line = list->visualItemRect(list->topLevelItem(1));
  // A double click as the window system sends it: a click, then the double click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
  EXPECT_EQ(editor.calls, 1);
  EXPECT_EQ(table.Serialize(), VocabularyBytes("Статус", "Значение", {"01", "77"}));
}

TEST(VocEditDialogKeyboard, TabGoesThroughTheShownEditsThenOkAndCancel) {
  VocabularyEditDialog dialog({W("Значение"), W("Комментарий"), W("Код")}, {});
  ASSERT_NO_FATAL_FAILURE(ShowActive(dialog));
  ASSERT_EQ(QApplication::focusWidget(), dialog.Edit(0));
  const std::vector<QWidget*> expected = {dialog.Edit(1), dialog.Edit(2), dialog.OkButton(),
                                          Button(&dialog, QStringLiteral("Отмена")), dialog.Edit(0)};
  EXPECT_EQ(TabWalk(5), expected) << "the hidden rows are skipped";
}

TEST(VocEditDialogKeyboard, EnterInAnEditTakesTheTextsAndEscapeDropsThem) {
  struct Case {
    const char* name;
    Qt::Key key;
    int result;
    std::vector<std::string> values;
  };
  for (const Case& c : {Case{"Enter", Qt::Key_Return, QDialog::Accepted, {"1", "typed"}},
                        Case{"Escape", Qt::Key_Escape, QDialog::Rejected, {"1", "old"}}}) {
    VocabularyEditDialog dialog({W("Значение"), W("Комментарий")}, {"1", "old"});
    ASSERT_NO_FATAL_FAILURE(ShowActive(dialog));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QLineEdit* comment = dialog.Edit(1);
    ASSERT_EQ(QApplication::focusWidget(), comment) << c.name;
    comment->selectAll();
    QTest::keyClicks(comment, "typed");
    QTest::keyClick(comment, c.key);
    EXPECT_FALSE(dialog.isVisible()) << c.name;
    EXPECT_EQ(dialog.result(), c.result) << c.name;
    EXPECT_EQ(dialog.Values(), c.values) << c.name;
  }
}

TEST(VocEditDialog, ALongColumnNameIsCutOnItsLineAndShownWholeInTheTooltip) {
  const std::string name = W("Код бюджетной классификации доходов бюджетов");
  const VocabularyEditDialog dialog({name, W("Комментарий")}, {});
  QLabel* label = nullptr;
  for (auto* candidate : dialog.findChildren<QLabel*>())
    if (!candidate->isHidden() && candidate->toolTip() == ToQString(name)) label = candidate;
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << qPrintable(label->text());
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
  EXPECT_TRUE(TextFitsControl(label));
}

// --- The commands of the main window ---

class VocabularyCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(voc_);
    WriteBytes(kbkFile_, kbkBytes_);
    WriteBytes(voc_ / "status.vc1", VocabularyBytes("Статус", "Значение\tКомментарий", {"01\tНалогоплательщик"}));
    directory_ = LoadProgramBankDirectory(places_);
    frame_ = std::make_unique<MainWindow>(places_, profile_, directory_, nullptr);  // no single tax payment here
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  }

  // A menu item by the texts the user reads, without the access-letter marks.
  QAction* MenuAction(const QString& menu, const QString& submenu, const QString& text) {
    const auto shown = [](const QAction* action) { return QString(action->text()).remove(QLatin1Char('&')); };
    for (QAction* top : frame_->menuBar()->actions()) {
      if (shown(top) != menu || top->menu() == nullptr) continue;
      for (QAction* sub : top->menu()->actions())
        if (shown(sub) == submenu && sub->menu())
          for (QAction* action : sub->menu()->actions())
            if (shown(action) == text) return action;
    }
    return nullptr;
  }

  QAction* ToolBarAction(const QString& text) {
    for (QToolBar* bar : frame_->findChildren<QToolBar*>())
      for (QAction* action : bar->actions())
        if (action->text() == text) return action;
    return nullptr;
  }

  TemporaryFolder folder_;
  ScopedEnvironment home_{"VYR_HOME", folder_.Path().string()};
  const DataPlaces places_{folder_ / "program"};
  ApplicationProfile profile_{folder_ / "profile" / "vyr_l.ini"};
  std::filesystem::path voc_ = folder_ / "program" / "voc";
  std::filesystem::path kbkFile_ = voc_ / "kbk.vc1";
  std::string kbkBytes_ =
      VocabularyBytes("Код КБК", "Значение\tКомментарий", {"18210102010011000110\tНДФЛ", "18210301000011000110\tНДС"});
  BankDirectory directory_;  // the window's, which goes first
  std::unique_ptr<MainWindow> frame_;
};

TEST_F(VocabularyCommandsTest, KbkUnderSettingsAddsARowThatOkWritesAtTheEndOfTheFile) {
  QAction* kbk = MenuAction(QStringLiteral("Настройка"), QStringLiteral("Справочники"), QStringLiteral("КБК"));
  ASSERT_NE(kbk, nullptr);
  QString caption;
  OnNextModal<VocabularyDialog>([&](VocabularyDialog* dialog) {
    caption = dialog->windowTitle();
    ScriptedRowEditor editor;
    editor.entered = {"18210501011011000110", W("УСН")};
    dialog->SetRowEditor(editor.Editor());
    dialog->OnAdd();
    Button(dialog, QStringLiteral("OK"))->click();
  });
  kbk->trigger();

  EXPECT_EQ(caption, QStringLiteral("Код КБК"));
  EXPECT_EQ(ReadBytes(kbkFile_), kbkBytes_ + "18210501011011000110\t" + W("УСН") + "\r\n");
  VocabularyPane* pane = frame_->VocabularyList();
  ASSERT_EQ(pane->GetVocabulary(), frame_->Vocabularies().Find(W("Код КБК")));
  ASSERT_EQ(pane->topLevelItemCount(), 3) << "the pane shows the edited rows";
  EXPECT_EQ(pane->topLevelItem(2)->text(1), QStringLiteral("УСН"));
}

TEST_F(VocabularyCommandsTest, EverySettingsEntryEditsItsVocabulary) {
  const QString entries[] = {QStringLiteral("КБК"), QStringLiteral("ОКТМО"), QStringLiteral("Статус"),
                             QStringLiteral("Основание нал. платежа"), QStringLiteral("Тип налогового платежа")};
  for (const QString& entry : entries)
    EXPECT_NE(MenuAction(QStringLiteral("Настройка"), QStringLiteral("Справочники"), entry), nullptr)
        << qPrintable(entry);
  // "Код ОКАТО" has no file here: the editor opens on none.
  QString caption;
  int lines = -1;
  OnNextModal<VocabularyDialog>([&](VocabularyDialog* dialog) {
    caption = dialog->windowTitle();
    lines = dialog->List()->topLevelItemCount();
    Button(dialog, QStringLiteral("OK"))->click();
  });
  MenuAction(QStringLiteral("Настройка"), QStringLiteral("Справочники"), QStringLiteral("ОКТМО"))->trigger();
  EXPECT_EQ(caption, QStringLiteral("Словарь"));
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(voc_), std::filesystem::directory_iterator()), 2)
      << "no vocabulary file is created";
  EXPECT_EQ(ReadBytes(kbkFile_), kbkBytes_);
}

TEST_F(VocabularyCommandsTest, DeletingTheOnlyRowLeavesTheNameAndColumnLines) {
  VocabularyTable* status = frame_->Vocabularies().Find(W("Статус"));
  ASSERT_NE(status, nullptr);
  OnNextModal<VocabularyDialog>([&](VocabularyDialog* dialog) {
    SelectLine(*dialog, 0);
    Button(dialog, QStringLiteral("Удалить"))->click();
    EXPECT_EQ(dialog->List()->topLevelItemCount(), 0);
    Button(dialog, QStringLiteral("OK"))->click();
  });
  EXPECT_TRUE(frame_->EditVocabulary(W("Статус")));
  EXPECT_EQ(status->RowCount(), 0);
  EXPECT_EQ(ReadBytes(voc_ / "status.vc1"), VocabularyBytes("Статус", "Значение\tКомментарий"));
}

TEST_F(VocabularyCommandsTest, CancelAfterAChangeLeavesTheFileAndTheNextOkWritesTheChange) {
  VocabularyTable* kbk = frame_->Vocabularies().Find(W("Код КБК"));
  ASSERT_NE(kbk, nullptr);
  OnNextModal<VocabularyDialog>([&](VocabularyDialog* dialog) {
    ScriptedRowEditor editor;
    editor.entered = {"0", W("изменено")};
    dialog->SetRowEditor(editor.Editor());
    SelectLine(*dialog, 0);
    dialog->OnChange();
    Button(dialog, QStringLiteral("Отмена"))->click();
  });
  frame_->ShowVocabulary(W("Код КБК"));
  EXPECT_FALSE(frame_->EditVocabulary(W("Код КБК")));
  EXPECT_EQ(ReadBytes(kbkFile_), kbkBytes_);
  EXPECT_EQ(Cells(*kbk, 0), (std::vector<std::string>{"0", W("изменено")})) << "the change stays in memory";
  EXPECT_EQ(frame_->VocabularyList()->topLevelItem(0)->text(1), QStringLiteral("изменено"))
      << "the pane shows what a value chosen from it would be";

  // The editor opens again on the changed rows, and its OK writes them.
  QString firstLine;
  OnNextModal<VocabularyDialog>([&](VocabularyDialog* dialog) {
    firstLine = dialog->List()->topLevelItem(0)->text(1);
    Button(dialog, QStringLiteral("OK"))->click();
  });
  EXPECT_TRUE(frame_->EditVocabulary(W("Код КБК")));
  EXPECT_EQ(firstLine, QStringLiteral("изменено"));
  EXPECT_EQ(ReadBytes(kbkFile_),
            VocabularyBytes("Код КБК", "Значение\tКомментарий", {"0\tизменено", "18210301000011000110\tНДС"}));
  EXPECT_EQ(frame_->VocabularyList()->GetVocabulary(), kbk);
  EXPECT_EQ(frame_->VocabularyList()->topLevelItem(0)->text(1), QStringLiteral("изменено"));
}

TEST_F(VocabularyCommandsTest, AFileThatCannotBeWrittenIsReportedAndTheEditsStayInMemory) {
  VocabularyTable* kbk = frame_->Vocabularies().Find(W("Код КБК"));
  ASSERT_NE(kbk, nullptr);
  std::filesystem::remove(kbkFile_);
  std::filesystem::create_directory(kbkFile_);  // the file's path is now a folder
  OnNextModal<VocabularyDialog>([&](VocabularyDialog* dialog) {
    ScriptedRowEditor editor;
    editor.entered = {"1", W("новый")};
    dialog->SetRowEditor(editor.Editor());
    dialog->OnAdd();
    Button(dialog, QStringLiteral("OK"))->click();
  });
  QString message;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    message = box->text();
    box->done(QMessageBox::Ok);
  });
  EXPECT_FALSE(frame_->EditVocabulary(W("Код КБК")));

  EXPECT_TRUE(message.contains(QStringLiteral("Не удалось записать справочник «Код КБК»"))) << qPrintable(message);
  EXPECT_TRUE(message.contains(QStringLiteral("(это папка, а не файл)"))) << "the reason in Russian: " << qPrintable(message);
  EXPECT_TRUE(std::filesystem::is_directory(kbkFile_));
  ASSERT_EQ(kbk->RowCount(), 3);
  EXPECT_EQ(Cells(*kbk, 2), (std::vector<std::string>{"1", W("новый")}));
  EXPECT_EQ(frame_->VocabularyList()->topLevelItemCount(), 3);
}

TEST_F(VocabularyCommandsTest, TheToolBarCommandEditsTheShownVocabularyAndIsEnabledOnlyThen) {
  QAction* edit = ToolBarAction(QStringLiteral("Редактирование словарей"));
  ASSERT_NE(edit, nullptr);
  frame_->ShowVocabulary({});
  EXPECT_FALSE(edit->isEnabled());
  frame_->ShowVocabulary(W("Статус"));
  EXPECT_TRUE(edit->isEnabled());

  QString caption;
  OnNextModal<VocabularyDialog>([&](VocabularyDialog* dialog) {
    caption = dialog->windowTitle();
    ScriptedRowEditor editor;
    editor.entered = {"02", W("агент")};
    dialog->SetRowEditor(editor.Editor());
    SelectLine(*dialog, 0);
    dialog->OnChange();
    Button(dialog, QStringLiteral("OK"))->click();
  });
  edit->trigger();
  EXPECT_EQ(caption, QStringLiteral("Статус"));
  EXPECT_EQ(ReadBytes(voc_ / "status.vc1"), VocabularyBytes("Статус", "Значение\tКомментарий", {"02\tагент"}));
  ASSERT_EQ(frame_->VocabularyList()->topLevelItemCount(), 1);
  EXPECT_EQ(frame_->VocabularyList()->topLevelItem(0)->text(1), QStringLiteral("агент"));

  frame_->ShowVocabulary({});
  EXPECT_FALSE(edit->isEnabled());
}

}  // namespace

namespace {

TEST(VocabularyCaption, NamesTheTerritoryCodesOktmoWhateverTheFileCallsThem) {
  EXPECT_EQ(VocabularyCaption(W("Код ОКАТО")), QStringLiteral("Код ОКТМО"));
  EXPECT_EQ(VocabularyCaption(W("Статус")), QStringLiteral("Статус"));
}

}  // namespace
