#include "store/Organisations.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/Clock.h"
#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"
#include "core/IniFile.h"
#include "core/RequisiteChecks.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".ini";
constexpr std::string_view kMainSection = "Organisation";
constexpr std::string_view kAccountSection = "Account";
constexpr std::string_view kNumbersSection = "Numbers";
constexpr std::string_view kTaxSection = "SingleTaxPayment";
constexpr std::string_view kProfileSection = "Organisations";
constexpr std::string_view kCurrentKey = "Current";
// An organisation's file is a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kLargestFile = 256u * 1024u;

bool EqualNoCase(std::string_view a, std::string_view b) { return Cp1251ToUpper(a) == Cp1251ToUpper(b); }

// "12" -> 12; nullopt unless the whole text is a positive decimal number.
std::optional<int> PositiveNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

// The number of an organisation's file "<digits>.ini"; nullopt for any other name.
std::optional<int> IdOfFileName(const std::string& name) {
  if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) return std::nullopt;
  const std::string stem = name.substr(0, name.size() - kExtension.size());
  if (!std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return PositiveNumber(stem);
}

std::string CounterKey(std::string_view formId, int year) {
  return std::string(formId) + "-" + std::to_string(year);
}

int CurrentYear() { return LocalTime(CurrentTime()).tm_year + 1900; }

// Which requisite of the organisation a key of a form section stands for.
enum class Requisite { Name, Inn, Kpp, Account, Bik, BankName, CorrAccount, Counter, VatRate, Queue };

struct OverlayKey {
  std::string_view key;
  Requisite requisite;
};

constexpr OverlayKey kOrderKeys[] = {
    {"PltName", Requisite::Name},      {"PltInn", Requisite::Inn},          {"PltKpp", Requisite::Kpp},
    {"PltAcc", Requisite::Account},    {"BankBik", Requisite::Bik},         {"BankName", Requisite::BankName},
    {"BankAcc", Requisite::CorrAccount}, {"StartNo", Requisite::Counter},   {"Nds", Requisite::VatRate},
    {"Ocher", Requisite::Queue},
};
constexpr OverlayKey kRequestKeys[] = {
    {"PoluName", Requisite::Name},     {"PoluInn", Requisite::Inn},         {"PoluKpp", Requisite::Kpp},
    {"PoluAcc", Requisite::Account},   {"BankBik", Requisite::Bik},         {"BankName", Requisite::BankName},
    {"BankAcc", Requisite::CorrAccount}, {"StartNo", Requisite::Counter},   {"Nds", Requisite::VatRate},
    {"Ocher", Requisite::Queue},
};

std::optional<Requisite> RequisiteOf(std::string_view section, std::string_view key) {
  auto find = [&](const auto& keys) -> std::optional<Requisite> {
    for (const OverlayKey& entry : keys)
      if (EqualNoCase(entry.key, key)) return entry.requisite;
    return std::nullopt;
  };
  if (section == kPaymentOrderId) return find(kOrderKeys);
  if (section == kPaymentRequestId) return find(kRequestKeys);
  return std::nullopt;
}

std::string& AccountChoice(Organisation& organisation, std::string_view formId) {
  return formId == kPaymentRequestId ? organisation.requestAccount : organisation.orderAccount;
}

std::string_view OtherForm(std::string_view formId) {
  return formId == kPaymentRequestId ? kPaymentOrderId : kPaymentRequestId;
}

// The account new documents of the form take, made when the organisation has none.
OrganisationAccount& AccountToEdit(Organisation& organisation, std::string_view formId) {
  if (OrganisationAccount* account = organisation.AccountFor(formId)) return *account;
  organisation.accounts.emplace_back();
  return organisation.accounts.back();
}

// A new account number for the form: an account of that number becomes the form's; the
// form's own account is renumbered unless the other form takes it too, which then keeps it.
void SetFormAccount(Organisation& organisation, std::string_view formId, std::string_view number) {
  if (organisation.FindAccount(number) == nullptr) {
    OrganisationAccount* own = organisation.AccountFor(formId);
    const bool shared = own != nullptr && own == organisation.AccountFor(OtherForm(formId)) && !own->number.empty();
    if (own == nullptr || shared) {
      // The new account takes the bank of the old one: one bank, two accounts, most often.
      OrganisationAccount added = own != nullptr ? *own : OrganisationAccount{};
      added.number = std::string(number);
      // The other form keeps the old account by its number.
      if (shared) AccountChoice(organisation, OtherForm(formId)) = own->number;
      organisation.accounts.push_back(std::move(added));
    } else {
      own->number = std::string(number);
    }
  }
  AccountChoice(organisation, formId) = std::string(number);
}

}  // namespace

const OrganisationAccount* Organisation::FindAccount(std::string_view number) const {
  for (const OrganisationAccount& account : accounts)
    if (account.number == number) return &account;
  return nullptr;
}

const OrganisationAccount* Organisation::AccountFor(std::string_view formId) const {
  const std::string& chosen = formId == kPaymentRequestId ? requestAccount : orderAccount;
  if (const OrganisationAccount* account = FindAccount(chosen)) return account;
  return accounts.empty() ? nullptr : &accounts.front();
}

OrganisationAccount* Organisation::AccountFor(std::string_view formId) {
  return const_cast<OrganisationAccount*>(std::as_const(*this).AccountFor(formId));
}

int Organisation::NextNumber(std::string_view formId, int year) const {
  const auto found = nextNumbers.find(CounterKey(formId, year));
  return found == nextNumbers.end() ? 1 : found->second;
}

void Organisation::SetNextNumber(std::string_view formId, int year, int next) {
  nextNumbers[CounterKey(formId, year)] = next;
}

std::string Organisation::Caption() const {
  std::string caption = name.empty() ? std::string("(без названия)"_w) : name;
  if (!inn.empty()) caption += std::string(", ИНН "_w) + inn;
  return caption;
}

std::vector<std::string> OrganisationFaults(const Organisation& organisation) {
  std::vector<std::string> faults;
  auto digits = [](std::string_view text, std::size_t count) {
    return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (organisation.name.empty() && organisation.inn.empty())
    faults.emplace_back("Укажите наименование или ИНН организации"_w);
  if (!organisation.inn.empty() && !digits(organisation.inn, 10) && !digits(organisation.inn, 12))
    faults.emplace_back("ИНН организации должен состоять из 10 или 12 цифр"_w);
  if (!organisation.kpp.empty() && !CheckKppFormat(organisation.kpp))
    faults.emplace_back("КПП организации должен состоять из 9 знаков"_w);
  for (std::size_t i = 0; i < organisation.accounts.size(); ++i) {
    const OrganisationAccount& account = organisation.accounts[i];
    const std::string row = std::string("Счёт "_w) + std::to_string(i + 1) + ": ";
    if (account.number.empty() || !CheckAccountFormat(account.number))
      faults.push_back(row + std::string("номер счёта должен состоять из 20 цифр"_w));
    if (!account.bik.empty() && !digits(account.bik, 9))
      faults.push_back(row + std::string("БИК должен состоять из 9 цифр"_w));
    for (std::size_t j = 0; j < i; ++j)
      if (!account.number.empty() && organisation.accounts[j].number == account.number)
        faults.push_back(row + std::string("такой счёт уже есть"_w));
  }
  return faults;
}

FieldMap PayerFieldsOf(const Organisation& organisation) {
  FieldMap fields;
  auto put = [&fields](std::string_view code, const std::string& value) {
    if (!value.empty()) fields.insert_or_assign(std::string(code), value);
  };
  put("PLAT_NAME", organisation.name);
  put("PLAT_INN", organisation.inn);
  put("PLAT_KPP", organisation.kpp);
  if (const OrganisationAccount* account = organisation.AccountFor(kPaymentOrderId)) {
    put("PLAT_ACC", account->number);
    put("BPLT_BIC", account->bik);
    put("BPLT_NAME", account->bankName);
    put("BPLT_ACC", account->corrAccount);
  }
  return fields;
}

std::string OrganisationFileText(const Organisation& organisation) {
  std::string text = "[" + std::string(kMainSection) + "]\r\n";
  text += IniKeyLine("Name", organisation.name);
  text += IniKeyLine("Inn", organisation.inn);
  text += IniKeyLine("Kpp", organisation.kpp);
  text += IniKeyLine("OrderAccount", organisation.orderAccount);
  text += IniKeyLine("RequestAccount", organisation.requestAccount);
  text += IniKeyLine("Nds", organisation.vatRate);
  text += IniKeyLine("Ocher", organisation.queue);
  for (std::size_t i = 0; i < organisation.accounts.size(); ++i) {
    const OrganisationAccount& account = organisation.accounts[i];
    text += "[" + std::string(kAccountSection) + std::to_string(i + 1) + "]\r\n";
    text += IniKeyLine("Number", account.number);
    text += IniKeyLine("Bik", account.bik);
    text += IniKeyLine("BankName", account.bankName);
    text += IniKeyLine("CorrAccount", account.corrAccount);
  }
  text += "[" + std::string(kNumbersSection) + "]\r\n";
  for (const auto& [key, next] : organisation.nextNumbers) text += IniKeyLine(key, std::to_string(next));
  if (!organisation.singleTaxPayment.empty()) {
    text += "[" + std::string(kTaxSection) + "]\r\n";
    for (const auto& [code, value] : organisation.singleTaxPayment) text += IniKeyLine(code, value);
  }
  return text;
}

std::optional<Organisation> ParseOrganisationFile(std::string_view bytes, std::string& failure) {
  Organisation organisation;
  bool hasMain = false;
  // Accounts by the number of their section, in that order.
  std::map<int, OrganisationAccount> accounts;
  for (const IniEntry& entry : ParseIniText(bytes)) {
    if (EqualNoCase(entry.section, kMainSection)) {
      hasMain = true;
      if (EqualNoCase(entry.key, "Name")) organisation.name = entry.value;
      else if (EqualNoCase(entry.key, "Inn")) organisation.inn = entry.value;
      else if (EqualNoCase(entry.key, "Kpp")) organisation.kpp = entry.value;
      else if (EqualNoCase(entry.key, "OrderAccount")) organisation.orderAccount = entry.value;
      else if (EqualNoCase(entry.key, "RequestAccount")) organisation.requestAccount = entry.value;
      else if (EqualNoCase(entry.key, "Nds")) organisation.vatRate = entry.value;
      else if (EqualNoCase(entry.key, "Ocher")) organisation.queue = entry.value;
    } else if (entry.section.size() > kAccountSection.size() &&
               EqualNoCase(entry.section.substr(0, kAccountSection.size()), kAccountSection)) {
      const std::optional<int> index = PositiveNumber(std::string_view(entry.section).substr(kAccountSection.size()));
      if (!index) continue;
      OrganisationAccount& account = accounts[*index];
      if (EqualNoCase(entry.key, "Number")) account.number = entry.value;
      else if (EqualNoCase(entry.key, "Bik")) account.bik = entry.value;
      else if (EqualNoCase(entry.key, "BankName")) account.bankName = entry.value;
      else if (EqualNoCase(entry.key, "CorrAccount")) account.corrAccount = entry.value;
    } else if (EqualNoCase(entry.section, kNumbersSection)) {
      // A counter that is not a number is left out: the form then starts from 1 again
      // rather than from a number nobody chose.
      if (const std::optional<int> next = PositiveNumber(entry.value)) organisation.nextNumbers[entry.key] = *next;
    } else if (EqualNoCase(entry.section, kTaxSection)) {
      organisation.singleTaxPayment.insert_or_assign(entry.key, entry.value);
    }
  }
  if (!hasMain) {
    failure = "в нём нет раздела [Organisation]"_w;
    return std::nullopt;
  }
  for (auto& [index, account] : accounts) organisation.accounts.push_back(std::move(account));
  return organisation;
}

Organisation OrganisationFromProfile(const ApplicationProfile& profile, int year) {
  auto order = [&](std::string_view key) { return profile.ReadFileString(kPaymentOrderId, key); };
  auto request = [&](std::string_view key) { return profile.ReadFileString(kPaymentRequestId, key); };
  Organisation organisation;
  organisation.name = order("PltName");
  if (organisation.name.empty()) organisation.name = request("PoluName");
  organisation.inn = order("PltInn");
  if (organisation.inn.empty()) organisation.inn = request("PoluInn");
  organisation.kpp = order("PltKpp");

  const OrganisationAccount orderAccount{order("PltAcc"), order("BankBik"), order("BankName"), order("BankAcc")};
  const OrganisationAccount requestAccount{request("PoluAcc"), request("BankBik"), request("BankName"),
                                           request("BankAcc")};
  auto blank = [](const OrganisationAccount& a) {
    return a.number.empty() && a.bik.empty() && a.bankName.empty() && a.corrAccount.empty();
  };
  if (!blank(orderAccount)) organisation.accounts.push_back(orderAccount);
  const bool sameAsOrder = requestAccount.number == orderAccount.number && requestAccount.bik == orderAccount.bik &&
                           requestAccount.bankName == orderAccount.bankName &&
                           requestAccount.corrAccount == orderAccount.corrAccount;
  if (!blank(requestAccount) && !sameAsOrder) organisation.accounts.push_back(requestAccount);
  organisation.orderAccount = orderAccount.number;
  organisation.requestAccount = requestAccount.number;

  // The VAT rate stays the settings' (one per form) until an organisation is given its own.
  for (std::string_view form : {kPaymentOrderId, kPaymentRequestId})
    organisation.SetNextNumber(form, year, std::max(1, profile.ReadFileInt(form, "StartNo", 1)));
  return organisation;
}

OrganisationBook::OrganisationBook(std::filesystem::path folder, ApplicationProfile& profile)
    : folder_(std::move(folder)), profile_(profile) {}

fs::path OrganisationBook::FileOf(int id) const { return folder_ / (std::to_string(id) + std::string(kExtension)); }

std::optional<Organisation> OrganisationBook::ReadFile(int id) const {
  std::error_code error;
  const std::optional<std::string> bytes = ReadWholeFile(FileOf(id), error, kLargestFile);
  if (!bytes) return std::nullopt;
  std::string failure;
  std::optional<Organisation> organisation = ParseOrganisationFile(*bytes, failure);
  if (organisation) organisation->id = id;
  return organisation;
}

bool OrganisationBook::WriteFile(const Organisation& organisation, std::string& failure) const {
  std::error_code error;
  fs::create_directories(folder_, error);
  const fs::path file = FileOf(organisation.id);
  error = ReplaceFileContents(file, OrganisationFileText(organisation));
  if (!error) return true;
  failure = FileErrorMessage("записать"_w, file, error);
  return false;
}

bool OrganisationBook::Load() {
  organisations_.clear();
  problems_.clear();
  bool anyFile = false;
  std::error_code error;
  std::vector<int> ids;
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    const std::optional<int> id = IdOfFileName(it->path().filename().string());
    if (!id) continue;
    anyFile = true;
    ids.push_back(*id);
  }
  std::sort(ids.begin(), ids.end());
  for (int id : ids) {
    std::error_code readError;
    const std::optional<std::string> bytes = ReadWholeFile(FileOf(id), readError, kLargestFile);
    std::string failure;
    std::optional<Organisation> organisation;
    if (bytes) organisation = ParseOrganisationFile(*bytes, failure);
    else failure = FileErrorReason(readError);
    if (!organisation) {
      problems_.push_back(FileErrorMessage("прочитать"_w, FileOf(id), failure) +
                          std::string(" (организация не загружена, файл оставлен как есть)"_w));
      continue;
    }
    organisation->id = id;
    organisations_.push_back(std::move(*organisation));
  }
  if (!anyFile) return MoveFromProfile();
  return true;
}

bool OrganisationBook::MoveFromProfile() {
  Organisation first = OrganisationFromProfile(profile_, CurrentYear());
  first.id = 1;
  std::string failure;
  if (!WriteFile(first, failure)) {
    problems_.push_back(failure);
    return false;
  }
  // The profile is left as it was: with no current one stored, the first is current.
  organisations_.push_back(first);
  return true;
}

int OrganisationBook::CurrentId() const {
  const int stored = profile_.ReadFileInt(kProfileSection, kCurrentKey, 0);
  if (Find(stored) != nullptr) return stored;
  return organisations_.empty() ? 0 : organisations_.front().id;
}

std::optional<Organisation> OrganisationBook::Current() const {
  const int id = CurrentId();
  if (id == 0) return std::nullopt;
  return ReadFile(id);
}

bool OrganisationBook::SetCurrent(int id) {
  if (Find(id) == nullptr) return false;
  return profile_.WriteInt(kProfileSection, kCurrentKey, id);
}

const Organisation* OrganisationBook::Find(int id) const {
  for (const Organisation& organisation : organisations_)
    if (organisation.id == id) return &organisation;
  return nullptr;
}

const Organisation* OrganisationBook::Match(std::string_view inn, std::string_view account) const {
  if (inn.empty()) return nullptr;
  const Organisation* byInn = nullptr;
  int withInn = 0;
  for (const Organisation& organisation : organisations_) {
    if (organisation.inn != inn) continue;
    if (!account.empty() && organisation.FindAccount(account) != nullptr) return &organisation;
    byInn = &organisation;
    ++withInn;
  }
  return withInn == 1 ? byInn : nullptr;
}

const Organisation* OrganisationBook::OwnerOfAccount(std::string_view account) const {
  if (account.empty()) return nullptr;
  for (const Organisation& organisation : organisations_)
    if (organisation.FindAccount(account) != nullptr) return &organisation;
  return nullptr;
}

std::vector<const Organisation*> OrganisationBook::Search(std::string_view text) const {
  std::vector<const Organisation*> found;
  const std::string wanted = Cp1251ToUpper(text);
  for (const Organisation& organisation : organisations_) {
    if (wanted.empty() || organisation.inn.starts_with(text) ||
        Cp1251ToUpper(organisation.name).find(wanted) != std::string::npos)
      found.push_back(&organisation);
  }
  return found;
}

bool OrganisationBook::Add(Organisation& organisation, std::string& failure) {
  std::error_code error;
  fs::create_directories(folder_, error);
  int id = 1;
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error))
    if (const std::optional<int> taken = IdOfFileName(it->path().filename().string())) id = std::max(id, *taken + 1);
  // A number another program takes meanwhile is passed over: the name is taken in one step.
  for (int attempt = 0; attempt < 100; ++attempt, ++id) {
    organisation.id = id;
    const fs::path wanted = FileOf(id);
    std::error_code writeError;
    int number = 1;
    const std::optional<fs::path> written =
        WriteNewFile(wanted, OrganisationFileText(organisation), writeError, {}, &number);
    if (!written) {
      failure = FileErrorMessage("записать"_w, wanted, writeError);
      return false;
    }
    if (*written == wanted) {
      organisations_.push_back(organisation);
      return true;
    }
    fs::remove(*written, error);
  }
  failure = "Не удалось выбрать номер файла новой организации"_w;
  return false;
}

bool OrganisationBook::Update(const Organisation& organisation, std::string& failure) {
  auto kept = std::find_if(organisations_.begin(), organisations_.end(),
                           [&](const Organisation& o) { return o.id == organisation.id; });
  if (kept == organisations_.end()) {
    failure = "Такой организации нет в списке"_w;
    return false;
  }
  if (!WriteFile(organisation, failure)) return false;
  *kept = organisation;
  return true;
}

bool OrganisationBook::Remove(int id, std::string& failure) {
  auto kept = std::find_if(organisations_.begin(), organisations_.end(), [&](const Organisation& o) { return o.id == id; });
  if (kept == organisations_.end()) {
    failure = "Такой организации нет в списке"_w;
    return false;
  }
  if (organisations_.size() == 1) {
    failure = "Единственную организацию удалить нельзя"_w;
    return false;
  }
  std::error_code error;
  if (!fs::remove(FileOf(id), error) && error) {
    failure = FileErrorMessage("удалить"_w, FileOf(id), error);
    return false;
  }
  const bool wasCurrent = CurrentId() == id;
  organisations_.erase(kept);
  if (wasCurrent) SetCurrent(organisations_.front().id);
  return true;
}

std::optional<std::string> OrganisationBook::Read(std::string_view section, std::string_view key) const {
  const std::optional<Requisite> requisite = RequisiteOf(section, key);
  if (!requisite) return std::nullopt;
  const std::optional<Organisation> current = Current();
  if (!current) return std::nullopt;
  const OrganisationAccount* account = current->AccountFor(section);
  auto ofAccount = [&](std::string OrganisationAccount::*member) {
    return account == nullptr ? std::string() : account->*member;
  };
  switch (*requisite) {
    case Requisite::Name: return current->name;
    case Requisite::Inn: return current->inn;
    case Requisite::Kpp: return current->kpp;
    case Requisite::Account: return ofAccount(&OrganisationAccount::number);
    case Requisite::Bik: return ofAccount(&OrganisationAccount::bik);
    case Requisite::BankName: return ofAccount(&OrganisationAccount::bankName);
    case Requisite::CorrAccount: return ofAccount(&OrganisationAccount::corrAccount);
    case Requisite::Counter: return std::to_string(current->NextNumber(section, CurrentYear()));
    case Requisite::VatRate:
      // Without a rate of its own the organisation takes the settings' rate of the form.
      if (current->vatRate.empty()) return std::nullopt;
      return current->vatRate;
    case Requisite::Queue: return current->queue;
  }
  return std::nullopt;
}

std::optional<bool> OrganisationBook::Write(std::string_view section, std::string_view key, std::string_view value) {
  const std::optional<Requisite> requisite = RequisiteOf(section, key);
  if (!requisite) return std::nullopt;
  std::optional<Organisation> current = Current();
  if (!current) return std::nullopt;
  const std::string text(value);
  switch (*requisite) {
    case Requisite::Name: current->name = text; break;
    case Requisite::Inn: current->inn = text; break;
    case Requisite::Kpp: current->kpp = text; break;
    case Requisite::Account: SetFormAccount(*current, section, text); break;
    case Requisite::Bik: AccountToEdit(*current, section).bik = text; break;
    case Requisite::BankName: AccountToEdit(*current, section).bankName = text; break;
    case Requisite::CorrAccount: AccountToEdit(*current, section).corrAccount = text; break;
    case Requisite::Counter: {
      // The counter is an int as it always was; it wraps rather than overflows.
      const std::optional<int> next = PositiveNumber(text);
      current->SetNextNumber(section, CurrentYear(), next ? *next : 1);
      break;
    }
    case Requisite::VatRate: current->vatRate = text; break;
    case Requisite::Queue: current->queue = text; break;
  }
  std::string failure;
  return Update(*current, failure);
}
