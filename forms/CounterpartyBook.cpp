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

void CounterpartyBook::Load(const std::filesystem::path& folder) {
  folder_ = folder;
  books_.clear();
  problems_.clear();
  for (const BookPlace& place : kPlaces) {
    Book book{std::string(place.formId), place.party, folder / place.file, nullptr, false, {}};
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

CounterpartyBook::Book* CounterpartyBook::Find(std::string_view formId, Party party) {
  for (Book& book : books_)
    if (book.formId == formId && book.party == party) return &book;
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

bool CounterpartyBook::Store(const RequisiteRecords& records, std::string& failure) {
  bool stored = true;
  for (const auto& [name, record] : records) {
    Book* book = nullptr;
    for (Book& candidate : books_)
      if (PartyVocabularyName(candidate.formId, candidate.party) == name) book = &candidate;
    if (book == nullptr) continue;
    if (book->damaged) {
      failure = FileErrorMessage("записать справочник контрагентов"_w, book->file, "файл поврежден"_w);
      stored = false;
      continue;
    }
    if (!book->table) {
      if (const std::error_code error = [&] {
            std::error_code made;
            std::filesystem::create_directories(folder_, made);
            return made;
          }()) {
        failure = FileErrorMessage("создать папку"_w, folder_, error);
        stored = false;
        continue;
      }
      auto table = std::make_unique<VocabularyTable>();
      table->Parse(name + "\r\n" + ColumnLine(book->party) + "\r\n");
      book->table = std::move(table);
    }
    VocabularyTable& table = *book->table;
    const auto columns = PartyColumns(book->party);
    const std::string_view innCaption = columns[0].caption;
    const std::string_view accountCaption = columns[2].caption;
    // A reference of its own: clang before 16 cannot capture a structured binding.
    const auto& recordValues = record;
    const auto value = [&recordValues](std::string_view caption) -> std::string {
      const auto found = recordValues.find(caption);
      return found == recordValues.end() ? std::string() : OneLine(found->second);
    };
    if (IsOwn(value(innCaption))) continue;  // the user's own organisation is no counterparty
    // The same INN and account are the same counterparty: its row takes the new values.
    int row = -1;
    for (int r = 0; r < table.RowCount() && row < 0; ++r)
      if (CellOf(table, r, innCaption) == value(innCaption) && CellOf(table, r, accountCaption) == value(accountCaption))
        row = r;
    VocabularyRow target = row >= 0 ? table.GetRow(row) : table.AddRow();
    for (const RequisiteColumn& column : columns)
      if (const int index = table.ColumnIndex(column.caption); index >= 0) target.Cell(index) = value(column.caption);
    std::error_code error;
    if (!table.Save(book->file, error)) {
      failure = FileErrorMessage("записать справочник контрагентов"_w, book->file, error);
      stored = false;
      // What is in the file stays the truth: the table is read again from it.
      if (!table.Load(book->file)) book->table.reset();
    }
    Index(*book);
  }
  return stored;
}

std::vector<Counterparty> CounterpartyBook::All(std::string_view formId) const {
  std::vector<Counterparty> all;
  for (Party party : {Party::Payer, Party::Recipient})
    for (const Book& book : books_)
      if (book.formId == formId && book.party == party)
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
    for (const Book& book : books_) {
      if (book.formId != formId || book.party != side) continue;
      for (std::size_t i = 0; i < book.entries.size() && found.size() < limit; ++i)
        if (const Counterparty& entry = book.entries[i]; !IsOwn(entry.inn) && wanted.Matches({entry.name, entry.inn, entry.account}))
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

VocabularyTable* CounterpartyBook::Table(std::string_view formId, Party party) {
  Book* book = Find(formId, party);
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
