#pragma once
// Access keys that work in either keyboard layout: an access letter (the underlined «Ф» of
// «&Файл», «С» of «&Сохранить») also answers to the letter on the same key of the other
// layout (Alt+A with the Latin layout on), in the menu bar, in an open menu, on buttons, on
// the captions of fields and on tabs. A key already bound as it is typed keeps its command:
// only a key press no shortcut took reaches this. An Alt+letter that is no access key in
// either layout types nothing into a field.

#include <QObject>

class QApplication;

class AccessKeysInBothLayouts : public QObject {
  Q_OBJECT
 public:
  // Watches the key presses of every window of the application; once per application.
  static void InstallOn(QApplication& application);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit AccessKeysInBothLayouts(QObject* parent);
};
