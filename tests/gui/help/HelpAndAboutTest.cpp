#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <cstdlib>
#include <fstream>

#include "gui/help/AboutDialog.h"
#include "gui/desktop/CommandIcons.h"
#include "gui/form/DialogBuilder.h"
#include "gui/help/HelpViewer.h"
#include "tests/common/ModalDialogs.h"
#include "qt/QtText.h"
#include "tests/common/TempFolder.h"
#include "vocab/BankDirectory.h"

namespace {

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
  const QStringList pages = {"index", "forms",    "vocabularies", "check-print",
                             "files", "settings", "keys",         "command-line"};
  QString all;
  const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
  for (const QString& page : pages) {
    QFile file(QStringLiteral(":/help/%1.html").arg(page));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(page);
    const QString html = QString::fromUtf8(file.readAll());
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
