// Qt's own dialogs and menus in Russian whatever the locale of the environment: ctest runs
// this program under LANG=C, under LANG=en_US.UTF-8 and with no locale variable at all, with
// the program's own application object.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QColorDialog>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "gui/Application.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WaitFor.h"

// Failures show the texts themselves.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Texts of a widget a user reads: titles, captions, buttons, actions and their tips, group
// and tab titles; the "&" of access keys and the shortcut after a TAB left out.
QStringList VisibleTexts(QWidget& root) {
  QStringList texts = {root.windowTitle()};
  for (const QLabel* label : root.findChildren<QLabel*>()) texts << label->text();
  for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) texts << button->text() << button->toolTip();
  for (const QAction* action : root.findChildren<QAction*>()) texts << action->text() << action->toolTip();
  for (const QGroupBox* group : root.findChildren<QGroupBox*>()) texts << group->title();
  for (const QTabWidget* tabs : root.findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  for (const QHeaderView* header : root.findChildren<QHeaderView*>())
    if (header->model() != nullptr)
      for (int i = 0; i < header->model()->columnCount(); ++i)
        texts << header->model()->headerData(i, header->orientation()).toString();
  QStringList cleaned;
  for (QString text : texts) cleaned << text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
  return cleaned;
}

// The captions of a dialog alone: its title, buttons, group and tab titles and the labels
// that name a field ("Название:"), not the values shown beside them (a printer's model).
QStringList Captions(QWidget& root) {
  QStringList captions;
  for (const QString& text : VisibleTexts(root)) captions << text;
  for (const QLabel* label : root.findChildren<QLabel*>())
    if (!label->text().trimmed().endsWith(QLatin1Char(':'))) captions.removeAll(QString(label->text()).remove(QLatin1Char('&')));
  return captions;
}

// The texts with a Latin letter and no Cyrillic one: English left untranslated.
QStringList English(const QStringList& texts, const QStringList& allowed = {}) {
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
  QStringList english;
  for (const QString& text : texts)
    if (text.contains(latin) && !text.contains(cyrillic) && !allowed.contains(text)) english << text;
  return english;
}

// Qt's "OK", as its Russian translation writes it.
const QStringList kInternational = {QStringLiteral("OK")};

// A folder with a subfolder and a document of 5000 bytes, both last changed on 2 January 2027
// at 14:05 local time.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder_ / "Выписки");
    std::ofstream(folder_ / "0401060-315-02.01.2027.kyd") << std::string(5000, 'x');
    const QDateTime changed(QDate(2027, 1, 2), QTime(14, 5));
    const auto time = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(changed.toSecsSinceEpoch())));
    for (const char* name : {"Выписки", "0401060-315-02.01.2027.kyd"})
      std::filesystem::last_write_time(folder_ / name, time);
  }

  QString Folder() const { return QString::fromStdString(folder_.Path().string()); }

  // The rows of the dialog's detailed list once the folder is read: name, size, type, time.
  static QList<QStringList> Rows(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (list == nullptr || list->model() == nullptr) return {};
    const QAbstractItemModel& model = *list->model();
    EXPECT_TRUE(WaitFor([&] { return model.rowCount(list->rootIndex()) == 2; }));
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(list->rootIndex()); ++row) {
      QStringList cells;
      for (int column = 0; column < 4; ++column) cells << model.index(row, column, list->rootIndex()).data().toString();
      rows << cells;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  TemporaryFolder folder_;
};

const QList<QStringList> kRussianRows = {
    {QStringLiteral("0401060-315-02.01.2027.kyd"), QStringLiteral("4,9 КБ"), QStringLiteral("Платежный документ KYD"),
     QStringLiteral("02.01.2027 14:05")},
    {QStringLiteral("Выписки"), QString(), QStringLiteral("Папка"), QStringLiteral("02.01.2027 14:05")},
};

TEST_F(FileDialogTest, TheProgramsFileDialogIsQtsOwnInRussianWithRussianTimesAndSizes) {
  QFileDialog dialog(nullptr, QStringLiteral("Открыть"), Folder(), QStringLiteral("Платёжные документы (*.kyd)"));
  dialog.setViewMode(QFileDialog::Detail);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  const QList<QStringList> rows = Rows(dialog);
  ASSERT_EQ(rows.size(), 2);
  // The type of a document is the desktop's name of its MIME type, which it may not know.
  EXPECT_EQ(rows[0][1], kRussianRows[0][1]);
  EXPECT_EQ(rows[0][3], kRussianRows[0][3]);
  EXPECT_EQ(rows[1], kRussianRows[1]);
  EXPECT_EQ(English(VisibleTexts(dialog), kInternational), QStringList());
  EXPECT_TRUE(VisibleTexts(dialog).contains(QStringLiteral("Имя файла:")));
  // Times and sizes are shown whole.
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->header()->sectionSize(3), list->fontMetrics().horizontalAdvance(rows[0][3]));
  EXPECT_GT(list->header()->sectionSize(1), list->fontMetrics().horizontalAdvance(rows[0][1]));
  // ...and in view, without scrolling, also in a dialog as narrow as a small screen allows.
  dialog.hide();
  QFileDialog narrow(nullptr, QStringLiteral("Открыть"), Folder());
  narrow.setViewMode(QFileDialog::Detail);
  narrow.resize(480, 360);
  narrow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&narrow));
  auto* narrowList = narrow.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(narrowList, nullptr);
  const QHeaderView& header = *narrowList->header();
  EXPECT_TRUE(WaitFor([&] { return header.sectionPosition(3) + header.sectionSize(3) <= narrowList->viewport()->width(); }))
      << header.sectionPosition(3) + header.sectionSize(3) << " > " << narrowList->viewport()->width();
  EXPECT_GE(header.sectionSize(0), narrowList->viewport()->width() / 3);
}

TEST_F(FileDialogTest, AFileDialogQtOpensItselfIsInRussianToo) {
  QList<QStringList> rows;
  QStringList english;
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    dialog->setViewMode(QFileDialog::Detail);
    rows = Rows(*dialog);
    english = English(VisibleTexts(*dialog), kInternational);
    dialog->reject();
  });
  QFileDialog::getSaveFileName(nullptr, QStringLiteral("Сохранить"), Folder(), QStringLiteral("Все файлы (*)"));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0][3], QStringLiteral("02.01.2027 14:05"));
  EXPECT_EQ(rows[1], kRussianRows[1]);
  EXPECT_EQ(english, QStringList());
}

TEST(QtTexts, StandardButtonsOfAQuestionAreRussian) {
  const struct {
    QMessageBox::StandardButton button;
    const char* text;
  } cases[] = {
      {QMessageBox::Save, "Сохранить"}, {QMessageBox::Discard, "Не сохранять"}, {QMessageBox::Cancel, "Отмена"},
      {QMessageBox::Yes, "Да"},         {QMessageBox::No, "Нет"},            {QMessageBox::Close, "Закрыть"},
      {QMessageBox::Retry, "Повторить"}, {QMessageBox::Help, "Справка"},     {QMessageBox::Ok, "OK"},
  };
  QMessageBox box(QMessageBox::Question, Application::AppName(), QStringLiteral("Сохранить изменения?"));
  for (const auto& c : cases) box.addButton(c.button);
  for (const auto& c : cases) {
    ASSERT_NE(box.button(c.button), nullptr);
    EXPECT_EQ(box.button(c.button)->text().remove(QLatin1Char('&')), QString::fromUtf8(c.text));
  }
}

TEST(QtTexts, TheContextMenuOfALineEditIsRussian) {
  QLineEdit edit(QStringLiteral("Ромашка"));
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
  EXPECT_EQ(texts, (QStringList{"Отменить действие", "Повторить действие", "Вырезать", "Копировать", "Вставить",
                                "Удалить", "Выделить всё"}));
}

TEST(QtTexts, TheColourAndPrinterDialogsAreRussian) {
  QColorDialog colours;
  colours.show();
  EXPECT_FALSE(VisibleTexts(colours).isEmpty());
  // The field of a colour's HTML notation is named so in any language.
  EXPECT_EQ(English(VisibleTexts(colours), kInternational + QStringList{QStringLiteral("HTML:")}), QStringList());
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  QPrintDialog print(&printer);
  print.show();
  EXPECT_EQ(print.windowTitle(), QStringLiteral("Печать"));
  EXPECT_EQ(English(Captions(print), kInternational), QStringList());
  EXPECT_TRUE(Captions(print).contains(QStringLiteral("Название:")));
}

TEST(QtTexts, DatesInQtsWidgetsAreInTheRussianForm) {
  EXPECT_EQ(QLocale().name(), QStringLiteral("ru_RU"));
  EXPECT_EQ(QLocale().toString(QDate(2027, 1, 2), QStringLiteral("d MMM yyyy")), QStringLiteral("2 янв. 2027"));
  QDateEdit edit(QDate(2027, 1, 2));
  EXPECT_EQ(edit.text(), QStringLiteral("02.01.2027"));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TemporaryFolder folder;
  ScopedEnvironment config("XDG_CONFIG_HOME", (folder / "config").string());
  ScopedEnvironment data("XDG_DATA_HOME", (folder / "data").string());
  Application app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
