#include "gui/form/InputRules.h"

#include "qt/QtText.h"

std::optional<QString> RefusalOfInsertion(QStringView inserted, const InputRule& rule,
                                          qsizetype resultLength) {
  if (const auto bad = FirstUnholdableCharacter(inserted))
    return QStringLiteral("Символ «%1» нельзя сохранить в документе").arg(*bad);
  if (rule.digitsOnly) {
    for (const QChar c : inserted)
      if (!c.isDigit() || c.unicode() > 0x7F)
        return QStringLiteral("В этом поле допускаются только цифры");
  }
  if (rule.maxLength > 0 && resultLength > rule.maxLength)
    return QStringLiteral("Поле вмещает не более %1").arg(CountedText(static_cast<std::uint64_t>(rule.maxLength), kCharactersAfterComparison));
  return std::nullopt;
}

qsizetype StoreLength(QStringView widgetText) { return widgetText.size() + widgetText.count(QLatin1Char('\n')); }
