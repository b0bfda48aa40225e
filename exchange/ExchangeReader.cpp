// Reading 1CClientBankExchange files of versions 1.01 to 1.03 as banks and accounting
// programs write them: payment orders and requests become documents, every other section
// is passed over and reported.

#include <algorithm>
#include <array>
#include <bitset>
#include <deque>
#include <functional>

#include "core/AmountInWords.h"
#include "exchange/BankExchange.h"
#include "core/CodePage.h"
#include "exchange/ExchangeEncoding.h"
#include "exchange/ExchangeFields.h"
#include "exchange/ExchangeFormat.h"
#include "core/FormIdentity.h"
#include "forms/DocumentUpgrade.h"
#include "forms/FieldLengthLimits.h"
#include "forms/PaymentFieldTables.h"
#include "core/PaymentRules.h"
#include "core/RequisiteChecks.h"
#include "core/SumLimit.h"
#include "store/DocumentFile.h"

namespace {

using enum ExchangeKey;

struct RawSection {
  std::size_t line = 0;
  std::string_view kind;
  bool kindGiven = false;
  std::array<std::string_view, kExchangeKeyCount> values{};
  std::array<std::size_t, kExchangeKeyCount> lines{};
  std::bitset<kExchangeKeyCount> present;

  std::string_view Value(ExchangeKey key) const { return values[static_cast<std::size_t>(key)]; }
  bool Has(ExchangeKey key) const { return present.test(static_cast<std::size_t>(key)); }
  std::size_t LineOf(ExchangeKey key) const { return lines[static_cast<std::size_t>(key)]; }
};

std::string LineText(std::size_t line, std::string_view text) {
  return JoinText("строка "_w, std::to_string(line), ": ", text);
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The values of one document under construction: each registered field of its form, the
// form's fixed entries (the operation kind) and both KPP of the request.
class DocumentValues {
 public:
  explicit DocumentValues(std::string_view formId) : fields_(EmptyFieldValues(FieldsOfForm(formId))) {
    MergeFieldMap(fields_, FixedStoreEntries(formId));
    if (formId == kPaymentRequestId) {
      fields_.try_emplace("PLAT_KPP");
      fields_.try_emplace("POLU_KPP");
    }
  }
  // The value of a field the form has.
  std::string* Target(std::string_view code) {
    const auto found = fields_.find(code);
    return found == fields_.end() ? nullptr : &found->second;
  }
  void Set(std::string_view code, std::string_view value) {
    if (std::string* target = Target(code)) target->assign(value);
  }
  void Set(std::string_view code, std::string&& value) {
    if (std::string* target = Target(code)) *target = std::move(value);
  }
  // The fields, a TAB inside a value a space, as documents keep it.
  FieldMap Take() {
    for (auto& [code, value] : fields_) std::replace(value.begin(), value.end(), '\t', ' ');
    return std::move(fields_);
  }

 private:
  FieldMap fields_;
};

// The keys a field's value comes from, the first that the section has naming its line.
std::vector<ExchangeKey> SourceKeys(std::string_view code) {
  static const std::map<std::string_view, std::vector<ExchangeKey>, std::less<>> kComposed = {
      {"DOC_DATE", {Date}},
      {"SUM_NUMB", {Sum}},
      {"SUM_TEXT", {Sum}},
      {"PLAT_NAME", {Payer1, Payer2, Payer3, Payer4, Payer}},
      {"POLU_NAME", {Payee1, Payee2, Payee3, Payee4, Payee}},
      {"BPLT_NAME", {PayerBank1, PayerBank2}},
      {"BPOL_NAME", {PayeeBank1, PayeeBank2}},
      {"PLAT_ACC", {PayerSettlementAccount, PayerAccount}},
      {"POLU_ACC", {PayeeSettlementAccount, PayeeAccount}},
      {"NDS", {Purpose, Purpose1, Purpose2, Purpose3, Purpose4, Purpose5, Purpose6}},
      {"DDNAL", {TaxDocumentDate}},
      {"SROK", {PaymentTerm}},
      {"SROK_AC", {AcceptanceTerm}},
      {"SROC_AR", {AcceptanceTerm}},
      {"USL_OPLAT", {Terms1, Terms2, Terms3}},
  };
  if (const auto found = kComposed.find(code); found != kComposed.end()) return found->second;
  for (const DirectField& direct : DirectFields())
    if (direct.code == code) return {direct.key};
  return {};
}

std::size_t LineOfField(const RawSection& raw, std::string_view code) {
  for (const ExchangeKey key : SourceKeys(code))
    if (raw.Has(key)) return raw.LineOf(key);
  return raw.line;
}

std::string DateOrAsIs(std::string_view text) { return NormalizedDate(text).value_or(std::string(text)); }

// Line 1 of a name, with lines 2-4 when they continue it (a settlement through another
// bank puts an account number in line 2, and a bank and city after it); the one-line
// form only when there are no lines, taken whole.
void PartyName(const RawSection& raw, ExchangeKey oneLine, ExchangeKey first, std::string* name) {
  if (name == nullptr) return;
  const auto line = [&raw, first](int n) { return raw.Value(static_cast<ExchangeKey>(static_cast<int>(first) + n)); };
  if (line(0).empty()) {
    name->assign(raw.Value(oneLine));
    return;
  }
  name->assign(line(0));
  if (!IsAllDigits(line(1)))
    for (int n = 1; n < 4; ++n)
      if (!line(n).empty()) {
        *name += ' ';
        *name += line(n);
      }
}

void BankName(const RawSection& raw, ExchangeKey first, std::string* name) {
  if (name == nullptr) return;
  const ExchangeKey second = static_cast<ExchangeKey>(static_cast<int>(first) + 1);
  name->assign(raw.Value(first));
  if (raw.Value(second).empty()) return;
  if (!name->empty()) *name += ' ';
  *name += raw.Value(second);
}

std::string JoinedLines(const RawSection& raw, ExchangeKey first, int count) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    const std::string_view line = raw.Value(static_cast<ExchangeKey>(static_cast<int>(first) + n));
    if (line.empty()) continue;
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

std::string_view AccountOf(const RawSection& raw, ExchangeKey settlement, ExchangeKey account) {
  return raw.Value(settlement).empty() ? raw.Value(account) : raw.Value(settlement);
}

// The rate of the last "НДС 22%" in a purpose (the letters in either case), or the empty text.
constexpr std::string_view kVatUpper = "НДС"_w;
constexpr std::string_view kVatLower = "ндс"_w;

std::string_view VatRateInPurpose(std::string_view purpose) {
  const std::string_view upper = kVatUpper;
  const std::string_view lower = kVatLower;
  std::string_view rate;
  for (std::size_t at = 0; at + 3 <= purpose.size(); ++at) {
    bool matches = true;
    for (std::size_t k = 0; k < 3 && matches; ++k)
      matches = purpose[at + k] == upper[k] || purpose[at + k] == lower[k];
    if (!matches) continue;
    std::size_t i = at + 3;
    while (i < purpose.size() && (purpose[i] == ' ' || purpose[i] == '(')) ++i;
    const std::size_t digits = i;
    while (i < purpose.size() && purpose[i] >= '0' && purpose[i] <= '9') ++i;
    if (i == digits || i - digits > 2) continue;
    std::size_t percent = i;
    while (percent < purpose.size() && purpose[percent] == ' ') ++percent;
    if (percent < purpose.size() && purpose[percent] == '%') rate = purpose.substr(digits, i - digits);
  }
  return rate;
}

class Reader {
 public:
  // With `take`, each document goes there as its section ends instead of into the result,
  // and the lines fed are kept by the reader while its section is open (a file read line by
  // line); without, they point into a text that outlives the reader.
  Reader(ExchangeReadResult& result, std::string_view vatRate,
         std::function<void(ImportedSection&&)> take = nullptr)
      : result_(result), vatRate_(vatRate), take_(std::move(take)) {}

  void Read(std::string_view text);
  // One line; false once the file has ended.
  bool Feed(std::size_t number, std::string_view line);
  // A line too long to be read: the document it is in cannot be read whole.
  void LineTooLong(std::size_t number);
  void Finish();

 private:
  enum class State { Header, Document, Account };

  void Line(std::size_t number, std::string_view line);
  void OpenDocument(std::size_t number, std::string_view kind, bool kindGiven);
  void CloseDocument();
  void CloseAccount() {
    result_.skipped.push_back({accountLine_, std::string(ExchangeKeyName(SectionAccount))});
    state_ = State::Header;
  }
  std::string_view FormOf(const RawSection& raw) const;
  void Convert(const RawSection& raw, std::string_view formId);

  ExchangeReadResult& result_;
  std::string_view vatRate_;
  std::function<void(ImportedSection&&)> take_;
  std::deque<std::string> lines_;  // of the open section, when the reader keeps them
  std::size_t tooLongLine_ = 0;    // in the open section, 0 for none
  bool markerSeen_ = false;
  State state_ = State::Header;
  RawSection section_;
  std::size_t accountLine_ = 0;
  bool ended_ = false;
  bool versionSeen_ = false;
  std::vector<std::string_view> headerForms_;
  bool headerOtherKinds_ = false;
};

void Reader::Read(std::string_view text) {
  std::string_view line;
  for (std::size_t number = 1; TakeExchangeLine(text, line) && Feed(number, line); ++number) {
  }
  Finish();
}

bool Reader::Feed(std::size_t number, std::string_view line) {
  if (ended_) return false;
  std::string_view trimmed = TrimBlanks(line);
  if (trimmed.empty()) return true;
  if (!markerSeen_) {
    if (!EqualsAsciiNoCase(trimmed, kExchangeMarker)) {
      result_.notes.push_back(LineText(number, JoinText("файл не начинается строкой «"_w, kExchangeMarker, "»"_w)));
      ended_ = true;
      return false;
    }
    markerSeen_ = true;
    result_.isExchangeFile = true;
    return true;
  }
  if (take_) trimmed = lines_.emplace_back(trimmed);
  Line(number, trimmed);
  if (take_) {
    // Only an open document's lines are read again (when it ends).
    if (state_ != State::Document) {
      lines_.clear();
    } else if (section_.line == number) {
      while (lines_.size() > 1) lines_.pop_front();
    }
  }
  return !ended_;
}

void Reader::LineTooLong(std::size_t number) {
  if (state_ == State::Document && tooLongLine_ == 0) tooLongLine_ = number;
  if (state_ != State::Document)
    result_.notes.push_back(
        LineText(number, JoinText("длиннее "_w, std::to_string(kExchangeLineLimit), " байт, пропущена"_w)));
}

void Reader::Finish() {
  if (!markerSeen_) {
    if (!ended_) result_.notes.push_back(JoinText("в файле нет строки «"_w, kExchangeMarker, "»"_w));
    return;
  }
  if (state_ == State::Document)
    result_.unread.push_back({section_.line, std::string("документ оборван: нет строки «КонецДокумента» до конца файла"_w)});
  if (state_ == State::Account) CloseAccount();
  if (!versionSeen_) result_.notes.push_back(std::string("нет строки «ВерсияФормата», файл прочитан как версия 1.03"_w));
}

void Reader::Line(std::size_t number, std::string_view line) {
  const std::size_t equals = line.find('=');
  const std::string_view key = TrimBlanks(line.substr(0, equals));
  const std::string_view value = equals == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(equals + 1));
  const ExchangeKey id = FindExchangeKey(key);

  if (state_ == State::Document) {
    switch (id) {
      case EndDocument: CloseDocument(); return;
      case SectionDocument:
      case SectionAccount:
      case EndFile:
        result_.notes.push_back(LineText(section_.line, "у документа нет строки «КонецДокумента»"_w));
        CloseDocument();
        break;  // the line opens or ends what follows
      case Unknown: return;
      default: {
        const auto index = static_cast<std::size_t>(id);
        section_.values[index] = value;
        section_.lines[index] = number;
        section_.present.set(index);
        return;
      }
    }
  } else if (state_ == State::Account) {
    if (id == EndAccount) {
      CloseAccount();
      return;
    }
    if (id != SectionDocument && id != EndFile) return;
    CloseAccount();
  }

  switch (id) {
    case SectionDocument: OpenDocument(number, value, equals != std::string_view::npos && !value.empty()); return;
    case SectionAccount:
      state_ = State::Account;
      accountLine_ = number;
      return;
    case EndFile: ended_ = true; return;
    case FormatVersion:
      versionSeen_ = true;
      if (value != "1.01" && value != "1.02" && value != "1.03")
        result_.notes.push_back(LineText(number, JoinText("версия формата «"_w, value, "», файл прочитан как версия 1.03"_w)));
      return;
    case DocumentKind:
      if (const std::string_view form = FormOfDocumentKind(value); !form.empty())
        headerForms_.push_back(form);
      else
        headerOtherKinds_ = true;
      return;
    default: return;  // header values and stray end lines ("КонецДокумента" twice)
  }
}

void Reader::OpenDocument(std::size_t number, std::string_view kind, bool kindGiven) {
  section_ = RawSection{};
  tooLongLine_ = 0;
  section_.line = number;
  section_.kind = kind;
  section_.kindGiven = kindGiven;
  state_ = State::Document;
}

std::string_view Reader::FormOf(const RawSection& raw) const {
  if (raw.kindGiven) return FormOfDocumentKind(raw.kind);
  // No kind after "СекцияДокумент": the operation kind tells, or the header's only kind.
  const std::string_view operation = raw.Value(OperationKind);
  if (operation == kPaymentOrderOperation || operation == "1") return kPaymentOrderId;
  if (operation == kPaymentRequestOperation || operation == "2") return kPaymentRequestId;
  if (!headerOtherKinds_ && !headerForms_.empty() &&
      std::all_of(headerForms_.begin(), headerForms_.end(), [this](std::string_view f) { return f == headerForms_.front(); }))
    return headerForms_.front();
  return {};
}

void Reader::CloseDocument() {
  state_ = State::Header;
  const std::string_view form = FormOf(section_);
  if (form.empty()) {
    if (section_.kindGiven)
      result_.skipped.push_back({section_.line, std::string(section_.kind)});
    else
      result_.unread.push_back({section_.line, std::string("не указан вид документа после «СекцияДокумент»"_w)});
    return;
  }
  Convert(section_, form);
}

void Reader::Convert(const RawSection& raw, std::string_view formId) {
  const std::uint8_t form = ExchangeFormBit(formId);
  if (tooLongLine_ != 0) {
    result_.unread.push_back({raw.line, JoinText("строка "_w, std::to_string(tooLongLine_), " длиннее "_w,
                                                 std::to_string(kExchangeLineLimit), " байт"_w)});
    return;
  }
  if (!raw.Has(Sum)) {
    result_.unread.push_back({raw.line, std::string("нет строки «Сумма»"_w)});
    return;
  }
  bool overLimit = false;
  const auto amount = ExchangeSumToFieldAmount(raw.Value(Sum), &overLimit);
  if (!amount) {
    result_.unread.push_back(
        {raw.line, JoinText("сумма «"_w, raw.Value(Sum), "» "_w, overLimit ? SumOverLimitReason() : "не число"_w)});
    return;
  }
  DocumentValues values(formId);
  for (const DirectField& direct : DirectFields())
    if ((direct.forms & form) && raw.Has(direct.key)) values.Set(direct.code, raw.Value(direct.key));
  values.Set("DOC_DATE", DateOrAsIs(raw.Value(Date)));
  const std::size_t dash = amount->find('-');
  values.Set("SUM_TEXT", AmountToWords(std::string_view(*amount).substr(0, dash), std::string_view(*amount).substr(dash + 1)));
  values.Set("SUM_NUMB", std::move(*amount));
  values.Set("PLAT_ACC", AccountOf(raw, PayerSettlementAccount, PayerAccount));
  values.Set("POLU_ACC", AccountOf(raw, PayeeSettlementAccount, PayeeAccount));
  PartyName(raw, Payer, Payer1, values.Target("PLAT_NAME"));
  PartyName(raw, Payee, Payee1, values.Target("POLU_NAME"));
  BankName(raw, PayerBank1, values.Target("BPLT_NAME"));
  BankName(raw, PayeeBank1, values.Target("BPOL_NAME"));
  if (raw.Value(Purpose).empty())
    values.Set("NDS", JoinedLines(raw, Purpose1, 6));
  else
    values.Set("NDS", raw.Value(Purpose));
  const std::string_view purpose = *values.Target("NDS");
  std::string_view rate = VatRateInPurpose(purpose);
  if (rate.empty() && Cp1251ToUpper(purpose).find(Cp1251ToUpper(VatFreePhrase())) != std::string::npos)
    rate = VatFreeRate();
  values.Set("NDS_PR", rate.empty() ? vatRate_ : rate);
  if (form == kOrderForm) {
    values.Set("DDNAL", DateOrAsIs(raw.Value(TaxDocumentDate)));
    values.Set("SROK", DateOrAsIs(raw.Value(PaymentTerm)));
  } else {
    values.Set("SROK_AC", raw.Value(AcceptanceTerm));
    values.Set("SROC_AR", raw.Value(AcceptanceTerm));
    values.Set("USL_OPLAT", JoinedLines(raw, Terms1, 3));
  }
  FieldMap fields = values.Take();
  // Nothing is cut: a value past its field's length leaves the section unread, named by the
  // value's line.
  for (const auto& [code, value] : fields)
    if (auto fault = FieldLengthFault(formId, code, value)) {
      result_.unread.push_back({LineOfField(raw, code), std::move(*fault)});
      return;
    }
  ImportedSection read;
  ImportedSection& imported = take_ ? read : result_.documents.emplace_back();
  imported.line = raw.line;
  imported.document.formId = std::string(formId);
  imported.document.fields = std::move(fields);
  // A date in the acceptance term, as older files wrote it, becomes a number of days.
  UpgradeDocumentFields(formId, imported.document.fields);
  if (take_) take_(std::move(read));
}

}  // namespace

ExchangeReadResult ReadExchangeText(std::string_view bytes, std::string_view vatRate) {
  ExchangeReadResult result;
  DecodedExchange decoded;
  DecodeExchangeBytes(bytes, decoded);
  result.encoding = decoded.encoding;
  result.notes = std::move(decoded.notes);
  Reader(result, vatRate).Read(decoded.text);
  if (!result.isExchangeFile) {
    result.documents.clear();
    result.skipped.clear();
    result.unread.clear();
  }
  return result;
}

bool ReadExchangeFile(const std::filesystem::path& file, std::string_view vatRate, ExchangeReadResult& result,
                      const std::function<void(ImportedSection&&)>& take, std::error_code& error) {
  result = {};
  // The code page, decided by the bytes of the whole file as ReadExchangeText decides it.
  const auto eachLine = [&file, &error](const std::function<bool(std::size_t, std::string_view, bool)>& line) {
    return EachExchangeFileLine(file, kExchangeLineLimit, error, line);
  };
  ExchangeEncodingEvidence evidence;
  if (!eachLine([&evidence](std::size_t, std::string_view text, bool) {
        NoteExchangeLine(evidence, text);
        return true;
      }))
    return false;
  result.encoding = DecidedExchangeEncoding(evidence);
  Reader reader(result, vatRate, [&take](ImportedSection&& section) { take(std::move(section)); });
  std::string decoded;
  std::string_view note;
  if (!eachLine([&](std::size_t number, std::string_view text, bool tooLong) {
        if (tooLong) {
          reader.LineTooLong(number);
          return true;
        }
        DecodeExchangeLine(text, result.encoding, decoded, note);
        if (!note.empty()) result.notes.push_back(LineText(number, note));
        return reader.Feed(number, decoded);
      }))
    return false;
  reader.Finish();
  if (!result.isExchangeFile) {
    result.skipped.clear();
    result.unread.clear();
  }
  return true;
}

std::string ImportedDocumentFileName(const ExchangeDocument& document) {
  return DocumentFileName(document.formId, document.fields);
}
