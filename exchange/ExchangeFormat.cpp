#include "exchange/ExchangeFormat.h"

#include <array>
#include <chrono>
#include <unordered_map>

#include "core/CodePage.h"
#include "core/FormIdentity.h"
#include "core/RequisiteChecks.h"
#include "core/SumLimit.h"

namespace {

using enum ExchangeKey;

struct KeyName {
  ExchangeKey key;
  std::string_view name;
};

// The keys of version 1.03 (structure, header and the document section of payment
// orders and payment requests).
constexpr KeyName kKeyNames[] = {
    {SectionDocument, "СекцияДокумент"_w}, {EndDocument, "КонецДокумента"_w},
    {SectionAccount, "СекцияРасчСчет"_w}, {EndAccount, "КонецРасчСчет"_w}, {EndFile, "КонецФайла"_w},
    {FormatVersion, "ВерсияФормата"_w}, {Encoding, "Кодировка"_w}, {DocumentKind, "Документ"_w},
    {Number, "Номер"_w}, {Date, "Дата"_w}, {Sum, "Сумма"_w},
    {PayerAccount, "ПлательщикСчет"_w}, {Payer, "Плательщик"_w}, {PayerInn, "ПлательщикИНН"_w},
    {Payer1, "Плательщик1"_w}, {Payer2, "Плательщик2"_w}, {Payer3, "Плательщик3"_w}, {Payer4, "Плательщик4"_w},
    {PayerSettlementAccount, "ПлательщикРасчСчет"_w}, {PayerBank1, "ПлательщикБанк1"_w},
    {PayerBank2, "ПлательщикБанк2"_w}, {PayerBik, "ПлательщикБИК"_w}, {PayerCorrAccount, "ПлательщикКорсчет"_w},
    {PayeeAccount, "ПолучательСчет"_w}, {Payee, "Получатель"_w}, {PayeeInn, "ПолучательИНН"_w},
    {Payee1, "Получатель1"_w}, {Payee2, "Получатель2"_w}, {Payee3, "Получатель3"_w}, {Payee4, "Получатель4"_w},
    {PayeeSettlementAccount, "ПолучательРасчСчет"_w}, {PayeeBank1, "ПолучательБанк1"_w},
    {PayeeBank2, "ПолучательБанк2"_w}, {PayeeBik, "ПолучательБИК"_w}, {PayeeCorrAccount, "ПолучательКорсчет"_w},
    {PaymentKind, "ВидПлатежа"_w}, {OperationKind, "ВидОплаты"_w}, {Code, "Код"_w},
    {PurposeCode, "КодНазПлатежа"_w}, {Purpose, "НазначениеПлатежа"_w},
    {Purpose1, "НазначениеПлатежа1"_w}, {Purpose2, "НазначениеПлатежа2"_w}, {Purpose3, "НазначениеПлатежа3"_w},
    {Purpose4, "НазначениеПлатежа4"_w}, {Purpose5, "НазначениеПлатежа5"_w}, {Purpose6, "НазначениеПлатежа6"_w},
    {PayerStatus, "СтатусСоставителя"_w}, {PayerKpp, "ПлательщикКПП"_w}, {PayeeKpp, "ПолучательКПП"_w},
    {Kbk, "ПоказательКБК"_w}, {Oktmo, "ОКАТО"_w}, {TaxBasis, "ПоказательОснования"_w},
    {TaxPeriod, "ПоказательПериода"_w}, {TaxDocumentNumber, "ПоказательНомера"_w},
    {TaxDocumentDate, "ПоказательДаты"_w}, {TaxType, "ПоказательТипа"_w},
    {Queue, "Очередность"_w}, {PaymentTerm, "СрокПлатежа"_w}, {AcceptanceTerm, "СрокАкцепта"_w},
    {Terms1, "УсловиеОплаты1"_w}, {Terms2, "УсловиеОплаты2"_w}, {Terms3, "УсловиеОплаты3"_w},
    {DateDebited, "ДатаСписано"_w}, {DateCredited, "ДатаПоступило"_w}, {StartDate, "ДатаНачала"_w},
    {EndDate, "ДатаКонца"_w}, {AccountOfSection, "РасчСчет"_w}, {OpeningBalance, "НачальныйОстаток"_w},
    {TotalCredited, "ВсегоПоступило"_w}, {TotalDebited, "ВсегоСписано"_w}, {ClosingBalance, "КонечныйОстаток"_w},
};

// Spellings of other programs for the same keys.
constexpr KeyName kKeyAliases[] = {
    {Oktmo, "ОКТМО"_w},
    {Oktmo, "ПоказательОКАТО"_w},
    {Oktmo, "ПоказательОКТМО"_w},
};

// Upper case with Ё as Е: the form keys and kinds are compared in.
std::string Folded(std::string_view text) {
  std::string folded = Cp1251ToUpper(text);
  for (char& c : folded)
    if (c == "Ё"_w[0]) c = "Е"_w[0];
  return folded;
}

struct KeyIndex {
  std::unordered_map<std::string_view, ExchangeKey> exact;
  std::unordered_map<std::string, ExchangeKey> folded;
  std::array<std::string_view, kExchangeKeyCount> names{};
  KeyIndex() {
    for (const KeyName& row : kKeyNames) {
      exact.emplace(row.name, row.key);
      folded.emplace(Folded(row.name), row.key);
      names[static_cast<std::size_t>(row.key)] = row.name;
    }
    for (const KeyName& row : kKeyAliases) {
      exact.emplace(row.name, row.key);
      folded.emplace(Folded(row.name), row.key);
    }
  }
};

const KeyIndex& Keys() {
  static const KeyIndex index;
  return index;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

std::optional<std::chrono::year_month_day> ParseDate(std::string_view text) {
  text = TrimBlanks(text);
  int parts[3] = {0, 0, 0};
  std::size_t lengths[3] = {0, 0, 0};
  int part = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      if (lengths[part] >= 4) return std::nullopt;
      parts[part] = parts[part] * 10 + (c - '0');
      ++lengths[part];
    } else if ((c == '.' || c == '/') && part < 2 && lengths[part] > 0) {
      ++part;
    } else {
      return std::nullopt;
    }
  }
  if (part != 2 || lengths[0] > 2 || lengths[1] > 2 || (lengths[2] != 2 && lengths[2] != 4)) return std::nullopt;
  const int year = lengths[2] == 2 ? 2000 + parts[2] : parts[2];
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(parts[1])),
                                         std::chrono::day(static_cast<unsigned>(parts[0]))};
  if (!date.ok()) return std::nullopt;
  return date;
}

}  // namespace

std::string_view ExchangeKeyName(ExchangeKey key) {
  const auto index = static_cast<std::size_t>(key);
  return index < kExchangeKeyCount ? Keys().names[index] : std::string_view();
}

ExchangeKey FindExchangeKey(std::string_view key) {
  const KeyIndex& keys = Keys();
  if (const auto found = keys.exact.find(key); found != keys.exact.end()) return found->second;
  if (const auto found = keys.folded.find(Folded(key)); found != keys.folded.end()) return found->second;
  return Unknown;
}

bool TakeExchangeLine(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  std::size_t end = 0;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  line = text.substr(0, end);
  if (end == text.size())
    text = {};
  else
    text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
  return true;
}

std::string_view FormOfDocumentKind(std::string_view kind) {
  kind = TrimBlanks(kind);
  if (kind == kPaymentOrderTitle) return kPaymentOrderId;
  if (kind == kPaymentRequestTitle) return kPaymentRequestId;
  static const std::string orderTitle = Folded(kPaymentOrderTitle);
  static const std::string requestTitle = Folded(kPaymentRequestTitle);
  std::string folded;
  for (const char c : Folded(TrimBlanks(kind))) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (folded.empty() || folded.back() == ' ')) continue;
    folded += blank ? ' ' : c;
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  if (folded == orderTitle) return kPaymentOrderId;
  if (folded == requestTitle) return kPaymentRequestId;
  return {};
}

std::string_view DocumentKindOfForm(std::string_view formId) { return FormTitleById(formId); }

std::optional<std::string> FieldAmountToExchange(std::string_view amount) {
  amount = TrimBlanks(amount);
  const std::size_t dash = amount.find('-');
  std::string_view rubles = amount.substr(0, dash);
  std::string_view kopecks = dash == std::string_view::npos ? std::string_view() : amount.substr(dash + 1);
  if (rubles.empty() && kopecks.empty()) return std::nullopt;
  if (rubles.empty()) rubles = "0";
  if (kopecks.empty()) kopecks = "0";
  if (!IsAllDigits(rubles) || !IsAllDigits(kopecks) || RublesOverSumLimit(rubles)) return std::nullopt;  // both non-empty here
  kopecks = WithoutLeadingZeros(kopecks);
  if (kopecks.size() > 2) return std::nullopt;
  std::string text(WithoutLeadingZeros(rubles));
  text += '.';
  if (kopecks.size() == 1) text += '0';
  text += kopecks;
  return text;
}

std::optional<std::string> ExchangeSumToFieldAmount(std::string_view sum, bool* overLimit) {
  if (overLimit) *overLimit = false;
  std::string digits;
  std::string kopecks;
  bool afterSeparator = false;
  for (const char c : TrimBlanks(sum)) {
    if (c == ' ' || c == '\xA0') {
      if (afterSeparator) return std::nullopt;
      continue;
    }
    if (c == '.' || c == ',') {
      if (afterSeparator) return std::nullopt;
      afterSeparator = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    (afterSeparator ? kopecks : digits) += c;
  }
  if (digits.empty() || kopecks.size() > 2) return std::nullopt;
  if (RublesOverSumLimit(digits)) {
    if (overLimit) *overLimit = true;
    return std::nullopt;
  }
  while (kopecks.size() < 2) kopecks += '0';
  return std::string(WithoutLeadingZeros(digits)) + "-" + kopecks;
}

std::optional<std::string> NormalizedDate(std::string_view text) {
  const auto date = ParseDate(text);
  if (!date) return std::nullopt;
  const unsigned day = static_cast<unsigned>(date->day());
  const unsigned month = static_cast<unsigned>(date->month());
  const int year = static_cast<int>(date->year());
  if (year < 0 || year > 9999) return std::nullopt;
  std::string out(10, '0');
  out[0] = static_cast<char>('0' + day / 10);
  out[1] = static_cast<char>('0' + day % 10);
  out[2] = '.';
  out[3] = static_cast<char>('0' + month / 10);
  out[4] = static_cast<char>('0' + month % 10);
  out[5] = '.';
  for (int i = 9, rest = year; i >= 6; --i, rest /= 10) out[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
  return out;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}
