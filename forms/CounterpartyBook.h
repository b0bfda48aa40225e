#pragma once
// The counterparty book: the payers and recipients of each form, kept in one group
// vocabulary per form and party ("0401060##Получатель", ...) in a folder of their own.
// One row per counterparty and account: the same INN and account update their row, a
// new account of a known INN adds one. Texts are Windows-1251.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocab/VocabularyTable.h"
#include "core/FieldMap.h"
#include "forms/RequisiteCollection.h"

struct Counterparty {
  std::string formId;
  Party party = Party::Recipient;
  int row = -1;  // in its vocabulary
  std::string inn, kpp, account, name, bankName, bik, correspondent;
};

class CounterpartyBook {
 public:
  // Reads the folder's vocabularies (the files need not exist yet). A file that cannot be
  // read, or whose name or columns are not those of its party, is reported in Problems()
  // and left alone: nothing is stored in it and it is never written.
  void Load(const std::filesystem::path& folder);
  const std::filesystem::path& Folder() const { return folder_; }
  const std::vector<std::string>& Problems() const { return problems_; }

  // The INNs of the user's own organisation: never a counterparty, neither stored nor found
  // (OwnOrganisationInns).
  void SetOwnInns(std::vector<std::string> inns) { ownInns_ = std::move(inns); }

  // Stores the records of CollectRequisites, creating a party's file on first use. False
  // with the reason (1251) when a file could not be written or is left alone as damaged.
  bool Store(const RequisiteRecords& records, std::string& failure);

  // Every counterparty of the form, payers first, in file order (the own organisation left out).
  std::vector<Counterparty> All(std::string_view formId) const;
  // Those of one party (both when none is given) that the typed search finds
  // (WordStartSearch: every typed word begins a word of the name, the INN or the account);
  // at most `limit`.
  std::vector<Counterparty> Search(std::string_view formId, std::optional<Party> party, std::string_view typed,
                                   std::size_t limit = 50) const;
  std::size_t Size() const;

  // The vocabulary of a party (for the editor); null when it is damaged or not made yet.
  VocabularyTable* Table(std::string_view formId, Party party);
  // After the table was edited and saved elsewhere: its rows are read again.
  void Reindex();

 private:
  struct Book {
    std::string formId;
    Party party;
    std::filesystem::path file;
    std::unique_ptr<VocabularyTable> table;  // null: not made yet
    bool damaged = false;
    std::vector<Counterparty> entries;
  };
  Book* Find(std::string_view formId, Party party);
  void Index(Book& book);
  bool IsOwn(std::string_view inn) const;

  std::filesystem::path folder_;
  std::vector<Book> books_;
  std::vector<std::string> problems_;
  std::vector<std::string> ownInns_;
};

// The fields a chosen counterparty puts into its block of the form: name, INN, KPP,
// account, the bank's BIK, and the stored bank name and correspondent account (which the
// directory's replace when it knows the BIK).
FieldMap CounterpartyFields(const Counterparty& counterparty);

// "ООО «Ромашка», ИНН 7707083893, сч. 40702810..." for lists and completions.
std::string CounterpartyLabel(const Counterparty& counterparty);
