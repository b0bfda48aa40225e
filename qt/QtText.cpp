#include "qt/QtText.h"

#include <QList>

#include "core/CodePage.h"

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char kUndefinedCp1251Byte = static_cast<char>(0x98);

}  // namespace

QString ToQString(std::string_view cp1251) {
  const std::string utf8 = Cp1251ToUtf8(cp1251);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> ToCp1251(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  const QList<uint> codePoints = text.toUcs4();
  for (const uint cp : codePoints) {
    if (cp == kReplacementCharacter) {
      out += kUndefinedCp1251Byte;
      continue;
    }
    const int byte = codepage_detail::CodePointToCp1251Byte(static_cast<char32_t>(cp));
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

std::optional<QString> FirstUnholdableCharacter(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t cp = text[i].unicode();
    qsizetype length = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
      length = 2;
    }
    if (!IsCp1251Representable(cp)) return text.mid(i, length).toString();
    i += length - 1;
  }
  return std::nullopt;
}

bool IsCp1251Holdable(QStringView text) { return !FirstUnholdableCharacter(text).has_value(); }

QString LineBreaksForWidget(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QString LineBreaksForStore(const QString& text) {
  QString out = LineBreaksForWidget(text);
  out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return out;
}

std::filesystem::path ToFilePath(const QString& text) { return std::filesystem::path(text.toStdString()); }

QString FromFilePath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

QString CountedText(std::uint64_t count, const PluralForms& noun) { return ToQString(CountedNoun(count, noun)); }

QString ShownSum(std::int64_t kopecks) { return ToQString(GroupedSum(kopecks)); }
