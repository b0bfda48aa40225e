#pragma once
// Modal dialogs in widget tests: the test arms a reaction before the action that opens
// the dialog, because exec() does not return until somebody closes it.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` on the next modal widget of type T as soon as it is on screen. The watch
// it returns may be deleted to disarm it when no such dialog is to come.
template <typename T>
QTimer* OnNextModal(std::function<void(T*)> act) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(dialog);
    }
  });
  timer->start();
  return timer;
}
