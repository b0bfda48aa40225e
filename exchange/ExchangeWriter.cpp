// Writing payment documents as a 1CClientBankExchange file of version 1.03.

#include <algorithm>
#include <cstdio>

#include "exchange/BankExchange.h"
#include "core/Clock.h"
#include "core/CodePage.h"
#include "exchange/ExchangeFields.h"
#include "exchange/ExchangeFormat.h"
#include "core/FormIdentity.h"
#include "core/RequisiteChecks.h"
#include "core/SumLimit.h"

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

void AppendDate(std::string& out, std::string_view text) {
  if (const auto date = NormalizedDate(text))
    out += *date;
  else
    AppendOneLine(out, text);
}

// The one-line payer or payee: "ИНН <inn> <name>", or the name alone without an INN.
void AppendOneLineParty(std::string& out, std::string_view inn, std::string_view name) {
  if (!name.empty() && !inn.empty() && inn != "0") {
    out += "ИНН "_w;
    AppendOneLine(out, inn);
    out += ' ';
  }
  AppendOneLine(out, name);
}

// The acceptance term, a number of days (the request keeps it twice).
std::string_view AcceptanceDays(std::string_view term, std::string_view otherTerm) {
  return TrimBlanks(TrimBlanks(term).empty() ? otherTerm : term);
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

void AppendValue(std::string& out, ExchangeKey key, std::string_view formId, const FieldMap& fields) {
  const auto field = [&fields](std::string_view code) -> std::string_view { return FieldValue(fields, code); };
  const auto directFields = DirectFields();
  const auto direct = std::find_if(directFields.begin(), directFields.end(),
                                   [key](const DirectField& candidate) { return candidate.key == key; });
  if (direct != directFields.end()) {
    AppendOneLine(out, field(direct->code));
    return;
  }
  switch (key) {
    case Date: AppendDate(out, field("DOC_DATE")); return;
    case Sum:
      if (const auto sum = FieldAmountToExchange(field("SUM_NUMB")))
        out += *sum;
      else
        AppendOneLine(out, field("SUM_NUMB"));
      return;
    case PayerAccount:
    case PayerSettlementAccount: AppendOneLine(out, field("PLAT_ACC")); return;
    case PayeeAccount:
    case PayeeSettlementAccount: AppendOneLine(out, field("POLU_ACC")); return;
    case Payer: AppendOneLineParty(out, field("PLAT_INN"), field("PLAT_NAME")); return;
    case Payee: AppendOneLineParty(out, field("POLU_INN"), field("POLU_NAME")); return;
    case Payer1: AppendOneLine(out, field("PLAT_NAME")); return;
    case Payee1: AppendOneLine(out, field("POLU_NAME")); return;
    case PayerBank1: AppendOneLine(out, SplitBankName(field("BPLT_NAME")).name); return;
    case PayerBank2: AppendOneLine(out, SplitBankName(field("BPLT_NAME")).place); return;
    case PayeeBank1: AppendOneLine(out, SplitBankName(field("BPOL_NAME")).name); return;
    case PayeeBank2: AppendOneLine(out, SplitBankName(field("BPOL_NAME")).place); return;
    case OperationKind: {
      const std::string_view kind = field("VID_OPER");
      if (!kind.empty())
        AppendOneLine(out, kind);
      else
        out += formId == kPaymentRequestId ? kPaymentRequestOperation : kPaymentOrderOperation;
      return;
    }
    case Purpose: AppendOneLine(out, field("NDS")); return;
    case TaxDocumentDate: AppendDate(out, field("DDNAL")); return;
    case PaymentTerm: AppendDate(out, field("SROK")); return;
    case AcceptanceTerm: AppendOneLine(out, AcceptanceDays(field("SROK_AC"), field("SROC_AR"))); return;
    case Terms1: AppendOneLine(out, LineOf(field("USL_OPLAT"), 0)); return;
    case Terms2: AppendOneLine(out, LineOf(field("USL_OPLAT"), 1)); return;
    case Terms3: AppendOneLine(out, LineOf(field("USL_OPLAT"), 2)); return;
    // Lines 2-4 of a name are for settlements through another bank only; field 110 is no
    // longer filled.
    default: return;
  }
}

// DD.MM.YYYY as YYYYMMDD, to order dates.
int SortableDate(std::string_view date) {
  const auto number = [date](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (date[i] - '0');
    return value;
  };
  return number(6, 4) * 10000 + number(3, 2) * 100 + number(0, 2);
}

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

void AppendHeader(std::string& out, const ExchangeSummary& summary, const ExchangeHeader& header) {
  const std::tm created = LocalTime(header.created);
  const std::string today = TwoDigits(created.tm_mday) + "." + TwoDigits(created.tm_mon + 1) + "." +
                            std::to_string(created.tm_year + 1900);
  AppendBare(out, kExchangeMarker);
  AppendLine(out, ExchangeKeyName(FormatVersion), kExchangeVersion);
  AppendLine(out, ExchangeKeyName(Encoding), "Windows");
  AppendLine(out, "Отправитель"_w, header.sender);
  AppendLine(out, "ДатаСоздания"_w, today);
  AppendLine(out, "ВремяСоздания"_w,
             TwoDigits(created.tm_hour) + ":" + TwoDigits(created.tm_min) + ":" + TwoDigits(created.tm_sec));
  AppendLine(out, "ДатаНачала"_w, summary.First().empty() ? today : summary.First());
  AppendLine(out, "ДатаКонца"_w, summary.Last().empty() ? today : summary.Last());
  for (const std::string& account : summary.Accounts()) AppendLine(out, "РасчСчет"_w, account);
  for (const std::string& kind : summary.Kinds()) AppendLine(out, ExchangeKeyName(DocumentKind), kind);
}

void AppendDocument(std::string& out, const ExchangeDocument& document) {
  const std::uint8_t form = ExchangeFormBit(document.formId);
  AppendLine(out, ExchangeKeyName(SectionDocument), DocumentKindOfForm(document.formId));
  for (const WrittenKey& written : kDocumentKeys) {
    if (!(written.forms & form)) continue;
    out += ExchangeKeyName(written.key);
    out += '=';
    AppendValue(out, written.key, document.formId, document.fields);
    out += "\r\n";
  }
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
  if (const std::string_view rubles = TrimBlanks(sum.substr(0, sum.find('-')));
      !rubles.empty() && IsAllDigits(rubles) && RublesOverSumLimit(rubles))
    faults.push_back(JoinText("Сумма "_w, SumOverLimitReason()));
  else if (!FieldAmountToExchange(sum))
    faults.push_back(JoinText("Сумма «"_w, sum, "» не записывается в файл обмена: нужны рубли и копейки цифрами"_w));
  CheckLength(FieldValue(document.fields, "NDS"), kExchangePurposeLimit, "Назначение платежа"_w, faults);
  CheckLength(FieldValue(document.fields, "PLAT_NAME"), kExchangeNameLimit, "Наименование плательщика"_w, faults);
  CheckLength(FieldValue(document.fields, "POLU_NAME"), kExchangeNameLimit, "Наименование получателя"_w, faults);
  for (const auto& [code, value] : document.fields)
    if (code != "NDS" && code != "PLAT_NAME" && code != "POLU_NAME")
      if (auto fault = FieldLengthFault(document.formId, code, value)) faults.push_back(std::move(*fault));
  if (document.formId == kPaymentRequestId) {
    const std::string_view days = AcceptanceDays(FieldValue(document.fields, "SROK_AC"),
                                                 FieldValue(document.fields, "SROC_AR"));
    if (!IsAllDigits(days)) faults.push_back(JoinText("Срок для акцепта «"_w, days, "» не число дней"_w));
    if (LineOf(FieldValue(document.fields, "USL_OPLAT"), 3).size() > 0)
      faults.push_back(std::string("Условия оплаты занимают больше трех строк"_w));
  }
  return faults.size() == before;
}

void ExchangeSummary::Add(const ExchangeDocument& document) {
  if (const auto date = NormalizedDate(FieldValue(document.fields, "DOC_DATE"))) {
    const int key = SortableDate(*date);
    if (first_.empty() || key < firstKey_) first_ = *date, firstKey_ = key;
    if (last_.empty() || key > lastKey_) last_ = *date, lastKey_ = key;
  }
  // The account of the organisation that sends the file: the payer of an order, the
  // payee (who claims the money) of a request.
  const std::string_view account =
      FieldValue(document.fields, document.formId == kPaymentRequestId ? "POLU_ACC" : "PLAT_ACC");
  if (!account.empty() && std::find(accounts_.begin(), accounts_.end(), account) == accounts_.end())
    accounts_.emplace_back(account);
  const std::string_view kind = DocumentKindOfForm(document.formId);
  if (!kind.empty() && std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end()) kinds_.emplace_back(kind);
}

std::string ExchangeHeaderText(const ExchangeSummary& summary, const ExchangeHeader& header) {
  std::string out;
  AppendHeader(out, summary, header);
  return out;
}

std::string ExchangeDocumentText(const ExchangeDocument& document) {
  std::string out;
  out.reserve(1600);
  AppendDocument(out, document);
  return out;
}

std::string ExchangeEndText() {
  std::string out;
  AppendBare(out, ExchangeKeyName(EndFile));
  return out;
}

std::string WriteExchangeText(std::span<const ExchangeDocument> documents, const ExchangeHeader& header) {
  ExchangeSummary summary;
  for (const ExchangeDocument& document : documents) summary.Add(document);
  std::string out;
  out.reserve(256 + documents.size() * 1600);
  AppendHeader(out, summary, header);
  for (const ExchangeDocument& document : documents) AppendDocument(out, document);
  AppendBare(out, ExchangeKeyName(EndFile));
  return out;
}
