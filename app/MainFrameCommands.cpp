#include "MainFrameCommands.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>

#include "CMainFrame.h"
#include "CVocWnd.h"
#include "CVyrDoc.h"
#include "CodePage.h"
#include "CZelFormView.h"

MainFrameCommands::MainFrameCommands(CMainFrame& frame) : QObject(&frame), frame_(frame) {
  QMenu* file = frame.menuBar()->addMenu(QStringLiteral("Файл"));
  QToolBar* bar = frame.addToolBar(QStringLiteral("Панель инструментов"));
  bar->setObjectName(QStringLiteral("MainToolBar"));
  auto add = [&](QMenu* menu, const QString& text, QKeySequence keys, auto handler) {
    QAction* action = menu->addAction(text);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  CVyrDoc& doc = frame.Document();
  add(file, QStringLiteral("Создать"), QKeySequence(Qt::CTRL | Qt::Key_N), [&doc] { doc.DoFileNew(); });
  add(file, QStringLiteral("Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O), [&doc] { doc.DoFileOpen(); });
  add(file, QStringLiteral("Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S), [&doc] { doc.DoFileSave(); });
  add(file, QStringLiteral("Сохранить как..."), QKeySequence(), [&doc] { doc.DoFileSaveAs(); });
  add(file, QStringLiteral("Печать..."), QKeySequence(Qt::CTRL | Qt::Key_P), [&frame] { frame.PrintActiveDocument(); });
  add(file, QStringLiteral("Настройка печати..."), QKeySequence(), [&frame] { frame.ChoosePrinter(); });
  add(file, QStringLiteral("Выход"), QKeySequence(Qt::CTRL | Qt::Key_E), [&frame] { frame.close(); });
  QMenu* view = frame.menuBar()->addMenu(QStringLiteral("Вид"));
  add(view, QStringLiteral("Панель Справочник"), QKeySequence(Qt::CTRL | Qt::Key_Q),
      [&frame] { frame.ToggleVocabularyPane(); });
  QMenu* service = frame.menuBar()->addMenu(QStringLiteral("Сервис"));
  add(service, QStringLiteral("Проверка документа"), QKeySequence(Qt::CTRL | Qt::Key_L),
      [&frame] { frame.CheckActiveDocument(); });
  QMenu* settings = frame.menuBar()->addMenu(QStringLiteral("Настройка"));
  QMenu* vocabularies = settings->addMenu(QStringLiteral("Справочники"));
  add(vocabularies, QStringLiteral("КБК"), QKeySequence(), [&frame] { frame.EditVocabulary("Код КБК"_w); });
  add(vocabularies, QStringLiteral("ОКАТО"), QKeySequence(), [&frame] { frame.EditVocabulary("Код ОКАТО"_w); });
  add(vocabularies, QStringLiteral("Статус"), QKeySequence(), [&frame] { frame.EditVocabulary("Статус"_w); });
  add(vocabularies, QStringLiteral("Основание нал. платежа"), QKeySequence(),
      [&frame] { frame.EditVocabulary("Основание платежа"_w); });
  add(vocabularies, QStringLiteral("Тип налогового платежа"), QKeySequence(),
      [&frame] { frame.EditVocabulary("Тип платежа"_w); });
  add(settings, QStringLiteral("Свойства"), QKeySequence(), [&frame] {
    if (CZelFormView* form = frame.GetActiveForm()) form->EditFormSettings();
  });
  QMenu* window = frame.menuBar()->addMenu(QStringLiteral("Окно"));
  add(window, QStringLiteral("Справочник"), QKeySequence(Qt::ALT | Qt::Key_Q), [&frame] { frame.SwitchPane(); });
  QAction* edit = new QAction(QStringLiteral("Редактирование словарей"), this);
  edit->setObjectName(QStringLiteral("32802"));
  connect(edit, &QAction::triggered, this, [&frame] { frame.EditShownVocabulary(); });
  bar->addAction(edit);
}

QAction* MainFrameCommands::Action(int commandId) const {
  return frame_.findChild<QAction*>(QString::number(commandId));
}

void MainFrameCommands::UpdateStates() {
  if (QAction* edit = Action(32802)) edit->setEnabled(frame_.VocabularyList() && frame_.VocabularyList()->GetVocabulary());
}
