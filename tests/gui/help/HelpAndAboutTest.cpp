#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "gui/help/AboutDialog.h"
#include "gui/widgets/AppDialog.h"
#include "gui/desktop/CommandIcons.h"
#include "gui/form/DialogBuilder.h"
#include "gui/help/HelpViewer.h"
#include "gui/Application.h"
#include "gui/MainWindow.h"
#include "gui/MainWindowCommands.h"
#include "gui/CommandTable.h"
#include "gui/counterparties/CounterpartyPane.h"
#include "gui/form/FormView.h"
#include "gui/gallery/TemplatePane.h"
#include "gui/journal/JournalPane.h"
#include "gui/service/PaymentQrDialog.h"
#include "gui/vocab/BankPane.h"
#include "gui/vocab/VocabularyPane.h"
#include "tests/common/WaitFor.h"
#include "tests/gui/AppTestFolders.h"
#include "tests/common/ModalDialogs.h"
#include "qt/QtText.h"
#include "tests/common/TempFolder.h"
#include "vocab/BankDirectory.h"

namespace {

// The built-in help's pages by name ("index" for index.html), and one page's text.
QStringList HelpPages() {
  InitAppResources();
  QStringList pages;
  for (const QString& file : QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")}, QDir::Files))
    pages << file.chopped(5);
  return pages;
}

QString HelpPage(const QString& page) {
  QFile file(QStringLiteral(":/help/%1.html").arg(page));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString HelpText(QWidget* window) {
  const auto* browser = window ? window->findChild<QTextBrowser*>() : nullptr;
  return browser ? browser->toPlainText() : QString();
}

bool HasVisiblePixel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).alpha() > 0) return true;
  return false;
}

// Help; the built-in window and the context-help mode are gone after each test.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override { CloseHelp(); }  // a window another test left open
  void TearDown() override { CloseHelp(); }

  static void CloseHelp() {
    EndContextHelp();
    if (QWidget* window = BuiltInHelpWindow()) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TemporaryFolder folder_;
};

// The built-in help is the help: a help file in the folder the program was started from
// is not looked at.
TEST_F(HelpTest, TheBuiltInHelpIsShownWhateverLiesInTheCurrentFolder) {
  std::ofstream(folder_ / "vyr.chm") << "help";
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder_.Path());
  QMainWindow frame;
  frame.show();
  ShowHelp(&frame);
  std::filesystem::current_path(before);
  QWidget* window = BuiltInHelpWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->parentWidget(), nullptr) << "the help belongs to the desktop, not to the main window";
  const QString text = HelpText(window);
  EXPECT_TRUE(text.contains(QStringLiteral("Ctrl+L"))) << qPrintable(text.left(200));
  EXPECT_TRUE(text.contains(QStringLiteral("проверить документ")));
  EXPECT_TRUE(text.contains(QStringLiteral("платежного поручения")));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is taken back";
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(BuiltInHelpWindow(), nullptr) << "a closed help window is gone";
}

TEST_F(HelpTest, ASecondRequestRaisesTheSameWindow) {
  ShowHelp(nullptr);
  QWidget* first = BuiltInHelpWindow();
  ASSERT_NE(first, nullptr);
  first->showMinimized();
  ShowHelp(nullptr);
  EXPECT_EQ(BuiltInHelpWindow(), first);
  EXPECT_FALSE(first->isMinimized());
  int helpWindows = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->findChild<QTextBrowser*>()) ++helpWindows;
  EXPECT_EQ(helpWindows, 1);
}

// Every page the built-in help links to is compiled in, and the help names every key of
// the window.
TEST_F(HelpTest, TheHelpPagesLinkOnlyToPagesThatExistAndNameEveryKey) {
  ShowHelp(nullptr);
  ASSERT_NE(BuiltInHelpWindow(), nullptr);
  const QStringList pages = HelpPages();
  ASSERT_GE(pages.size(), 16);
  QString all;
  const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
  for (const QString& page : pages) {
    const QString html = HelpPage(page);
    ASSERT_FALSE(html.isEmpty()) << qPrintable(page);
    all += html;
    for (auto match = link.globalMatch(html); match.hasNext();) {
      const QString target = match.next().captured(1);
      EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + target))
          << qPrintable(page) << " -> " << qPrintable(target);
    }
  }
  for (const char* key :
       {"Ctrl+N",       "Ctrl+O", "Ctrl+S",      "Ctrl+P",  "Ctrl+L",       "Ctrl+U",  "Alt+Backspace", "Ctrl+X",
        "Shift+Delete", "Ctrl+C", "Ctrl+Insert", "Ctrl+V",  "Shift+Insert", "Ctrl+Q",  "Alt+Q",         "Alt+W",
        "Alt+Shift+W",  "F1",     "Shift+F1",    "--check", "--pdf",        "--copies"})
    EXPECT_TRUE(all.contains(QLatin1String(key))) << key;
}

// Every page is reached from the contents: the index links to each of them.
TEST_F(HelpTest, TheContentsListEveryPage) {
  const QString index = HelpPage(QStringLiteral("index"));
  for (const QString& page : HelpPages())
    if (page != QStringLiteral("index"))
      EXPECT_TRUE(index.contains(QStringLiteral("href=\"%1.html\"").arg(page))) << qPrintable(page);
  for (const char* page : {"journal", "counterparties", "templates", "statements", "payment-report", "bank-exchange",
                           "banks", "qr-code"})
    EXPECT_TRUE(HelpPages().contains(QLatin1String(page))) << page;
}

// Each command of the window's menus is named by a help page where it is found in the menus
// («Файл → Загрузить выписку...», its text without the access mark), and that page gives the
// keys the menu shows for it.
TEST_F(HelpTest, EveryMenuCommandIsNamedByAHelpPageWithItsKeys) {
  AppTestFolders folders;
  MainWindow frame(folders.places, folders.profile, folders.LoadBankDirectory(), folders.ReadSingleTaxPaymentRules());
  std::vector<std::pair<QString, QString>> pages;  // name, plain text
  for (const QString& page : HelpPages()) {
    QTextDocument document;
    document.setHtml(HelpPage(page));
    pages.emplace_back(page, document.toPlainText().replace(QChar::Nbsp, QLatin1Char(' ')));
  }
  int commands = 0;
  std::function<void(const QMenu&, const QString&)> walk = [&](const QMenu& menu, const QString& path) {
    for (QAction* action : menu.actions()) {
      if (action->isSeparator()) continue;
      const QString named = path + QStringLiteral(" → ") + action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
      if (action->menu() != nullptr) {
        walk(*action->menu(), named);
        continue;
      }
      ++commands;
      const QString key = action->shortcut().toString(QKeySequence::PortableText);
      bool found = false;
      for (const auto& [page, text] : pages)
        if (text.contains(named) && (key.isEmpty() || text.contains(key))) found = true;
      EXPECT_TRUE(found) << qPrintable(named) << (key.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + key + QLatin1Char(')')));
    }
  };
  for (QAction* top : frame.menuBar()->actions())
    if (top->menu() != nullptr) walk(*top->menu(), top->text().remove(QLatin1Char('&')));
  EXPECT_GE(commands, 45);
}

QString ShownPage() {
  const QWidget* window = BuiltInHelpWindow();
  const auto* browser = window ? window->findChild<QTextBrowser*>() : nullptr;
  return browser ? browser->source().fileName() : QString();
}

// F1 opens the page of the pane or the dialog the focus is in; in the form, the contents.
TEST_F(HelpTest, F1OpensThePageOfThePaneOrDialogInUse) {
  AppTestFolders folders;
  MainWindow frame(folders.places, folders.profile, folders.LoadBankDirectory(), folders.ReadSingleTaxPaymentRules());
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  const struct {
    QWidget* pane;
    const char* page;
  } cases[] = {
      {frame.findChild<JournalPane*>(), "journal"},
      {frame.findChild<CounterpartyPane*>(), "counterparties"},
      {frame.findChild<TemplatePane*>(), "templates"},
      {frame.findChild<BankPane*>(), "banks"},
      {frame.findChild<VocabularyPane*>(), "vocabularies"},
      {frame.GetActiveForm(), ""},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.pane, nullptr) << c.page;
    // A control deep in the pane, as the focus is.
    QList<QWidget*> inside = c.pane->findChildren<QWidget*>();
    QWidget* control = inside.isEmpty() ? c.pane : inside.back();
    EXPECT_EQ(HelpPageOf(control), QString::fromUtf8(c.page));
  }
  // The command itself, with the focus in the journal's search line.
  frame.Commands().Action(kJournalPaneCommand)->trigger();
  auto* search = frame.findChild<JournalPane*>()->findChild<QLineEdit*>();
  ASSERT_NE(search, nullptr);
  search->setFocus();
  ASSERT_TRUE(WaitFor([search] { return QApplication::focusWidget() == search; }));
  frame.Commands().Action(57670)->trigger();
  EXPECT_EQ(ShownPage(), QStringLiteral("journal.html"));
  // The contents command always shows the contents.
  frame.Commands().Action(57667)->trigger();
  EXPECT_EQ(ShownPage(), QStringLiteral("index.html"));

  // A dialog's own F1, which the window's key does not reach.
  PaymentQrDialog qr(FieldMap{});
  qr.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&qr));
  QTest::keyClick(&qr, Qt::Key_F1);
  EXPECT_EQ(ShownPage(), QStringLiteral("qr-code.html"));
}

// Shift+F1 and a click on a pane opens the pane's page.
TEST_F(HelpTest, AContextHelpClickOnAPaneOpensItsPage) {
  AppTestFolders folders;
  MainWindow frame(folders.places, folders.profile, folders.LoadBankDirectory(), folders.ReadSingleTaxPaymentRules());
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  auto* vocabulary = frame.findChild<VocabularyPane*>();
  ASSERT_NE(vocabulary, nullptr);
  ASSERT_TRUE(vocabulary->isVisible());
  BeginContextHelp(&frame);
  QTest::mouseClick(vocabulary->viewport(), Qt::LeftButton, {}, vocabulary->viewport()->rect().center());
  EXPECT_EQ(ShownPage(), QStringLiteral("vocabularies.html"));
}

// A frame with one button, counting the clicks that reach it.
class ContextHelpTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    button_ = new QPushButton(QStringLiteral("Кнопка"), &frame_);
    frame_.setCentralWidget(button_);
    QObject::connect(button_, &QPushButton::clicked, [this] { ++clicks_; });
    frame_.statusBar()->showMessage(QStringLiteral("Для получения справки нажмите F1"));
    frame_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame_));
  }

  void ExpectModeOff() {
    EXPECT_FALSE(InContextHelp());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(frame_.statusBar()->currentMessage(), QStringLiteral("Для получения справки нажмите F1"));
  }

  QMainWindow frame_;
  QPushButton* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(ContextHelpTest, TheNextClickIsSwallowedAndOpensHelp) {
  BeginContextHelp(&frame_);
  ASSERT_TRUE(InContextHelp());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
  EXPECT_EQ(frame_.statusBar()->currentMessage(), ContextHelpPrompt());
  QStatusTipEvent tip(QStringLiteral("Create a new document"));
  QApplication::sendEvent(button_, &tip);
  EXPECT_EQ(frame_.statusBar()->currentMessage(), ContextHelpPrompt()) << "the prompt stays over the bars";

  BeginContextHelp(&frame_);  // a second Shift+F1 changes nothing
  QTest::mouseClick(button_, Qt::LeftButton);
  EXPECT_EQ(clicks_, 0) << "the click that picks the object does not press it";
  QWidget* help = BuiltInHelpWindow();
  ASSERT_NE(help, nullptr);
  ExpectModeOff();

  help->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTest::mouseClick(button_, Qt::LeftButton);
  EXPECT_EQ(clicks_, 1) << "the click after the mode works as usual";
  EXPECT_EQ(BuiltInHelpWindow(), nullptr) << "and opens no help";
}

TEST_F(ContextHelpTest, EscapeEndsTheModeWithoutHelp) {
  int escapes = 0;
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &frame_);
  QObject::connect(shortcut, &QShortcut::activated, [&escapes] { ++escapes; });
  frame_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
  button_->setFocus();

  BeginContextHelp(&frame_);
  QTest::keyClick(button_, Qt::Key_Escape);
  ExpectModeOff();
  EXPECT_EQ(BuiltInHelpWindow(), nullptr);
  EXPECT_EQ(escapes, 0) << "the Escape belongs to the mode";

  QTest::mouseClick(button_, Qt::LeftButton);
  EXPECT_EQ(clicks_, 1);
  QTest::keyClick(button_, Qt::Key_Escape);
  EXPECT_EQ(escapes, 1);
}

TEST(ContextHelpMode, EndsWhenItsFrameIsDestroyed) {
  auto frame = std::make_unique<QMainWindow>();
  frame->show();
  BeginContextHelp(frame.get());
  ASSERT_TRUE(InContextHelp());
  frame.reset();
  EXPECT_FALSE(InContextHelp());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(AboutDialog, ShowsTheIconTheVersionTheDirectoryGivenAndADefaultOk) {
  const BankDirectory directory;  // none: no bank
  AboutDialog dialog(directory);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("О Программе"));
  QLabel* version = nullptr;
  QLabel* icon = nullptr;
  QLabel* summary = nullptr;
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("Справочник БИК: 0 записей")) summary = label;
    // The build's one version number, major and minor.
    if (label->text() == QStringLiteral("Ky Платежные Документы, версия %1").arg(QStringLiteral(VYR_TEST_VERSION))) version = label;
    if (!label->pixmap().isNull()) icon = label;
  }
  ASSERT_NE(version, nullptr);
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(summary, nullptr) << "the summary of the directory given";
  EXPECT_GE(icon->pixmap().width() / icon->pixmap().devicePixelRatio(), 32);
  EXPECT_TRUE(HasVisiblePixel(icon->pixmap().toImage()));
  const auto buttons = dialog.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0]->text(), QStringLiteral("OK"));
  EXPECT_TRUE(buttons[0]->isDefault());
  for (QWidget* control : dialog.findChildren<QWidget*>()) {
    EXPECT_TRUE(TextFitsControl(control)) << qPrintable(control->objectName());
    EXPECT_TRUE(dialog.rect().contains(control->geometry())) << "nothing reaches outside the dialog";
  }
}

TEST(AboutDialog, EnterAndEscapeCloseIt) {
  struct Case {
    Qt::Key key;
    int result;
  };
  for (const Case& c : {Case{Qt::Key_Return, QDialog::Accepted}, Case{Qt::Key_Escape, QDialog::Rejected}}) {
    const BankDirectory directory;
    AboutDialog dialog(directory);
    OnNextModal<AboutDialog>([key = c.key](AboutDialog* shown) { QTest::keyClick(shown, key); });
    EXPECT_EQ(dialog.exec(), c.result) << c.key;
  }
}

// No icon theme at all, as on a bare X server or the offscreen platform; a theme of the
// test's own when it asks for one.
class IconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QIcon::setThemeSearchPaths({});
    QIcon::setFallbackSearchPaths({});
    QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
    QIcon::setThemeName(QString());
  }
  void TearDown() override {
    QIcon::setThemeName(themeName_);
    QIcon::setFallbackThemeName(fallbackTheme_);
    QIcon::setFallbackSearchPaths(fallbackPaths_);
    QIcon::setThemeSearchPaths(searchPaths_);
  }

  const QString themeName_ = QIcon::themeName();
  const QString fallbackTheme_ = QIcon::fallbackThemeName();
  const QStringList searchPaths_ = QIcon::themeSearchPaths();
  const QStringList fallbackPaths_ = QIcon::fallbackSearchPaths();
  TemporaryFolder folder_;
};

constexpr const char* kToolbarIconNames[] = {
    "document-new",   "document-open",       "document-save",          "edit-cut",    "edit-copy",
    "edit-paste",     "document-print",      "document-properties",    "accessories-dictionary",
    "go-previous",    "go-next",             "accessories-text-editor", "help-contents", "help-about",
};

TEST_F(IconTest, EveryToolbarIconShowsWithoutATheme) {
  for (const char* name : kToolbarIconNames) {
    const QIcon icon = CommandIcon(name);
    ASSERT_FALSE(icon.isNull()) << name;
    const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage();
    EXPECT_EQ(image.size(), QSize(16, 16)) << name;
    EXPECT_TRUE(HasVisiblePixel(image)) << name;
  }
  EXPECT_TRUE(CommandIcon("no-such-icon").isNull());
}

TEST_F(IconTest, TheDesktopThemeComesFirst) {
  const auto theme = folder_.Path() / "test-theme";
  std::filesystem::create_directories(theme / "16x16" / "actions");
  std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=test-theme\nDirectories=16x16/actions\n\n"
                                          "[16x16/actions]\nSize=16\nType=Fixed\n";
  QImage magenta(16, 16, QImage::Format_ARGB32);
  magenta.fill(Qt::magenta);
  ASSERT_TRUE(magenta.save(FromFilePath(theme / "16x16" / "actions" / "document-new.png")));
  QIcon::setThemeSearchPaths({FromFilePath(folder_.Path())});
  QIcon::setThemeName(QStringLiteral("test-theme"));

  EXPECT_EQ(CommandIcon("document-new").pixmap(QSize(16, 16), 1.0).toImage().pixelColor(8, 8), QColor(Qt::magenta));
  const QImage cut = CommandIcon("edit-cut").pixmap(QSize(16, 16), 1.0).toImage();
  EXPECT_TRUE(HasVisiblePixel(cut)) << "a name the theme lacks falls back to the shipped icon";
}

// The icons are looked up once per theme: wherever Qt would find the theme's picture, it is
// shown; a theme set later is seen; a name no theme has takes the shipped picture.
TEST_F(IconTest, TheThemesPictureIsFoundWhereverQtLooksForIt) {
  struct Case {
    const char* where;
    std::filesystem::path folder;  // below the case's own search path
    bool fromTheme;
    bool cached = false;  // the theme keeps the desktop tool's cache of its pictures
  };
  const Case cases[] = {
      {"in the theme", "themes/test-theme/16x16/actions", true},
      {"in the theme, which keeps a cache", "themes/test-theme/16x16/actions", true, true},
      {"in the theme it inherits from", "themes/parent-theme/16x16/actions", true},
      {"in a fallback folder", "pixmaps", true},
      {"in no theme", "elsewhere", false},
      {"in no theme, the theme keeping a cache", "elsewhere", false, true},
  };
  int number = 0;
  for (const Case& c : cases) {
    const auto root = folder_.Path() / std::to_string(++number);
    for (const char* theme : {"test-theme", "parent-theme"}) {
      const auto folder = root / "themes" / theme / "16x16" / "actions";
      std::filesystem::create_directories(folder);
      std::ofstream(root / "themes" / theme / "index.theme")
          << "[Icon Theme]\nName=" << theme << "\n"
          << (std::string(theme) == "test-theme" ? "Inherits=parent-theme\n" : "")
          << "Directories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n";
    }
    std::filesystem::create_directories(root / c.folder);
    QImage magenta(16, 16, QImage::Format_ARGB32);
    magenta.fill(Qt::magenta);
    ASSERT_TRUE(magenta.save(FromFilePath(root / c.folder / "document-new.png")));
    const std::string cache = "gtk-update-icon-cache -q -f '" + (root / "themes" / "test-theme").string() + "'";
    if (c.cached) ASSERT_EQ(std::system(cache.c_str()), 0) << "gtk-update-icon-cache (package gtk-update-icon-cache)";
    QIcon::setThemeName(QString());
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeSearchPaths({FromFilePath(root / "themes")});
    EXPECT_NE(CommandIcon("document-new").pixmap(QSize(16, 16), 1.0).toImage().pixelColor(8, 8), QColor(Qt::magenta))
        << c.where << ": no theme is set yet";
    QIcon::setFallbackSearchPaths({FromFilePath(root / "pixmaps")});
    QIcon::setThemeName(QStringLiteral("test-theme"));
    const QImage shown = CommandIcon("document-new").pixmap(QSize(16, 16), 1.0).toImage();
    EXPECT_EQ(shown.pixelColor(8, 8) == QColor(Qt::magenta), c.fromTheme) << c.where;
    EXPECT_TRUE(HasVisiblePixel(shown)) << c.where;
  }
}

TEST_F(IconTest, TheProgramIconHasItsSizesAndItsPictureForTheDesktop) {
  const QIcon icon = ProgramIcon();
  for (int size : {16, 32, 48}) {
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    EXPECT_TRUE(HasVisiblePixel(icon.pixmap(QSize(size, size), 1.0).toImage())) << size;
  }
  const std::optional<std::string> picture = ProgramIconPicture();
  ASSERT_TRUE(picture);
  const QImage written = QImage::fromData(QByteArray::fromStdString(*picture), "PNG");
  EXPECT_GE(written.width(), 48);
  EXPECT_TRUE(HasVisiblePixel(written));
}

}  // namespace
