// Writing payment documents as a 1CClientBankExchange file of version 1.03.

#include <algorithm>
#include <cstdio>

#include "BankExchange.h"
#include "Clock.h"
#include "CodePage.h"
#include "ExchangeFields.h"
#include "ExchangeFormat.h"
#include "FormIdentity.h"

namespace {

using enum ExchangeKey;

struct WrittenKey {
  ExchangeKey key;
  std::uint8_t forms;
};

// The document section in the order bank clients expect it.
constexpr WrittenKey kDocumentKeys[] = {
    {Number, kBothForms}, {Date, kBothForms}, {Sum, kBothForms},
    {PayerAccount, kBothForms}, {Payer, kBothForms}, {PayerInn, kBothForms},
    {Payer1, kBothForms}, {Payer2, kBothForms}, {Payer3, kBothForms}, {Payer4, kBothForms},
    {PayerSettlementAccount, kBothForms}, {PayerBank1, kBothForms}, {PayerBank2, kBothForms},
    {PayerBik, kBothForms}, {PayerCorrAccount, kBothForms},
    {PayeeAccount, kBothForms}, {Payee, kBothForms}, {PayeeInn, kBothForms},
    {Payee1, kBothForms}, {Payee2, kBothForms}, {Payee3, kBothForms}, {Payee4, kBothForms},
    {PayeeSettlementAccount, kBothForms}, {PayeeBank1, kBothForms}, {PayeeBank2, kBothForms},
    {PayeeBik, kBothForms}, {PayeeCorrAccount, kBothForms},
    {PaymentKind, kBothForms}, {OperationKind, kBothForms}, {Code, kBothForms}, {PurposeCode, kBothForms},
    {Purpose, kBothForms},
    {PayerStatus, kOrderForm}, {PayerKpp, kBothForms}, {PayeeKpp, kBothForms}, {Kbk, kOrderForm},
    {Oktmo, kOrderForm}, {TaxBasis, kOrderForm}, {TaxPeriod, kOrderForm}, {TaxDocumentNumber, kOrderForm},
    {TaxDocumentDate, kOrderForm}, {TaxType, kOrderForm},
    {Queue, kBothForms}, {PaymentTerm, kOrderForm},
    {AcceptanceTerm, kRequestForm}, {Terms1, kRequestForm}, {Terms2, kRequestForm}, {Terms3, kRequestForm},
};

// A value on one line: a CR LF pair, a lone CR or LF and a TAB become one space each.
void AppendOneLine(std::string& out, std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  }
}

std::size_t OneLineLength(std::string_view value) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < value.size(); ++i, ++length)
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
  return length;
}

void AppendLine(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  AppendOneLine(out, value);
  out += "\r\n";
}

void AppendBare(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

std::string DateOrAsIs(std::string_view text) { return NormalizedDate(text).value_or(std::string(text)); }

// The one-line payer or payee: "ИНН <inn> <name>", or the name alone without an INN.
std::string OneLineParty(std::string_view inn, std::string_view name) {
  if (name.empty() || inn.empty() || inn == "0") return std::string(name);
  return JoinText("ИНН "_w, inn, " ", name);
}

// The acceptance term as a number of days; a date kept by older documents counts from
// the document date.
std::string AcceptanceDays(const FieldMap& fields) {
  std::string_view term = FieldValue(fields, "SROK_AC");
  if (TrimBlanks(term).empty()) term = FieldValue(fields, "SROC_AR");
  term = TrimBlanks(term);
  if (term.empty() || NormalizedDate(term) == std::nullopt) return std::string(term);
  const auto days = DaysBetween(FieldValue(fields, "DOC_DATE"), term);
  return days && *days >= 0 ? std::to_string(*days) : std::string(term);
}

bool IsDayCount(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Line `index` (0-based) of a multi-line value.
std::string_view LineOf(std::string_view value, std::size_t index) {
  for (std::size_t line = 0;; ++line) {
    const std::size_t end = value.find_first_of("\r\n");
    if (line == index) return value.substr(0, end);
    if (end == std::string_view::npos) return {};
    value.remove_prefix(end + (value.substr(end, 2) == "\r\n" ? 2 : 1));
  }
}

std::string DocumentValue(ExchangeKey key, const ExchangeDocument& document) {
  const FieldMap& fields = document.fields;
  const auto field = [&fields](std::string_view code) { return FieldValue(fields, code); };
  for (const DirectField& direct : DirectFields())
    if (direct.key == key) return std::string(field(direct.field));
  switch (key) {
    case Date: return DateOrAsIs(field("DOC_DATE"));
    case Sum: return FieldAmountToExchange(field("SUM_NUMB")).value_or(std::string(field("SUM_NUMB")));
    case PayerAccount:
    case PayerSettlementAccount: return std::string(field("PLAT_ACC"));
    case PayeeAccount:
    case PayeeSettlementAccount: return std::string(field("POLU_ACC"));
    case Payer: return OneLineParty(field("PLAT_INN"), field("PLAT_NAME"));
    case Payee: return OneLineParty(field("POLU_INN"), field("POLU_NAME"));
    case Payer1: return std::string(field("PLAT_NAME"));
    case Payee1: return std::string(field("POLU_NAME"));
    case PayerBank1: return std::string(SplitBankName(field("BPLT_NAME")).name);
    case PayerBank2: return std::string(SplitBankName(field("BPLT_NAME")).place);
    case PayeeBank1: return std::string(SplitBankName(field("BPOL_NAME")).name);
    case PayeeBank2: return std::string(SplitBankName(field("BPOL_NAME")).place);
    case OperationKind: {
      const std::string_view kind = field("VID_OPER");
      if (!kind.empty()) return std::string(kind);
      return std::string(document.formId == kPaymentRequestId ? kPaymentRequestOperation : kPaymentOrderOperation);
    }
    case Purpose: return std::string(field("NDS"));
    case TaxDocumentDate: return DateOrAsIs(field("DDNAL"));
    case PaymentTerm: return DateOrAsIs(field("SROK"));
    case AcceptanceTerm: return AcceptanceDays(fields);
    case Terms1: return std::string(LineOf(field("USL_OPLAT"), 0));
    case Terms2: return std::string(LineOf(field("USL_OPLAT"), 1));
    case Terms3: return std::string(LineOf(field("USL_OPLAT"), 2));
    default: return {};  // lines 2-4 of a name: for settlements through another bank only
  }
}

// DD.MM.YYYY as YYYYMMDD, to order dates.
std::string SortableDate(std::string_view date) {
  return std::string(date.substr(6, 4)) + std::string(date.substr(3, 2)) + std::string(date.substr(0, 2));
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

void AppendHeader(std::string& out, std::span<const ExchangeDocument> documents, const ExchangeHeader& header) {
  const std::tm created = LocalTime(header.created);
  const std::string today = TwoDigits(created.tm_mday) + "." + TwoDigits(created.tm_mon + 1) + "." +
                            std::to_string(created.tm_year + 1900);
  std::string first, last;
  std::vector<std::string> accounts;
  std::vector<std::string_view> kinds;
  for (const ExchangeDocument& document : documents) {
    if (const auto date = NormalizedDate(FieldValue(document.fields, "DOC_DATE"))) {
      if (first.empty() || SortableDate(*date) < SortableDate(first)) first = *date;
      if (last.empty() || SortableDate(*date) > SortableDate(last)) last = *date;
    }
    // The account of the organisation that sends the file: the payer of an order, the
    // payee (who claims the money) of a request.
    const std::string account(FieldValue(document.fields, document.formId == kPaymentRequestId ? "POLU_ACC" : "PLAT_ACC"));
    if (!account.empty() && std::find(accounts.begin(), accounts.end(), account) == accounts.end())
      accounts.push_back(account);
    const std::string_view kind = DocumentKindOfForm(document.formId);
    if (!kind.empty() && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
  AppendBare(out, kExchangeMarker);
  AppendLine(out, ExchangeKeyName(FormatVersion), kExchangeVersion);
  AppendLine(out, ExchangeKeyName(Encoding), "Windows");
  AppendLine(out, "Отправитель"_w, header.sender);
  AppendLine(out, "ДатаСоздания"_w, today);
  AppendLine(out, "ВремяСоздания"_w,
             TwoDigits(created.tm_hour) + ":" + TwoDigits(created.tm_min) + ":" + TwoDigits(created.tm_sec));
  AppendLine(out, "ДатаНачала"_w, first.empty() ? today : first);
  AppendLine(out, "ДатаКонца"_w, last.empty() ? today : last);
  for (const std::string& account : accounts) AppendLine(out, "РасчСчет"_w, account);
  for (const std::string_view kind : kinds) AppendLine(out, ExchangeKeyName(DocumentKind), kind);
}

void AppendDocument(std::string& out, const ExchangeDocument& document) {
  const std::uint8_t form = ExchangeFormBit(document.formId);
  AppendLine(out, ExchangeKeyName(SectionDocument), DocumentKindOfForm(document.formId));
  for (const WrittenKey& written : kDocumentKeys)
    if (written.forms & form) AppendLine(out, ExchangeKeyName(written.key), DocumentValue(written.key, document));
  AppendBare(out, ExchangeKeyName(EndDocument));
}

void CheckLength(std::string_view value, std::size_t limit, std::string_view what, ErrorList& faults) {
  const std::size_t length = OneLineLength(value);
  if (length <= limit) return;
  faults.push_back(JoinText(what, " длиннее "_w, std::to_string(limit), " знаков ("_w, std::to_string(length),
                            "): банк не примет такой документ, сократите текст"_w));
}

}  // namespace

bool CheckExchangeValues(const ExchangeDocument& document, ErrorList& faults) {
  const std::size_t before = faults.size();
  if (ExchangeFormBit(document.formId) == 0) {
    faults.push_back(JoinText("Форма документа «"_w, document.formId, "» не выгружается в банк"_w));
    return false;
  }
  const std::string_view sum = FieldValue(document.fields, "SUM_NUMB");
  if (!FieldAmountToExchange(sum))
    faults.push_back(JoinText("Сумма «"_w, sum, "» не записывается в файл обмена: нужны рубли и копейки цифрами"_w));
  CheckLength(FieldValue(document.fields, "NDS"), kExchangePurposeLimit, "Назначение платежа"_w, faults);
  CheckLength(FieldValue(document.fields, "PLAT_NAME"), kExchangeNameLimit, "Наименование плательщика"_w, faults);
  CheckLength(FieldValue(document.fields, "POLU_NAME"), kExchangeNameLimit, "Наименование получателя"_w, faults);
  if (document.formId == kPaymentRequestId) {
    const std::string days = AcceptanceDays(document.fields);
    if (!days.empty() && !IsDayCount(days))
      faults.push_back(JoinText("Срок для акцепта «"_w, days, "» не число дней"_w));
    if (LineOf(FieldValue(document.fields, "USL_OPLAT"), 3).size() > 0)
      faults.push_back(std::string("Условия оплаты занимают больше трех строк"_w));
  }
  return faults.size() == before;
}

std::string WriteExchangeText(std::span<const ExchangeDocument> documents, const ExchangeHeader& header) {
  std::string out;
  out.reserve(256 + documents.size() * 1600);
  AppendHeader(out, documents, header);
  for (const ExchangeDocument& document : documents) AppendDocument(out, document);
  AppendBare(out, ExchangeKeyName(EndFile));
  return out;
}
