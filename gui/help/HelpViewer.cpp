#include "gui/help/HelpViewer.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>
#include <QVBoxLayout>

#include <system_error>

#include "gui/widgets/AppDialog.h"
#include "gui/desktop/CommandIcons.h"
#include "gui/CommandTable.h"
#include "gui/Application.h"
#include "qt/QtText.h"


namespace {

const QUrl kHelpStartPage(QStringLiteral("qrc:/help/index.html"));
constexpr const char* kHelpPageProperty = "vyrHelpPage";

QUrl HelpPageUrl(const QString& page) {
  return page.isEmpty() ? kHelpStartPage : QUrl(QStringLiteral("qrc:/help/%1.html").arg(page));
}

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The built-in help: the pages of resources/help in a browser with contents, back and
// forward. It belongs to no window, and closing the main window still ends the program.
class HelpWindow : public QWidget {
 public:
  HelpWindow() : QWidget(nullptr, Qt::Window) {
    InitAppResources();
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Справка — ") + Application::AppName());
    setWindowIcon(ProgramIcon());

    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    auto* contents = new QPushButton(CommandIcon("help-contents"), QStringLiteral("Содержание"), this);
    auto* back = new QPushButton(CommandIcon("go-previous"), QStringLiteral("Назад"), this);
    auto* forward = new QPushButton(CommandIcon("go-next"), QStringLiteral("Вперед"), this);
    for (QPushButton* button : {contents, back, forward}) {
      button->setAutoDefault(false);
      button->setFocusPolicy(Qt::TabFocus);
    }
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    new QShortcut(QKeySequence::Back, this, [this] { browser_->backward(); });
    new QShortcut(QKeySequence::Forward, this, [this] { browser_->forward(); });
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    browser_->setSource(kHelpStartPage);
    browser_->setFocus();
    resize(760, 640);
  }

  void ShowPage(const QString& page) {
    const QUrl url = HelpPageUrl(page);
    if (browser_->source() != url) browser_->setSource(url);
  }

 private:
  QTextBrowser* browser_ = nullptr;
};

QPointer<HelpWindow>& OpenHelpWindow() {
  static QPointer<HelpWindow> window;
  return window;
}

void ShowBuiltInHelp(QWidget* parent, const QString& page) {
  QPointer<HelpWindow>& window = OpenHelpWindow();
  if (!window) {
    window = new HelpWindow;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [open = window] { delete open.data(); });
    const QWidget* over = parent ? parent->window() : nullptr;
    const QRect area = over ? over->geometry() : window->screen()->availableGeometry();
    window->move(area.center() - window->rect().center());
  }
  window->ShowPage(page);
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

// The context-help mode of one frame. While active it owns the override cursor and the
// frame's status text; the click that ends it is swallowed, its release too, so that the
// clicked control does nothing.
class ContextHelpMode : public QObject {
 public:
  explicit ContextHelpMode(QMainWindow* frame) : QObject(frame), frame_(frame) {
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    bar_ = frame->statusBar();
    previousMessage_ = bar_->currentMessage();
    bar_->showMessage(ContextHelpPrompt());
    qApp->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { Finish(); });
  }
  ~ContextHelpMode() override { Leave(); }

  bool Active() const { return state_ == State::Active; }

  // Pointer and status text back as they were; nothing more is swallowed.
  void Finish() {
    Leave();
    state_ = State::Done;
    deleteLater();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (state_) {
      case State::Active:
        return FilterActive(watched, event);
      case State::AwaitingRelease:
        if (event->type() == QEvent::MouseButtonRelease) {
          Finish();
          return true;
        }
        if (event->type() == QEvent::MouseButtonPress) Finish();
        return false;
      case State::Done:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  enum class State { Active, AwaitingRelease, Done };

  bool FilterActive(QObject* watched, QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        Leave();
        state_ = State::AwaitingRelease;
        // The click reaches the window first, then the widget under it.
        const QWidget* clicked = qobject_cast<const QWidget*>(watched);
        if (clicked == nullptr)
          clicked = QApplication::widgetAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        ShowHelp(frame_, HelpPageOf(clicked));
        return true;
      }
      case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        event->accept();  // no shortcut takes the Escape that ends the mode
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        Finish();
        return true;
      case QEvent::StatusTip:  // the prompt stays while the pointer moves over the bars
      case QEvent::ContextMenu:
        return true;
      default:
        return false;
    }
  }

  void Leave() {
    if (state_ != State::Active) return;
    state_ = State::Done;
    QApplication::restoreOverrideCursor();
    if (!bar_) return;
    if (previousMessage_.isEmpty())
      bar_->clearMessage();
    else
      bar_->showMessage(previousMessage_);
  }

  QPointer<QMainWindow> frame_;
  QPointer<QStatusBar> bar_;
  QString previousMessage_;
  State state_ = State::Active;
};

QPointer<ContextHelpMode>& CurrentMode() {
  static QPointer<ContextHelpMode> mode;
  return mode;
}

}  // namespace

void ShowHelp(QWidget* parent, const QString& page) {
  EndContextHelp();
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  const WaitCursor wait;
  ShowBuiltInHelp(parent, page);
}

QString HelpPageOf(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget())
    if (const QVariant page = widget->property(kHelpPageProperty); page.isValid()) return page.toString();
  return QString();
}

void SetHelpPage(QWidget& widget, const char* page) {
  widget.setProperty(kHelpPageProperty, QString::fromUtf8(page));
  if (qobject_cast<QDialog*>(&widget) == nullptr) return;
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &widget);
  QObject::connect(key, &QShortcut::activated, &widget, [&widget] { ShowHelp(&widget, HelpPageOf(&widget)); });
}

QWidget* BuiltInHelpWindow() { return OpenHelpWindow().data(); }

QString ContextHelpPrompt() { return QString::fromUtf8(kContextHelpPrompt); }

void BeginContextHelp(QMainWindow* frame) {
  if (!frame || InContextHelp()) return;
  if (CurrentMode()) CurrentMode()->Finish();
  CurrentMode() = new ContextHelpMode(frame);
}

bool InContextHelp() { return CurrentMode() && CurrentMode()->Active(); }

void EndContextHelp() {
  if (InContextHelp()) CurrentMode()->Finish();
}

