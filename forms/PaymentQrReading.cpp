#include "forms/PaymentQrReading.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/CodePage.h"
#include "core/Koi8rText.h"

namespace {

constexpr std::array<std::string_view, 5> kRequired = {"Name", "PersonalAcc", "BankName", "BIC", "CorrespAcc"};
// «Поле Sum платежной строки неверно: «…»».
constexpr std::string_view kFieldWord = "Поле "_w;
constexpr std::string_view kFieldIsWrong = " платежной строки неверно: "_w;

constexpr std::array<std::string_view, 5> kRequiredNames = {"Наименование получателя"_w, "Счет получателя"_w,
                                                            "Банк получателя"_w, "БИК"_w,
                                                            "Корр. счет банка получателя"_w};

// The standard's additional and other additional keys.
constexpr std::array<std::string_view, 45> kOptional = {
    "Sum",          "Purpose",     "PayeeINN",   "PayerINN",    "DrawerStatus", "KPP",         "CBC",
    "OKTMO",        "PaytReason",  "TaxPeriod",  "DocNo",       "DocDate",      "TaxPaytKind", "LastName",
    "FirstName",    "MiddleName",  "PayerAddress", "PersonalAccount", "DocIdx", "PensAcc",     "Contract",
    "PersAcc",      "Flat",        "Phone",      "PayerIdType", "PayerIdNum",   "ChildFio",    "BirthDate",
    "PaymTerm",     "PaymPeriod",  "Category",   "ServiceName", "CounterId",    "CounterVal",  "QuittId",
    "QuittDate",    "InstNum",     "ClassNum",   "SpecFio",     "AddAmount",    "RuleId",      "ExecId",
    "RegType",      "UIN",         "TechCode",
};

// Keys whose values are digits only, and how many (0: any number up to 18).
struct DigitKey {
  std::string_view key;
  std::size_t lengths[2];
};
constexpr DigitKey kDigitKeys[] = {
    {"PersonalAcc", {20, 20}}, {"BIC", {9, 9}}, {"CorrespAcc", {20, 20}}, {"Sum", {0, 0}},
    {"PayeeINN", {10, 12}},    {"PayerINN", {10, 12}}, {"KPP", {9, 9}},
};

const DigitKey* FindDigitKey(std::string_view key) {
  for (const DigitKey& digitKey : kDigitKeys)
    if (digitKey.key == key) return &digitKey;
  return nullptr;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::string_view KnownKey(std::string_view key) {
  for (const std::string_view known : kRequired)
    if (SameKey(known, key)) return known;
  for (const std::string_view known : kOptional)
    if (SameKey(known, key)) return known;
  return {};
}

// UTF-8 to Windows-1251, a sign the code page lacks (or a broken sequence) becoming '?'.
std::string Utf8Text(std::string_view text, std::size_t& lost) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = codepage_detail::DecodeUtf8(text, pos);
    const int byte = cp == 0xFFFD ? -1 : codepage_detail::CodePointToCp1251Byte(cp);
    if (byte < 0) ++lost;
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string Quoted(std::string_view text) { return std::string("«"_w) + ShortenedForMessage(text, 40) + std::string("»"_w); }

}  // namespace

const std::string& PaymentQrReading::Value(std::string_view key) const {
  static const std::string kEmpty;
  const auto found = values.find(key);
  return found == values.end() ? kEmpty : found->second;
}

const std::vector<std::string_view>& PaymentQrKeys() {
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> all(kRequired.begin(), kRequired.end());
    all.insert(all.end(), kOptional.begin(), kOptional.end());
    return all;
  }();
  return keys;
}

PaymentQrReading ReadPaymentQrString(std::string_view bytes) {
  PaymentQrReading reading;
  // A file or a scanner adds line ends, blanks or NULs after the last field.
  std::size_t end = bytes.size();
  while (end > 0 && (static_cast<unsigned char>(bytes[end - 1]) <= ' ')) --end;
  if (end < bytes.size()) reading.notes.push_back(std::string("После последнего поля отброшены пробелы и концы строк"_w));
  bytes = bytes.substr(0, end);
  // A UTF-8 byte order mark before the string.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

  if (bytes.size() < 8 || bytes.substr(0, 6) != "ST0001") {
    reading.fault = std::string("Это не платежная строка: она не начинается с «ST0001»"_w);
    return reading;
  }
  switch (bytes[6]) {
    case '1': reading.codePage = QrCodePage::Windows1251; break;
    case '2': reading.codePage = QrCodePage::Utf8; break;
    case '3': reading.codePage = QrCodePage::Koi8r; break;
    default:
      reading.fault = std::string("Неизвестная кодировка платежной строки: признак "_w) + Quoted(bytes.substr(6, 1)) +
                      std::string(" (ожидается 1, 2 или 3)"_w);
      return reading;
  }
  reading.separator = bytes[7];
  if (static_cast<unsigned char>(reading.separator) >= 0x80 || std::isalnum(static_cast<unsigned char>(reading.separator)) ||
      reading.separator == '=') {
    reading.fault = std::string("Недопустимый разделитель полей платежной строки: "_w) + Quoted(bytes.substr(7, 1));
    return reading;
  }

  std::size_t lost = 0;
  const auto decode = [&](std::string_view text) {
    switch (reading.codePage) {
      case QrCodePage::Utf8: return Utf8Text(text, lost);
      case QrCodePage::Koi8r: return Koi8rToCp1251(text, &lost);
      case QrCodePage::Windows1251: break;
    }
    return std::string(text);
  };

  std::string lastKey;
  std::size_t pos = 8;
  while (pos <= bytes.size()) {
    std::size_t next = bytes.find(reading.separator, pos);
    if (next == std::string_view::npos) next = bytes.size();
    const std::string_view piece = bytes.substr(pos, next - pos);
    pos = next + 1;
    if (piece.find_first_not_of(' ') == std::string_view::npos) continue;
    const std::size_t equals = piece.find('=');
    if (equals == std::string_view::npos || equals == 0) {
      reading.notes.push_back(std::string("Пропущена часть без ключа: "_w) + Quoted(decode(piece)));
      continue;
    }
    const std::string key = decode(piece.substr(0, equals));
    std::string value = decode(piece.substr(equals + 1));
    const std::string_view known = KnownKey(key);
    if (known.empty()) {
      reading.unknown.emplace_back(key, std::move(value));
      lastKey.clear();
      continue;
    }
    if (reading.values.count(known)) {
      reading.notes.push_back(std::string("Ключ "_w) + std::string(known) + std::string(" повторен; взято первое значение"_w));
      continue;
    }
    reading.values.emplace(std::string(known), std::move(value));
    lastKey = known;
  }
  if (lost > 0)
    reading.notes.push_back(std::string("Знаков, которых нет в Windows-1251, заменено на «?»: "_w) + std::to_string(lost));

  // Bytes after the last field's digits (a file's end mark, a scanner's suffix).
  if (!lastKey.empty()) {
    if (FindDigitKey(lastKey)) {
      std::string& value = reading.values[lastKey];
      const auto digits = std::find_if(value.begin(), value.end(), [](char c) { return c < '0' || c > '9'; });
      // Only signs outside ASCII: "12a" is a faulty sum, not a sum and a mark.
      const bool markOnly = std::all_of(digits, value.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
      if (digits != value.begin() && digits != value.end() && markOnly) {
        reading.notes.push_back(std::string("После последнего поля отброшены лишние знаки: "_w) +
                                Quoted(std::string_view(&*digits, static_cast<std::size_t>(value.end() - digits))));
        value.erase(digits, value.end());
      }
    }
  }

  for (std::size_t i = 0; i < kRequired.size(); ++i) {
    const auto found = reading.values.find(kRequired[i]);
    if (found == reading.values.end() || found->second.find_first_not_of(' ') == std::string::npos) {
      reading.fault = std::string("В платежной строке нет обязательного поля «"_w) + std::string(kRequiredNames[i]) +
                      std::string("» ("_w) + std::string(kRequired[i]) + ")";
      return reading;
    }
  }
  for (const DigitKey& digitKey : kDigitKeys) {
    const auto found = reading.values.find(digitKey.key);
    if (found == reading.values.end()) continue;
    const std::string& value = found->second;
    // A payee without a correspondent account (a treasury office of old) writes 0.
    if (digitKey.key == "CorrespAcc" && value == "0") continue;
    const bool lengthOk = digitKey.lengths[0] == 0 ? value.size() <= 18
                                                   : value.size() == digitKey.lengths[0] || value.size() == digitKey.lengths[1];
    if (!AllDigits(value) || !lengthOk) {
      const bool required = std::find(kRequired.begin(), kRequired.end(), digitKey.key) != kRequired.end();
      std::string message(kFieldWord);
      message += digitKey.key;
      message += kFieldIsWrong;
      message += Quoted(value);
      if (required || digitKey.key == "Sum") {
        reading.fault = message;
        return reading;
      }
      reading.notes.push_back(message);
    }
  }
  return reading;
}
