// Reading account statements: the account sections and every document section that was
// debited or credited. Line ends, code pages, blank lines, spaces around keys and values,
// unknown and missing keys are taken as the document import takes them.

#include <array>
#include <bitset>
#include <functional>

#include "exchange/BankStatement.h"
#include "core/CodePage.h"
#include "exchange/ExchangeEncoding.h"
#include "exchange/ExchangeFormat.h"
#include "core/SumLimit.h"
#include "core/FormIdentity.h"

namespace {

using enum ExchangeKey;

// A section's values, kept while its lines come (a file is read line by line).
struct Values {
  std::size_t line = 0;
  std::string kind;
  std::array<std::string, kExchangeKeyCount> values{};
  std::bitset<kExchangeKeyCount> present;
  std::string_view operator[](ExchangeKey key) const { return values[static_cast<std::size_t>(key)]; }
  bool Has(ExchangeKey key) const { return present.test(static_cast<std::size_t>(key)); }
  void Set(ExchangeKey key, std::string_view value) {
    values[static_cast<std::size_t>(key)].assign(value);
    present.set(static_cast<std::size_t>(key));
  }
  // Empty again, the strings' room kept for the next section.
  void Clear() {
    for (std::size_t i = 0; i < values.size(); ++i)
      if (present.test(i)) values[i].clear();
    present.reset();
    kind.clear();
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

// The lines of a statement one by one. Account sections go into the result (unless the accounts
// are known already: a second reading of a file); each operation goes to `take`.
class StatementReader {
 public:
  // Without `take`, document sections are passed over unread (a reading for the accounts only).
  StatementReader(StatementReadResult& result, bool accountsKnown,
                  std::function<void(StatementOperation&&)> take)
      : result_(result), accountsKnown_(accountsKnown), take_(std::move(take)) {}
  // False once the file has ended (its «КонецФайла», or not the format at all).
  bool Feed(std::size_t number, std::string_view line);
  void Finish();

 private:
  enum class State { Header, Document, Account };
  void Line(std::size_t number, std::string_view line);
  void CloseAccount();
  void CloseDocument();

  StatementReadResult& result_;
  bool accountsKnown_;
  std::function<void(StatementOperation&&)> take_;
  State state_ = State::Header;
  bool markerSeen_ = false;
  bool ended_ = false;
  Values section_;
};

bool StatementReader::Feed(std::size_t number, std::string_view line) {
  if (ended_) return false;
  const std::string_view trimmed = TrimBlanks(line);
  if (trimmed.empty()) return true;
  if (!markerSeen_) {
    if (Cp1251ToUpper(trimmed) != Cp1251ToUpper(kExchangeMarker)) {
      result_.notes.push_back(LineText(number, JoinText("файл не начинается строкой «"_w, kExchangeMarker, "»"_w)));
      ended_ = true;
      return false;
    }
    markerSeen_ = true;
    result_.isExchangeFile = true;
    return true;
  }
  const std::size_t equals = trimmed.find('=');
  const ExchangeKey key = FindExchangeKey(TrimBlanks(trimmed.substr(0, equals)));
  if (key == EndFile && state_ == State::Header) {
    ended_ = true;
    return false;
  }
  Line(number, trimmed);
  return true;
}

void StatementReader::Finish() {
  if (!markerSeen_) {
    if (!ended_) result_.notes.push_back(JoinText("в файле нет строки «"_w, kExchangeMarker, "»"_w));
    return;
  }
  if (state_ == State::Account) CloseAccount();
  if (state_ == State::Document) {
    result_.unread.push_back(LineText(section_.line, "документ оборван: нет строки «КонецДокумента» до конца файла"_w));
    state_ = State::Header;
  }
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
    section_.Clear();
    section_.line = number;
    section_.kind = value;
    state_ = key == SectionDocument ? State::Document : State::Account;
  }
}

void StatementReader::CloseAccount() {
  state_ = State::Header;
  if (accountsKnown_) return;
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
  if (!take_) return;
  const Values& raw = section_;
  const std::string_view debited = raw[DateDebited], credited = raw[DateCredited];
  if (debited.empty() && credited.empty()) {
    result_.unread.push_back(LineText(raw.line, "нет ни «ДатаСписано», ни «ДатаПоступило»: это не операция по счёту"_w));
    std::string kind(raw.kind.empty() ? OperationKindOfCode(raw[OperationKind]) : raw.kind);
    result_.leftOut.push_back({raw.line, kind.empty() ? std::string("документ"_w) : kind, std::string(raw[Number])});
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
  take_(std::move(operation));
}

// The section an operation belongs to: that of its own account (the payer's of a debit, the
// payee's of a credit), or the only one.
void AssignSection(const std::vector<StatementAccount>& accounts, StatementOperation& operation) {
  const auto sectionOf = [&accounts](std::string_view account) {
    if (account.empty()) return kNoStatementAccount;
    for (std::size_t i = 0; i < accounts.size(); ++i)
      if (accounts[i].account == account) return i;
    return kNoStatementAccount;
  };
  const StatementParty& own = operation.debit ? operation.payer : operation.payee;
  operation.account = sectionOf(own.account);
  if (operation.account == kNoStatementAccount) operation.account = sectionOf(own.otherAccount);
  if (operation.account == kNoStatementAccount && accounts.size() == 1) operation.account = 0;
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
  StatementReader reader(result, false,
                         [&result](StatementOperation&& operation) { result.operations.push_back(std::move(operation)); });
  std::string_view text = decoded.text, line;
  for (std::size_t number = 1; TakeExchangeLine(text, line) && reader.Feed(number, line); ++number) {
  }
  reader.Finish();
  for (StatementOperation& operation : result.operations) AssignSection(result.accounts, operation);
  if (!result.isExchangeFile) {
    result.accounts.clear();
    result.operations.clear();
    result.unread.clear();
  }
  return result;
}

namespace {

// Each line of the statement file; a line over kStatementLineLimit comes with `tooLong`.
bool EachLine(const std::filesystem::path& file, std::error_code& error,
              const std::function<bool(std::size_t number, std::string_view line, bool tooLong)>& take) {
  return EachExchangeFileLine(file, kStatementLineLimit, error, take);
}

}  // namespace

bool ReadStatementFile(const std::filesystem::path& file, StatementReadResult& statement,
                       const std::function<void()>& accountsKnown,
                       const std::function<void(StatementOperation&&)>& take, std::error_code& error) {
  statement = {};
  // The code page, decided by the bytes of the whole file as ReadStatementText decides it.
  ExchangeEncodingEvidence evidence;
  if (!EachLine(file, error, [&evidence](std::size_t, std::string_view line, bool) {
        NoteExchangeLine(evidence, line);
        return true;
      }))
    return false;
  statement.encoding = DecidedExchangeEncoding(evidence);
  std::string decoded;
  std::string_view note;
  // The account sections, wherever they are in the file.
  {
    StatementReadResult sections;
    StatementReader reader(sections, false, nullptr);
    if (!EachLine(file, error, [&](std::size_t number, std::string_view line, bool) {
          DecodeExchangeLine(line, statement.encoding, decoded, note);
          return reader.Feed(number, decoded);
        }))
      return false;
    reader.Finish();
    statement.accounts = std::move(sections.accounts);
  }
  if (accountsKnown) accountsKnown();
  // The rest, each operation as it comes.
  StatementReader reader(statement, true, [&statement, &take](StatementOperation&& operation) {
    AssignSection(statement.accounts, operation);
    take(std::move(operation));
  });
  if (!EachLine(file, error, [&](std::size_t number, std::string_view line, bool tooLong) {
        if (tooLong) {
          statement.skipped.push_back(LineText(
              number, JoinText("длиннее "_w, std::to_string(kStatementLineLimit), " байт, пропущена"_w)));
          return true;
        }
        DecodeExchangeLine(line, statement.encoding, decoded, note);
        if (!note.empty()) statement.notes.push_back(LineText(number, note));
        return reader.Feed(number, decoded);
      }))
    return false;
  reader.Finish();
  if (!statement.isExchangeFile) {
    statement.accounts.clear();
    statement.unread.clear();
    statement.leftOut.clear();
  }
  return true;
}
