#include "forms/PaymentOrderFromQr.h"

#include <algorithm>
#include <string_view>

#include "core/CodePage.h"
#include "forms/PayeeBankName.h"
#include "vocab/BankDirectory.h"

namespace {

struct KeyField {
  std::string_view key;
  const char* field;
};

constexpr KeyField kKeyFields[] = {
    {"Name", "POLU_NAME"},          {"PersonalAcc", "POLU_ACC"}, {"BankName", "BPOL_NAME"},
    {"BIC", "BPOL_BIC"},            {"CorrespAcc", "BPOL_ACC"},  {"KPP", "POLU_KPP"},
    {"PayeeINN", "POLU_INN"},       {"Purpose", "NDS"},          {"UIN", "CODE"},
    {"DrawerStatus", "SSTATUS"},    {"CBC", "CODBCLAS"},         {"OKTMO", "CODOKATO"},
    {"PaytReason", "NALPLAT"},      {"TaxPeriod", "NALPER"},     {"DocNo", "NDNAL"},
    {"DocDate", "DDNAL"},           {"TaxPaytKind", "TYPNAL"},
};

// A bank name as compared: capitals, no quotes, one blank between words.
std::string Comparable(std::string_view text) {
  std::string out;
  for (const char c : Cp1251ToUpper(text)) {
    if (c == '"' || c == '\xAB' || c == '\xBB') continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The code's name is the directory's, or its beginning (a code often leaves the place out).
bool SameBankName(std::string_view code, std::string_view directory) {
  const std::string a = Comparable(code), b = Comparable(directory);
  return !a.empty() && b.compare(0, a.size(), a) == 0;
}

std::string Text(std::string_view text) { return std::string(text); }

}  // namespace

std::string KopecksAsFieldSum(std::string_view kopecks) {
  std::string digits(kopecks);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  return digits.substr(0, digits.size() - 2) + "-" + digits.substr(digits.size() - 2);
}

PaymentOrderFromQr MakePaymentOrderFromQr(const PaymentQrReading& reading, const BankDirectory* directory) {
  PaymentOrderFromQr order;
  for (const KeyField& keyField : kKeyFields) {
    const std::string& value = reading.Value(keyField.key);
    if (!value.empty()) order.fields[keyField.field] = value;
  }
  if (FieldValue(order.fields, "BPOL_ACC") == "0") order.fields.erase("BPOL_ACC");
  if (const std::string& sum = reading.Value("Sum"); !sum.empty()) order.fields["SUM_NUMB"] = KopecksAsFieldSum(sum);
  order.payerInn = reading.Value("PayerINN");

  const std::string bik = reading.Value("BIC");
  if (!directory || bik.empty()) return order;
  const std::optional<BankRecord> record = directory->Find(bik);
  if (!record) {
    order.warnings.push_back(Text("БИК "_w) + bik + Text(" нет в справочнике банков: банк получателя взят из кода"_w));
    return order;
  }

  std::string account;
  directory->AccountByBik(bik, account);
  const std::string codeAccount = FieldValue(order.fields, "BPOL_ACC");
  // A treasury office has several single treasury accounts: the code's one stays when it is one of them.
  const bool codeAccountKnown =
      !codeAccount.empty() && std::any_of(record->accounts.begin(), record->accounts.end(), [&](const BankAccount& a) {
        return a.number == codeAccount && !a.deleted && a.dateOut.empty();
      });
  if (!codeAccountKnown && codeAccount != account) {
    order.warnings.push_back(Text("Корр. счет банка получателя в коде "_w) + (codeAccount.empty() ? "0" : codeAccount) +
                             Text(", в справочнике "_w) + (account.empty() ? Text("нет счета"_w) : account) +
                             Text(": взят из справочника"_w));
    if (account.empty())
      order.fields.erase("BPOL_ACC");
    else
      order.fields["BPOL_ACC"] = account;
  }

  const BankFinder finder = [directory](std::string_view other) { return directory->Find(other); };
  const std::string name =
      TreasuryOfficeBankName(*record, FieldValue(order.fields, "BPOL_ACC"), finder).value_or(record->text);
  const std::string codeName = FieldValue(order.fields, "BPOL_NAME");
  if (!name.empty() && codeName != name) {
    if (!SameBankName(codeName, name))
      order.warnings.push_back(Text("Банк получателя в коде «"_w) + ShortenedForMessage(codeName, 60) +
                               Text("», в справочнике «"_w) + ShortenedForMessage(name, 60) +
                               Text("»: взят из справочника"_w));
    order.fields["BPOL_NAME"] = name;
  }
  return order;
}
