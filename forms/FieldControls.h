#pragma once
// How a field's value travels between the form's store and its controls (both
// directions of UpdateFields), as pure text functions. The view reads and writes the
// widgets; everything decided about the texts is here. Windows-1251 texts.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/DatesAndPeriods.h"
#include "core/FieldMap.h"

// Longest texts read from the controls.
inline constexpr std::size_t kTextReadLimit = 1022;       // Text and Choice
inline constexpr std::size_t kAmountPartReadLimit = 62;   // rubles, kopecks
inline constexpr std::size_t kDayReadLimit = 6;
inline constexpr std::size_t kMonthReadLimit = 14;
inline constexpr std::size_t kYearReadLimit = 6;

// The first text field whose value its control cannot hold whole (longer than
// kTextReadLimit), as the user is told; empty when every text fits. The window takes no such
// values into the form, so that a document is never saved shortened.
std::string TextTooLongForControls(std::span<const FieldDescriptor> fields, const FieldMap& values);

// Text: the control's text cut to the limit; with kFieldStoresPart only that part.
std::string TextFromControl(const FieldDescriptor& field, std::string_view controlText);
// Choice: the selected item's text cut to the limit (empty when nothing is selected).
std::string ChoiceFromControl(std::string_view selectedItem);
// Choice into the list: index of the first item equal to the value regardless of
// letter case; nullopt means no selection.
std::optional<std::size_t> MatchChoiceItem(std::span<const std::string> items, std::string_view value);

// Amount: "rubles-kopecks"; kopecks reading 0 become "00"; empty when both read 0.
std::string AmountFromControls(std::string_view rubles, std::string_view kopecks);
struct AmountControlTexts {
  std::string rubles;
  std::string kopecks;
  bool operator==(const AmountControlTexts&) const = default;
};
// Amount into the controls: split at the first "-"; without one the kopecks are empty.
AmountControlTexts AmountToControls(std::string_view value);

// Date / PackedDate: the three control texts to the stored text; empty when they
// cannot be converted.
std::string DateFromControls(std::string_view day, std::string_view month, std::string_view year,
                             bool packed);
// Date into the controls: nullopt when the value cannot be converted (the controls
// then keep what they show). The month goes to the list through MatchChoiceItem.
std::optional<DateParts> DateToControls(std::string_view value, bool packed);

// Flag: "1" / "0"; ticked on load only for "1".
std::string FlagFromCheck(bool ticked);
bool FlagTicked(std::string_view value);
// Mark: "X" / empty; ticked on load for "X", "1" or the Cyrillic "Х".
std::string MarkFromCheck(bool ticked);
bool MarkTicked(std::string_view value);

// True when a text reads as the number 0 (leading digits only; empty and
// non-numeric texts read as 0).
bool ReadsAsZero(std::string_view text);

// The values as they come back from the form's controls after being written into them
// (opening a document, then UpdateFields(true)): dates in DD.MM.YYYY, amounts with their
// kopecks, texts cut to the read limit. Choice values and entries of no field stay.
FieldMap ThroughControls(std::span<const FieldDescriptor> fields, const FieldMap& values);
