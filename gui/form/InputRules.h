#pragma once
// What an edit control lets a user put into it. The same rule serves typing, pasting,
// dropping and input methods, in single- and multi-line edits.

#include <QString>

#include <functional>
#include <optional>

struct InputRule {
  bool digitsOnly = false;
  int maxLength = 0;  // characters as the store counts them (a line break is CR LF); 0: no limit
};

// Receives the Russian message that says why an input was refused.
using RefusalReporter = std::function<void(const QString& message)>;

// Why `inserted` may not go into an edit governed by `rule`, or nullopt when it may.
// `resultLength` is the length the text would have afterwards, in store characters.
std::optional<QString> RefusalOfInsertion(QStringView inserted, const InputRule& rule,
                                          qsizetype resultLength = 0);

// The length of a widget text in store characters: each "\n" becomes CR LF.
qsizetype StoreLength(QStringView widgetText);
