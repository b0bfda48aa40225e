#include "forms/PaymentQr.h"

#include <qrencode.h>

#include <charconv>
#include <memory>
#include <string_view>

#include "core/CodePage.h"
#include "core/Koi8rText.h"
#include "core/SumLimit.h"

namespace {

struct QrKey {
  const char* key;        // the key of GOST R 56042-2014
  const char* fieldCode;  // the document's field
  std::string_view name;  // what the user is told is missing
  bool required;
};

// Required keys first, then the payee's codes, the tax fields, the code of the payment;
// the purpose and the sum last.
constexpr QrKey kKeys[] = {
    {"Name", "POLU_NAME", "Наименование получателя"_w, true},
    {"PersonalAcc", "POLU_ACC", "Счет получателя"_w, true},
    {"BankName", "BPOL_NAME", "Банк получателя"_w, true},
    {"BIC", "BPOL_BIC", "БИК банка получателя"_w, true},
    {"CorrespAcc", "BPOL_ACC", "Корр. счет банка получателя"_w, true},
    {"KPP", "POLU_KPP", {}, false},
    {"PayeeINN", "POLU_INN", {}, false},
};

// The tax fields of a budget payment, written when the payer's status is given.
constexpr QrKey kTaxKeys[] = {
    {"PayerINN", "PLAT_INN", {}, false},    {"DrawerStatus", "SSTATUS", {}, false},
    {"CBC", "CODBCLAS", {}, false},         {"OKTMO", "CODOKATO", {}, false},
    {"PaytReason", "NALPLAT", {}, false},   {"TaxPeriod", "NALPER", {}, false},
    {"DocNo", "NDNAL", {}, false},          {"DocDate", "DDNAL", {}, false},
    {"TaxPaytKind", "TYPNAL", {}, false},
};

constexpr const char* kSeparators = "|#;^~";

std::string OneLine(std::string_view value) {
  std::string line;
  for (const char c : value) line += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<std::uint64_t> SumInKopecks(std::string_view amount) {
  if (amount.substr(0, amount.find('-')).empty()) return std::nullopt;  // the code names the rubles
  const auto kopecks = FieldSumKopecks(amount);
  if (!kopecks || *kopecks == 0) return std::nullopt;
  return static_cast<std::uint64_t>(*kopecks);
}

PaymentQrString BuildPaymentQrString(const FieldMap& fields, QrCodePage codePage) {
  PaymentQrString result;
  std::vector<std::pair<std::string, std::string>> pairs;
  const auto add = [&](const QrKey& key) {
    const std::string value = OneLine(FieldValue(fields, key.fieldCode));
    if (value.empty() || (!key.required && value == "0")) {
      if (key.required) result.missing.emplace_back(key.name);
      return;
    }
    pairs.emplace_back(key.key, value);
  };
  for (const QrKey& key : kKeys) add(key);
  if (!OneLine(FieldValue(fields, "SSTATUS")).empty())
    for (const QrKey& key : kTaxKeys) add(key);
  const std::string code = OneLine(FieldValue(fields, "CODE"));
  if (!code.empty() && code != "0") pairs.emplace_back("UIN", code);
  const std::string purpose = OneLine(FieldValue(fields, "NDS"));
  if (!purpose.empty()) pairs.emplace_back("Purpose", purpose);
  const std::string amount = OneLine(FieldValue(fields, "SUM_NUMB"));
  if (const auto kopecks = SumInKopecks(amount))
    pairs.emplace_back("Sum", std::to_string(*kopecks));
  else if (!amount.empty())
    result.badSum = amount;

  char separator = kSeparators[0];
  for (const char* candidate = kSeparators; *candidate; ++candidate) {
    bool used = false;
    for (const auto& [key, value] : pairs) used = used || value.find(*candidate) != std::string::npos;
    if (!used) {
      separator = *candidate;
      break;
    }
  }
  std::string text;
  for (const auto& [key, value] : pairs) {
    text += separator;
    text += key;
    text += '=';
    text += value;
  }
  std::optional<std::string> koi8r;
  if (codePage == QrCodePage::Koi8r) {
    koi8r = Cp1251ToKoi8r(text);
    if (!koi8r) codePage = QrCodePage::Windows1251;
  }
  result.bytes = "ST0001";
  result.bytes += static_cast<char>('0' + static_cast<int>(codePage));
  if (codePage == QrCodePage::Utf8)
    result.bytes += Cp1251ToUtf8(text);
  else
    result.bytes += koi8r ? *koi8r : text;
  return result;
}

std::optional<QrSymbol> EncodeQrSymbol(const std::string& bytes) {
  if (bytes.empty()) return std::nullopt;
  // One 8-bit segment: the bytes are read in the code page the string declares, never
  // split into numeric or alphanumeric parts.
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), 0,
                        QR_ECLEVEL_M),
      &QRcode_free);
  if (!code) return std::nullopt;
  QrSymbol symbol;
  symbol.size = code->width;
  symbol.modules.resize(static_cast<std::size_t>(code->width) * code->width);
  for (std::size_t i = 0; i < symbol.modules.size(); ++i) symbol.modules[i] = (code->data[i] & 1) != 0;
  return symbol;
}

std::string QrSymbolSvg(const QrSymbol& symbol, int moduleSize) {
  constexpr int kQuietZone = 4;
  const int side = (symbol.size + 2 * kQuietZone) * moduleSize;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + std::to_string(side) +
         "\" height=\"" + std::to_string(side) + "\" viewBox=\"0 0 " + std::to_string(side) + " " +
         std::to_string(side) + "\" shape-rendering=\"crispEdges\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n<path fill=\"#000000\" d=\"";
  const std::string square = "h" + std::to_string(moduleSize) + "v" + std::to_string(moduleSize) + "h-" +
                             std::to_string(moduleSize) + "z";
  for (int y = 0; y < symbol.size; ++y)
    for (int x = 0; x < symbol.size; ++x)
      if (symbol.Dark(x, y))
        svg += "M" + std::to_string((x + kQuietZone) * moduleSize) + "," + std::to_string((y + kQuietZone) * moduleSize) +
               square;
  svg += "\"/>\n</svg>\n";
  return svg;
}

std::string QrSymbolRows(const QrSymbol& symbol) {
  std::string rows;
  rows.reserve(static_cast<std::size_t>(symbol.size) * static_cast<std::size_t>(symbol.size + 1));
  for (int y = 0; y < symbol.size; ++y) {
    for (int x = 0; x < symbol.size; ++x) rows += symbol.Dark(x, y) ? '1' : '0';
    rows += '\n';
  }
  return rows;
}
