#include "forms/CounterpartyBook.h"

#include <algorithm>

#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"
#include "forms/WordStartSearch.h"

namespace {

struct BookPlace {
  std::string_view formId;
  Party party;
  std::string_view file;
};

constexpr BookPlace kPlaces[] = {
    {kPaymentOrderId, Party::Payer, "0401060-payers.vc1"},
    {kPaymentOrderId, Party::Recipient, "0401060-recipients.vc1"},
    {kPaymentRequestId, Party::Payer, "0401061-payers.vc1"},
    {kPaymentRequestId, Party::Recipient, "0401061-recipients.vc1"},
};

// The columns of a party's rows: the captions of its records.
std::string ColumnLine(Party party) {
  std::string line;
  for (const RequisiteColumn& column : PartyColumns(party)) {
    if (!line.empty()) line += '\t';
    line += column.caption;
  }
  return line;
}

// A multi-line name is kept as documents keep it: its line breaks become spaces.
std::string OneLine(std::string_view text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  }
  return line;
}

const std::string& CellOf(const VocabularyTable& table, int row, std::string_view caption) {
  static const std::string kEmpty;
  const int column = table.ColumnIndex(caption);
  if (column < 0) return kEmpty;
  const auto& cells = table.Cells(row);
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : kEmpty;
}

}  // namespace

void CounterpartyBook::Load(const std::filesystem::path& folder, const std::filesystem::path& ownFolder) {
  folder_ = folder;
  ownFolder_ = ownFolder;
  books_.clear();
  problems_.clear();
  LoadPart(folder, false);
  if (!ownFolder.empty()) LoadPart(ownFolder, true);
}

void CounterpartyBook::LoadPart(const std::filesystem::path& folder, bool own) {
  for (const BookPlace& place : kPlaces) {
    Book book{std::string(place.formId), place.party, folder / place.file, own, nullptr, false, {}};
    std::error_code error;
    if (std::filesystem::exists(book.file, error)) {
      auto table = std::make_unique<VocabularyTable>();
      const std::string wantedName = PartyVocabularyName(place.formId, place.party);
      bool usable = table->Load(book.file) && table->GetName() == wantedName;
      for (const RequisiteColumn& column : PartyColumns(place.party))
        usable = usable && table->ColumnIndex(column.caption) >= 0;
      if (usable) {
        book.table = std::move(table);
      } else {
        book.damaged = true;
        problems_.push_back(FileErrorMessage("прочитать справочник контрагентов"_w, book.file,
                                             "файл поврежден и оставлен как есть"_w));
      }
    }
    Index(book);
    books_.push_back(std::move(book));
  }
}

CounterpartyBook::Book* CounterpartyBook::Find(std::string_view formId, Party party, bool own) {
  for (Book& book : books_)
    if (book.formId == formId && book.party == party && book.own == own) return &book;
  return nullptr;
}

void CounterpartyBook::Index(Book& book) {
  book.entries.clear();
  if (!book.table) return;
  const VocabularyTable& table = *book.table;
  const auto columns = PartyColumns(book.party);
  for (int row = 0; row < table.RowCount(); ++row) {
    Counterparty entry;
    entry.formId = book.formId;
    entry.party = book.party;
    entry.row = row;
    entry.own = book.own;
    std::string* targets[] = {&entry.inn, &entry.kpp, &entry.account, &entry.name,
                              &entry.bankName, &entry.bik, &entry.correspondent};
    for (std::size_t i = 0; i < columns.size() && i < std::size(targets); ++i)
      *targets[i] = CellOf(table, row, columns[i].caption);
    if (entry.name.empty() && entry.inn.empty() && entry.account.empty()) continue;
    book.entries.push_back(std::move(entry));
  }
}

void CounterpartyBook::Reindex() {
  for (Book& book : books_) Index(book);
}

namespace {

// A record's value as a row keeps it.
std::string RecordValue(const RequisiteRecord& record, std::string_view caption) {
  const auto found = record.find(caption);
  return found == record.end() ? std::string() : OneLine(found->second);
}

}  // namespace

int CounterpartyBook::RowOf(const Book& book, const RequisiteRecord& record) {
  if (!book.table) return -1;
  const auto columns = PartyColumns(book.party);
  const std::string_view innCaption = columns[0].caption;
  const std::string_view accountCaption = columns[2].caption;
  const VocabularyTable& table = *book.table;
  for (int r = 0; r < table.RowCount(); ++r)
    if (CellOf(table, r, innCaption) == RecordValue(record, innCaption) &&
        CellOf(table, r, accountCaption) == RecordValue(record, accountCaption))
      return r;
  return -1;
}

bool CounterpartyBook::Store(const RequisiteRecords& records, std::string& failure) {
  bool stored = true;
  for (const auto& [name, record] : records) {
    Book* shared = nullptr;
    Book* own = nullptr;
    for (Book& candidate : books_)
      if (PartyVocabularyName(candidate.formId, candidate.party) == name) (candidate.own ? own : shared) = &candidate;
    // A counterparty the shared part has stays there; a new one is the organisation's.
    Book* book = own != nullptr && (shared == nullptr || shared->damaged || RowOf(*shared, record) < 0) ? own : shared;
    if (book == nullptr) continue;
    if (!StoreInto(*book, name, record, failure)) stored = false;
  }
  return stored;
}

bool CounterpartyBook::StoreInto(Book& book, const std::string& name, const RequisiteRecord& record,
                                 std::string& failure) {
  // The user's own organisation is no counterparty.
  if (IsOwn(RecordValue(record, PartyColumns(book.party)[0].caption))) return true;
  if (book.damaged) {
    failure = FileErrorMessage("записать справочник контрагентов"_w, book.file, "файл поврежден"_w);
    return false;
  }
  if (!book.table) {
    const std::filesystem::path folder = book.file.parent_path();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
      failure = FileErrorMessage("создать папку"_w, folder, made);
      return false;
    }
    auto table = std::make_unique<VocabularyTable>();
    table->Parse(name + "\r\n" + ColumnLine(book.party) + "\r\n");
    book.table = std::move(table);
  }
  VocabularyTable& table = *book.table;
  // The same INN and account are the same counterparty: its row takes the new values.
  const int row = RowOf(book, record);
  VocabularyRow target = row >= 0 ? table.GetRow(row) : table.AddRow();
  for (const RequisiteColumn& column : PartyColumns(book.party))
    if (const int index = table.ColumnIndex(column.caption); index >= 0)
      target.Cell(index) = RecordValue(record, column.caption);
  std::error_code error;
  bool stored = true;
  if (!table.Save(book.file, error)) {
    failure = FileErrorMessage("записать справочник контрагентов"_w, book.file, error);
    stored = false;
    // What is in the file stays the truth: the table is read again from it.
    if (!table.Load(book.file)) book.table.reset();
  }
  Index(book);
  return stored;
}

std::vector<Counterparty> CounterpartyBook::All(std::string_view formId) const {
  std::vector<Counterparty> all;
  for (Party party : {Party::Payer, Party::Recipient})
    for (bool own : {true, false})
      for (const Book& book : books_)
        if (book.formId == formId && book.party == party && book.own == own)
          for (const Counterparty& entry : book.entries)
            if (!IsOwn(entry.inn)) all.push_back(entry);
  return all;
}

std::vector<Counterparty> CounterpartyBook::Search(std::string_view formId, std::optional<Party> party,
                                                   std::string_view typed, std::size_t limit) const {
  const WordStartSearch wanted(typed);
  std::vector<Counterparty> found;
  for (Party side : {Party::Payer, Party::Recipient}) {
    if (party && *party != side) continue;
    // The organisation's own counterparties before the shared ones.
    for (bool own : {true, false})
      for (const Book& book : books_) {
        if (book.formId != formId || book.party != side || book.own != own) continue;
        for (std::size_t i = 0; i < book.entries.size() && found.size() < limit; ++i)
          if (const Counterparty& entry = book.entries[i];
              !IsOwn(entry.inn) && wanted.Matches({entry.name, entry.inn, entry.account}))
            found.push_back(entry);
      }
  }
  return found;
}

bool CounterpartyBook::IsOwn(std::string_view inn) const {
  return !inn.empty() && std::find(ownInns_.begin(), ownInns_.end(), inn) != ownInns_.end();
}

std::size_t CounterpartyBook::Size() const {
  std::size_t size = 0;
  for (const Book& book : books_) size += book.entries.size();
  return size;
}

VocabularyTable* CounterpartyBook::Table(std::string_view formId, Party party, bool own) {
  Book* book = Find(formId, party, own);
  return book && !book->damaged ? book->table.get() : nullptr;
}

FieldMap CounterpartyFields(const Counterparty& counterparty) {
  const bool payer = counterparty.party == Party::Payer;
  return {
      {payer ? "PLAT_NAME" : "POLU_NAME", counterparty.name},
      {payer ? "PLAT_INN" : "POLU_INN", counterparty.inn},
      {payer ? "PLAT_KPP" : "POLU_KPP", counterparty.kpp},
      {payer ? "PLAT_ACC" : "POLU_ACC", counterparty.account},
      {payer ? "BPLT_BIC" : "BPOL_BIC", counterparty.bik},
      {payer ? "BPLT_NAME" : "BPOL_NAME", counterparty.bankName},
      {payer ? "BPLT_ACC" : "BPOL_ACC", counterparty.correspondent},
  };
}

std::string CounterpartyLabel(const Counterparty& counterparty) {
  std::string label = counterparty.name;
  if (!counterparty.inn.empty()) (label += ", ИНН "_w) += counterparty.inn;
  if (!counterparty.account.empty()) (label += ", сч. "_w) += counterparty.account;
  return label;
}
