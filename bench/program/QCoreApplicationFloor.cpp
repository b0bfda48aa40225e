// The floor of a headless command: a process that starts Qt Core's application object and ends.
#include <QCoreApplication>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  return 0;
}
