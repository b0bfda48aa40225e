// The floor under the window's start: a Qt Widgets hello world, a main window with two
// tabs, shown and left running until it is stopped.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QMainWindow window;
  auto* tabs = new QTabWidget(&window);
  tabs->addTab(new QLabel(QStringLiteral("Платежное поручение"), tabs), QStringLiteral("Поручение"));
  tabs->addTab(new QLabel(QStringLiteral("Платежное требование"), tabs), QStringLiteral("Требование"));
  window.setCentralWidget(tabs);
  window.setWindowTitle(QStringLiteral("hello"));
  window.resize(800, 600);
  window.show();
  return application.exec();
}
