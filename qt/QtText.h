#pragma once
// The widget boundary for texts: the program keeps Windows-1251 bytes, widgets hold
// QString. Every conversion between the two goes through these functions.

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/CountsAndSums.h"

// Windows-1251 bytes to a QString. The undefined byte 0x98 shows as U+FFFD.
QString ToQString(std::string_view cp1251);

// A QString back to Windows-1251; nullopt when it holds a character the code page lacks.
// U+FFFD goes back to 0x98, so a text read from a file returns byte for byte.
std::optional<std::string> ToCp1251(const QString& text);

// The first character of `text` that Windows-1251 cannot hold (a surrogate pair counts
// as one character), or nullopt when the whole text can be kept.
std::optional<QString> FirstUnholdableCharacter(QStringView text);
bool IsCp1251Holdable(QStringView text);

// Line breaks: the program's texts use CR LF, multi-line widgets use "\n".
QString LineBreaksForWidget(QString text);       // CR LF and lone CR -> "\n"
QString LineBreaksForStore(const QString& text);  // "\n" -> CR LF

// File names on Linux are UTF-8: a path typed or chosen in a widget, for std::filesystem.
std::filesystem::path ToFilePath(const QString& text);
// And back: a path (UTF-8 on disk) for showing it in a widget.
QString FromFilePath(const std::filesystem::path& path);

// A count and its noun for a widget: "4 копии" (CountedNoun).
QString CountedText(std::uint64_t count, const PluralForms& noun);
// A sum of kopecks for a widget: "12 345,67" (GroupedSum), the one form every screen shows.
QString ShownSum(std::int64_t kopecks);
