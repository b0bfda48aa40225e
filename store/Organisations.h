#pragma once
// The organisations a user pays for: each with its requisites, accounts, numbering and
// defaults in a file of its own, organisations/<number>.ini of the data folder (Windows-1251
// INI, written whole through the safe writer). The file name is the organisation's number
// given out when it is added, so no name or INN ever becomes part of a path.
//
// The book is the profile's overlay: the own requisites of the form sections ("0401060":
// PltName, PltInn, PltKpp, PltAcc, BankBik, BankName, BankAcc; "0401061": PoluName, PoluInn,
// PoluAcc and the bank), the counter StartNo and the defaults Nds and Ocher are read from and
// written to the current organisation. Nothing is cached: every read goes to its file.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FieldMap.h"
#include "core/Settings.h"

struct OrganisationAccount {
  std::string number;
  std::string bik;
  std::string bankName;
  std::string corrAccount;
};

struct Organisation {
  int id = 0;  // the number of its file; 0 before it is added
  std::string name;
  std::string inn;
  std::string kpp;
  std::vector<OrganisationAccount> accounts;
  // The account new documents of each form take, by number; the first one when empty or gone.
  std::string orderAccount;
  std::string requestAccount;
  std::string vatRate;  // Nds of new documents ("22", «Без НДС»); empty: the settings' rate
  std::string queue;    // OCHER of new documents; empty: none
  // Values the single tax payment command puts over its own (field code -> value).
  FieldMap singleTaxPayment;
  // The next number of each form and year: "0401060-2027" -> 15.
  std::map<std::string, int> nextNumbers;

  const OrganisationAccount* AccountFor(std::string_view formId) const;
  OrganisationAccount* AccountFor(std::string_view formId);
  const OrganisationAccount* FindAccount(std::string_view number) const;
  // 1 when the form has no number of that year yet.
  int NextNumber(std::string_view formId, int year) const;
  void SetNextNumber(std::string_view formId, int year, int next);
  // The name, or «(без названия)», with the INN after it: «ООО «Ромашка», ИНН 7701234567».
  std::string Caption() const;
};

// What keeps an organisation from being kept, one Russian sentence (1251) each: a name or
// an INN is needed, an INN of 10 or 12 digits, a KPP of 9 characters, accounts of 20 digits
// with a BIK of 9, no account twice.
std::vector<std::string> OrganisationFaults(const Organisation& organisation);

// The own requisites a payment order of the organisation carries: the payer's name, INN,
// KPP, and the account and bank of the order's account; a requisite it has not is left out.
FieldMap PayerFieldsOf(const Organisation& organisation);

// The text of an organisation's file and back. nullopt with the reason (1251) for bytes that
// are no organisation's file.
std::string OrganisationFileText(const Organisation& organisation);
std::optional<Organisation> ParseOrganisationFile(std::string_view bytes, std::string& failure);

class OrganisationBook : public ProfileOverlay {
 public:
  // The book of `folder`, its current organisation kept in `profile` (section
  // "Organisations", key "Current"). Load() reads it.
  OrganisationBook(std::filesystem::path folder, ApplicationProfile& profile);

  // Reads every organisation's file. When the folder holds none, the own requisites, VAT
  // rate and counters of the profile become the first organisation (the profile itself is
  // not written). A file that cannot be read is named in Problems() and left as it is.
  // False when the first organisation could not be written.
  bool Load();
  const std::vector<Organisation>& All() const { return organisations_; }
  const std::vector<std::string>& Problems() const { return problems_; }
  const std::filesystem::path& Folder() const { return folder_; }

  // The current organisation as its file holds it now; nullopt when there is none.
  std::optional<Organisation> Current() const;
  int CurrentId() const;
  bool SetCurrent(int id);
  const Organisation* Find(int id) const;
  // An organisation as its file holds it now (another program may have numbered meanwhile).
  std::optional<Organisation> FromFile(int id) const { return ReadFile(id); }
  // The organisation of a document's own party: by INN and account, else by INN alone
  // when the INN has only one organisation; nullptr when none matches.
  const Organisation* Match(std::string_view inn, std::string_view account) const;
  // The organisation that holds the account; nullptr when none does.
  const Organisation* OwnerOfAccount(std::string_view account) const;
  // Organisations whose INN starts with `text` or whose name holds it (letter case aside);
  // all of them for an empty text.
  std::vector<const Organisation*> Search(std::string_view text) const;

  // Adds an organisation under a new number (its id is set); false with the reason (1251).
  bool Add(Organisation& organisation, std::string& failure);
  // Writes an organisation back over its file; false with the reason (1251).
  bool Update(const Organisation& organisation, std::string& failure);
  // Removes one; the last organisation is never removed. False with the reason (1251).
  bool Remove(int id, std::string& failure);

  // ProfileOverlay: the keys of the form sections listed above, for the current organisation.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const override;
  std::optional<bool> Write(std::string_view section, std::string_view key, std::string_view value) override;

 private:
  std::filesystem::path FileOf(int id) const;
  std::optional<Organisation> ReadFile(int id) const;
  bool WriteFile(const Organisation& organisation, std::string& failure) const;
  bool MoveFromProfile();

  std::filesystem::path folder_;
  ApplicationProfile& profile_;
  std::vector<Organisation> organisations_;
  std::vector<std::string> problems_;
};

// The organisation of an older profile: its own requisites of both form sections, the VAT
// rate when it was set, and its counters as this year's numbers.
Organisation OrganisationFromProfile(const ApplicationProfile& profile, int year);
