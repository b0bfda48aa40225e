#include "forms/FieldControls.h"

#include <cctype>

#include "core/CodePage.h"

namespace {

std::string_view Cut(std::string_view text, std::size_t limit) { return text.substr(0, limit); }

}  // namespace

bool ReadsAsZero(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    if (text[pos] != '0') return false;
  return true;
}

std::string TextTooLongForControls(std::span<const FieldDescriptor> fields, const FieldMap& values) {
  for (const FieldDescriptor& field : fields) {
    if (field.kind != FieldKind::Text || (field.flags & kFieldStoresPart)) continue;
    const std::string_view value = FieldValue(values, field.code);
    if (value.size() <= kTextReadLimit) continue;
    return std::string("Поле «"_w) + field.caption + std::string("» длиннее, чем вмещает форма: "_w) +
           std::to_string(value.size()) + std::string(" знаков при наибольших "_w) + std::to_string(kTextReadLimit) +
           std::string(". Документ не открыт в окне, чтобы не сохранить его укороченным."_w);
  }
  return {};
}

std::string TextFromControl(const FieldDescriptor& field, std::string_view controlText) {
  std::string_view text = Cut(controlText, kTextReadLimit);
  if (field.flags & kFieldStoresPart) {
    const auto start = static_cast<std::size_t>(field.partStart < 0 ? 0 : field.partStart);
    const auto length = static_cast<std::size_t>(field.partLength < 0 ? 0 : field.partLength);
    if (start >= text.size()) return {};
    text = text.substr(start, length);
  }
  return std::string(text);
}

std::string ChoiceFromControl(std::string_view selectedItem) {
  return std::string(Cut(selectedItem, kTextReadLimit));
}

std::optional<std::size_t> MatchChoiceItem(std::span<const std::string> items, std::string_view value) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (Cp1251EqualsNoCase(items[i], value)) return i;
  return std::nullopt;
}

std::string AmountFromControls(std::string_view rubles, std::string_view kopecks) {
  rubles = Cut(rubles, kAmountPartReadLimit);
  kopecks = Cut(kopecks, kAmountPartReadLimit);
  const bool rublesZero = ReadsAsZero(rubles);
  const bool kopecksZero = ReadsAsZero(kopecks);
  if (rublesZero && kopecksZero) return {};
  std::string value(rubles);
  value += '-';
  value += kopecksZero ? std::string_view("00") : kopecks;
  return value;
}

AmountControlTexts AmountToControls(std::string_view value) {
  const auto dash = value.find('-');
  if (dash == std::string_view::npos) return {std::string(value), {}};
  return {std::string(value.substr(0, dash)), std::string(value.substr(dash + 1))};
}

std::string DateFromControls(std::string_view day, std::string_view month, std::string_view year,
                             bool packed) {
  const DateParts parts{std::string(Cut(day, kDayReadLimit)), std::string(Cut(month, kMonthReadLimit)),
                        std::string(Cut(year, kYearReadLimit))};
  std::string text;
  if (!DatePartsToText(parts, packed, text)) return {};
  return text;
}

std::optional<DateParts> DateToControls(std::string_view value, bool packed) {
  DateParts parts;
  if (!DateTextToParts(value, packed, parts)) return std::nullopt;
  // The day control shows the day as it is printed and stored, in two digits, whoever
  // wrote the date ("5.3.2003" of an older file shows 05).
  if (parts.day.size() == 1 && !parts.month.empty() && parts.day[0] >= '1' && parts.day[0] <= '9')
    parts.day.insert(parts.day.begin(), '0');
  return parts;
}

std::string FlagFromCheck(bool ticked) { return ticked ? "1" : "0"; }

bool FlagTicked(std::string_view value) { return value == "1"; }

std::string MarkFromCheck(bool ticked) { return ticked ? "X" : ""; }

bool MarkTicked(std::string_view value) { return value == "X" || value == "1" || value == "Х"_w; }

FieldMap ThroughControls(std::span<const FieldDescriptor> fields, const FieldMap& values) {
  FieldMap result = values;
  for (const FieldDescriptor& field : fields) {
    const auto found = values.find(field.code);
    if (found == values.end() || (field.flags & kFieldNotShown)) continue;
    const std::string& value = found->second;
    switch (field.kind) {
      case FieldKind::Text:
        result.insert_or_assign(field.code, TextFromControl(field, value));
        break;
      case FieldKind::Amount: {
        const AmountControlTexts parts = AmountToControls(value);
        result.insert_or_assign(field.code, AmountFromControls(parts.rubles, parts.kopecks));
        break;
      }
      case FieldKind::Date:
      case FieldKind::PackedDate: {
        const bool packed = field.kind == FieldKind::PackedDate;
        // A value the controls cannot show leaves them empty in a new window.
        const auto parts = DateToControls(value, packed);
        result.insert_or_assign(field.code, parts ? DateFromControls(parts->day, parts->month, parts->year, packed)
                                                  : std::string());
        break;
      }
      case FieldKind::Choice:
      case FieldKind::Flag:
      case FieldKind::Mark:
        break;
    }
  }
  // Fields that share their controls read back what the last of them wrote there.
  for (std::size_t i = 0; i < fields.size(); ++i)
    for (std::size_t j = i + 1; j < fields.size(); ++j)
      if (fields[j].control == fields[i].control && fields[j].kind == fields[i].kind && values.count(fields[j].code))
        result.insert_or_assign(fields[i].code, result[fields[j].code]);
  return result;
}
