// Reading account statements: the account sections and every document section that was
// debited or credited. Line ends, code pages, blank lines, spaces around keys and values,
// unknown and missing keys are taken as the document import takes them.

#include <array>
#include <bitset>

#include "exchange/BankStatement.h"
#include "core/CodePage.h"
#include "exchange/ExchangeEncoding.h"
#include "exchange/ExchangeFormat.h"
#include "core/SumLimit.h"
#include "core/FormIdentity.h"

namespace {

using enum ExchangeKey;

struct Values {
  std::size_t line = 0;
  std::string_view kind;
  std::array<std::string_view, kExchangeKeyCount> values{};
  std::bitset<kExchangeKeyCount> present;
  std::string_view operator[](ExchangeKey key) const { return values[static_cast<std::size_t>(key)]; }
  bool Has(ExchangeKey key) const { return present.test(static_cast<std::size_t>(key)); }
  void Set(ExchangeKey key, std::string_view value) {
    values[static_cast<std::size_t>(key)] = value;
    present.set(static_cast<std::size_t>(key));
  }
};

struct KindOfCode {
  std::string_view code;
  std::string_view kind;
};

// The "ВидОплаты" codes of settlement documents and the kinds they stand for.
constexpr KindOfCode kKindsOfCodes[] = {
    {"01", kPaymentOrderTitle}, {"02", kPaymentRequestTitle}, {"06", "Инкассовое поручение"_w},
    {"09", "Мемориальный ордер"_w},  {"16", "Платежный ордер"_w},      {"17", "Банковский ордер"_w},
};

std::string LineText(std::size_t line, std::string_view text) {
  return JoinText("строка "_w, std::to_string(line), ": ", text);
}

std::string DateOrAsIs(std::string_view text) { return NormalizedDate(text).value_or(std::string(text)); }

void ReadParty(const Values& raw, ExchangeKey account, ExchangeKey settlement, ExchangeKey oneLine, ExchangeKey first,
               ExchangeKey inn, ExchangeKey kpp, ExchangeKey bik, ExchangeKey bank, ExchangeKey correspondent,
               StatementParty& party) {
  party.correspondent = std::string(raw[correspondent]);
  const std::string_view own = raw[account], through = raw[settlement];
  party.account = std::string(through.empty() ? own : through);
  if (!own.empty() && !through.empty() && own != through) party.otherAccount = std::string(own);
  party.name = std::string(raw[first].empty() ? raw[oneLine] : raw[first]);
  party.inn = std::string(raw[inn]);
  party.kpp = std::string(raw[kpp]);
  party.bik = std::string(raw[bik]);
  party.bank = std::string(raw[bank]);
}

class StatementReader {
 public:
  explicit StatementReader(StatementReadResult& result) : result_(result) {}
  void Read(std::string_view text);

 private:
  enum class State { Header, Document, Account };
  void Line(std::size_t number, std::string_view line);
  void CloseAccount();
  void CloseDocument();
  void Assign();

  StatementReadResult& result_;
  State state_ = State::Header;
  Values section_;
};

void StatementReader::Read(std::string_view text) {
  std::size_t number = 0;
  bool markerSeen = false;
  std::string_view line;
  while (TakeExchangeLine(text, line)) {
    ++number;
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty()) continue;
    if (!markerSeen) {
      if (Cp1251ToUpper(trimmed) != Cp1251ToUpper(kExchangeMarker)) {
        result_.notes.push_back(LineText(number, JoinText("файл не начинается строкой «"_w, kExchangeMarker, "»"_w)));
        return;
      }
      markerSeen = true;
      result_.isExchangeFile = true;
      continue;
    }
    const std::size_t equals = trimmed.find('=');
    const ExchangeKey key = FindExchangeKey(TrimBlanks(trimmed.substr(0, equals)));
    if (key == EndFile && state_ == State::Header) break;
    Line(number, trimmed);
  }
  if (!markerSeen) {
    result_.notes.push_back(JoinText("в файле нет строки «"_w, kExchangeMarker, "»"_w));
    return;
  }
  if (state_ == State::Account) CloseAccount();
  if (state_ == State::Document) {
    result_.unread.push_back(LineText(section_.line, "документ оборван: нет строки «КонецДокумента» до конца файла"_w));
    state_ = State::Header;
  }
  Assign();
}

void StatementReader::Line(std::size_t number, std::string_view line) {
  const std::size_t equals = line.find('=');
  const ExchangeKey key = FindExchangeKey(TrimBlanks(line.substr(0, equals)));
  const std::string_view value = equals == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(equals + 1));
  const bool opens = key == SectionDocument || key == SectionAccount || key == EndFile;
  if (state_ == State::Document) {
    if (key == EndDocument) return CloseDocument();
    if (!opens) {
      if (key != Unknown) section_.Set(key, value);
      return;
    }
    result_.notes.push_back(LineText(section_.line, "у документа нет строки «КонецДокумента»"_w));
    CloseDocument();
  } else if (state_ == State::Account) {
    if (key == EndAccount) return CloseAccount();
    if (!opens) {
      if (key != Unknown) section_.Set(key, value);
      return;
    }
    result_.notes.push_back(LineText(section_.line, "у раздела счёта нет строки «КонецРасчСчет»"_w));
    CloseAccount();
  }
  if (key == SectionDocument || key == SectionAccount) {
    section_ = Values{};
    section_.line = number;
    section_.kind = value;
    state_ = key == SectionDocument ? State::Document : State::Account;
  }
}

void StatementReader::CloseAccount() {
  state_ = State::Header;
  StatementAccount& account = result_.accounts.emplace_back();
  account.line = section_.line;
  account.account = std::string(section_[AccountOfSection]);
  account.fromDate = DateOrAsIs(section_[StartDate]);
  account.toDate = DateOrAsIs(section_[EndDate]);
  const std::pair<ExchangeKey, std::int64_t*> sums[] = {{OpeningBalance, &account.opening},
                                                        {TotalCredited, &account.credited},
                                                        {TotalDebited, &account.debited},
                                                        {ClosingBalance, &account.closing}};
  for (const auto& [key, target] : sums)
    if (!ParseStatementSum(section_[key], *target)) account.missing.emplace_back(ExchangeKeyName(key));
}

void StatementReader::CloseDocument() {
  state_ = State::Header;
  const Values& raw = section_;
  const std::string_view debited = raw[DateDebited], credited = raw[DateCredited];
  if (debited.empty() && credited.empty()) {
    result_.unread.push_back(LineText(raw.line, "нет ни «ДатаСписано», ни «ДатаПоступило»: это не операция по счёту"_w));
    return;
  }
  StatementOperation operation;
  operation.line = raw.line;
  if (!ParseStatementSum(raw[Sum], operation.sumKopecks) || operation.sumKopecks < 0) {
    bool overLimit = false;
    ExchangeSumToFieldAmount(raw[Sum], &overLimit);
    result_.unread.push_back(LineText(
        raw.line, JoinText("сумма «"_w, raw[Sum], "» "_w, overLimit ? SumOverLimitReason() : std::string("не число"_w))));
    return;
  }
  operation.kind = std::string(raw.kind);
  if (operation.kind.empty()) operation.kind = std::string(OperationKindOfCode(raw[OperationKind]));
  operation.number = std::string(raw[Number]);
  operation.date = DateOrAsIs(raw[Date]);
  operation.debit = !debited.empty();
  operation.bookedOn = DateOrAsIs(operation.debit ? debited : credited);
  ReadParty(raw, PayerAccount, PayerSettlementAccount, Payer, Payer1, PayerInn, PayerKpp, PayerBik, PayerBank1, PayerCorrAccount,
            operation.payer);
  ReadParty(raw, PayeeAccount, PayeeSettlementAccount, Payee, Payee1, PayeeInn, PayeeKpp, PayeeBik, PayeeBank1, PayeeCorrAccount,
            operation.payee);
  if (!raw[Purpose].empty()) {
    operation.purpose = std::string(raw[Purpose]);
  } else {
    for (int n = 0; n < 6; ++n) {
      const std::string_view part = raw[static_cast<ExchangeKey>(static_cast<int>(Purpose1) + n)];
      if (part.empty()) continue;
      if (!operation.purpose.empty()) operation.purpose += ' ';
      operation.purpose += part;
    }
  }
  result_.operations.push_back(std::move(operation));
}

void StatementReader::Assign() {
  const auto sectionOf = [this](std::string_view account) {
    if (account.empty()) return kNoStatementAccount;
    for (std::size_t i = 0; i < result_.accounts.size(); ++i)
      if (result_.accounts[i].account == account) return i;
    return kNoStatementAccount;
  };
  for (StatementOperation& operation : result_.operations) {
    const StatementParty& own = operation.debit ? operation.payer : operation.payee;
    operation.account = sectionOf(own.account);
    if (operation.account == kNoStatementAccount) operation.account = sectionOf(own.otherAccount);
    if (operation.account == kNoStatementAccount && result_.accounts.size() == 1) operation.account = 0;
  }
}

}  // namespace

std::string_view OperationKindOfCode(std::string_view code) {
  code = TrimBlanks(code);
  if (code.size() == 1) {
    for (const KindOfCode& row : kKindsOfCodes)
      if (row.code[1] == code[0] && row.code[0] == '0') return row.kind;
  }
  for (const KindOfCode& row : kKindsOfCodes)
    if (row.code == code) return row.kind;
  return {};
}

StatementReadResult ReadStatementText(std::string_view bytes) {
  StatementReadResult result;
  DecodedExchange decoded;
  DecodeExchangeBytes(bytes, decoded);
  result.encoding = decoded.encoding;
  result.notes = std::move(decoded.notes);
  StatementReader(result).Read(decoded.text);
  if (!result.isExchangeFile) {
    result.accounts.clear();
    result.operations.clear();
    result.unread.clear();
  }
  return result;
}
