#pragma once
// The contents of a document outside its form: field code -> Windows-1251 value,
// in ascending byte order of the code, plus the small types that travel with it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// std::string compares through char_traits<char>, i.e. as unsigned bytes: "NDS" < "NDS_PR".
using FieldMap = std::map<std::string, std::string, std::less<>>;

// A code absent from the map reads as the empty text.
const std::string& FieldValue(const FieldMap& map, std::string_view code);

// Copies every entry of `from` into `into`, replacing values of equal codes; other
// entries of `into` stay. This is the merge of both GetFieldMap and SetFieldMap.
void MergeFieldMap(FieldMap& into, const FieldMap& from);

enum class FieldKind : int {
  Text = 0,
  Date = 1,
  Choice = 2,
  Amount = 3,
  Flag = 4,
  PackedDate = 5,
  Mark = 6,
};

// Bits of FieldDescriptor::flags.
enum FieldFlag : std::uint8_t {
  kFieldNotShown = 1 << 0,     // never written into its controls
  kFieldStoresPart = 1 << 1,   // the store keeps partStart/partLength of the control's text
};

struct FieldDescriptor {
  static constexpr std::size_t kMaxCodeLength = 255;
  static constexpr std::size_t kMaxCaptionLength = 63;
  static constexpr std::size_t kMaxVocabularyLength = 63;

  std::string code;            // key in the field map, e.g. PLAT_INN
  int control = 0;             // first control of the dialog template
  std::string caption;         // human name, column name of requisite records (1251)
  FieldKind kind = FieldKind::Text;
  int secondControl = 0;       // month list of a date, kopecks of an amount
  int thirdControl = 0;        // year of a date
  int fourthControl = 0;
  std::string vocabulary;      // vocabulary shown while the field has the focus (1251)
  std::uint8_t flags = 0;
  int partStart = 0;
  int partLength = 0;
};

// A form registers at most this many fields.
inline constexpr std::size_t kMaxRegisteredFields = 256;

// Vocabulary name ("0401060##Плательщик") -> record (field caption -> value).
using RequisiteRecord = std::map<std::string, std::string, std::less<>>;
using RequisiteRecords = std::map<std::string, RequisiteRecord, std::less<>>;

// Check messages in the order the checks appended them (1251 texts).
using ErrorList = std::vector<std::string>;
