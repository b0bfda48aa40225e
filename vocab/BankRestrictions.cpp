#include "vocab/BankRestrictions.h"

#include <algorithm>
#include <array>

#include "vocab/BankAccountChoice.h"
#include "core/CodePage.h"
#include "vocab/JoinedText.h"

namespace {

// Restriction codes of the directory (Bank of Russia code values for Rstr and AccRstr).
// A stopping one is a fault of the document once its date has come.
struct RestrictionKind {
  std::string_view code;
  bool stops;
  std::string_view text;
};
constexpr std::array<RestrictionKind, 9> kRestrictionKinds = {{
    {"LWRS", true, "отозвана лицензия"_w},
    {"CLRS", true, "счет закрыт"_w},
    {"SDRS", true, "счет передан правопреемнику"_w},
    {"URRS", false, "ограничено предоставление услуги срочного перевода"_w},
    {"FPRS", false, "приостановлено оказание услуг Системы быстрых платежей"_w},
    {"LMRS", false, "счет обслуживается в режиме ограничения"_w},
    {"MRTR", false, "введен мораторий на удовлетворение требований кредиторов"_w},
    {"FOCL", false, "ограничено участие в расчетах"_w},
    {"NORS", false, "ограничение снято"_w},
}};

const RestrictionKind* KindOf(std::string_view code) {
  const auto found = std::find_if(kRestrictionKinds.begin(), kRestrictionKinds.end(),
                                  [&](const RestrictionKind& kind) { return kind.code == code; });
  return found == kRestrictionKinds.end() ? nullptr : &*found;
}

bool HasCome(std::string_view date, int today) {
  const int day = DirectoryDayNumber(date);
  return day == 0 || today == 0 || day <= today;
}

std::string Since(std::string_view date) {
  return date.empty() ? std::string() : JoinedText(" с "_w, date);
}

// "у банка с БИК 044525225" / "у счета 30101... банка с БИК 044525225"
std::string Subject(const BankRecord& record, const BankAccount* account) {
  if (account == nullptr) return JoinedText("у банка с БИК "_w, record.bik);
  return JoinedText("у счета "_w, account->number, " банка с БИК "_w, record.bik);
}

void Judge(const BankRecord& record, const BankAccount* account, const std::vector<BankRestriction>& restrictions,
           int today, BankRestrictionReport& report) {
  for (const BankRestriction& restriction : restrictions) {
    const RestrictionKind* kind = KindOf(restriction.code);
    std::string text = JoinedText(Subject(record, account), ": "_w,
                                  kind != nullptr ? kind->text : JoinedText("ограничение "_w, restriction.code),
                                  Since(restriction.date));
    if (restriction.code == "SDRS" && !restriction.successorBik.empty())
      text += JoinedText(", правопреемник — БИК "_w, restriction.successorBik);
    const bool fault = kind != nullptr && kind->stops && HasCome(restriction.date, today);
    if (!fault) {
      report.notes.push_back(std::move(text));
      continue;
    }
    text[0] = Cp1251ToUpper(text[0]);
    report.faults.push_back(std::move(text));
  }
}

}  // namespace

BankRestrictionReport BankRestrictionFaults(const BankRecord& record, std::string_view account,
                                            std::string_view today) {
  BankRestrictionReport report;
  const int day = DirectoryDayNumber(today);
  if (record.deleted)
    report.faults.push_back(JoinedText("Банк с БИК "_w, record.bik, " исключен из справочника БИК"_w));
  else if (!record.dateOut.empty() && HasCome(record.dateOut, day))
    report.faults.push_back(
        JoinedText("Банк с БИК "_w, record.bik, " исключен из справочника БИК с "_w, record.dateOut));
  Judge(record, nullptr, record.restrictions, day, report);
  if (account.empty()) return report;
  const auto held = std::find_if(record.accounts.begin(), record.accounts.end(),
                                 [&](const BankAccount& candidate) { return candidate.number == account; });
  if (held == record.accounts.end()) return report;
  if (held->deleted)
    report.faults.push_back(
        JoinedText("Счет "_w, held->number, " банка с БИК "_w, record.bik, " исключен из справочника БИК"_w));
  else if (!held->dateOut.empty() && HasCome(held->dateOut, day))
    report.faults.push_back(JoinedText("Счет "_w, held->number, " банка с БИК "_w, record.bik,
                                       " исключен из справочника БИК с "_w, held->dateOut));
  Judge(record, &*held, held->restrictions, day, report);
  return report;
}

std::string BankFillNote(const BankRecord& record, std::string_view account, std::string_view today) {
  std::string note;
  const auto add = [&note](std::string_view piece) {
    if (!note.empty()) note += "; ";
    note += piece;
  };
  const std::vector<std::string> others = OtherCorrespondentAccounts(record, today);
  if (!others.empty()) {
    std::string text = JoinedText("У БИК "_w, record.bik,
                                  record.participantType == "52" ? " есть еще ЕКС:"_w : " есть еще корр. счет:"_w);
    for (const std::string& other : others) text += JoinedText(" "_w, other);
    add(text);
  }
  const BankRestrictionReport report = BankRestrictionFaults(record, account, today);
  for (const std::string& fault : report.faults) add(fault);
  for (const std::string& text : report.notes) add(text);
  return note;
}
