#pragma once
// Exchange with bank clients in the 1CClientBankExchange text format: payment orders and
// payment requests written out as version 1.03 (Windows-1251, CR LF), and files of banks
// and accounting programs read back into field maps. Texts are Windows-1251.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/FieldMap.h"
#include "forms/FieldLengthLimits.h"

// One payment document: its form identifier (0401060 or 0401061) and its field map.
struct ExchangeDocument {
  std::string formId;
  FieldMap fields;
};

// --- Writing ---

struct ExchangeHeader {
  std::string sender;           // Отправитель: the program that writes the file
  std::time_t created = 0;      // ДатаСоздания / ВремяСоздания, local time
};

// The limits of bank clients on the values: purpose 210 characters, names 160.
inline constexpr std::size_t kExchangePurposeLimit = kPurposeLengthLimit;
inline constexpr std::size_t kExchangeNameLimit = kPartyNameLengthLimit;

// Everything that keeps a document from being written: a value over its limit, a sum
// that is not a number of rubles and kopecks, an unknown form. Appended to `faults`;
// true when nothing was found. Nothing is ever cut.
bool CheckExchangeValues(const ExchangeDocument& document, ErrorList& faults);

// The whole file for the documents. The documents must have passed CheckExchangeValues;
// a value that still does not fit is written as it stands.
std::string WriteExchangeText(std::span<const ExchangeDocument> documents, const ExchangeHeader& header);

// What the file's header says of its documents (their period, the sender's accounts, the
// kinds of document), gathered one document at a time.
class ExchangeSummary {
 public:
  void Add(const ExchangeDocument& document);
  const std::string& First() const { return first_; }  // DD.MM.YYYY, empty when no date
  const std::string& Last() const { return last_; }
  const std::vector<std::string>& Accounts() const { return accounts_; }
  const std::vector<std::string>& Kinds() const { return kinds_; }

 private:
  std::string first_, last_;
  int firstKey_ = 0, lastKey_ = 0;
  std::vector<std::string> accounts_, kinds_;
};
// The file in parts, for a writer that never holds it whole: the header, each document's
// section, the end. Together they are what WriteExchangeText writes.
std::string ExchangeHeaderText(const ExchangeSummary& summary, const ExchangeHeader& header);
std::string ExchangeDocumentText(const ExchangeDocument& document);
std::string ExchangeEndText();

// --- Reading ---

enum class ExchangeEncoding { Windows1251, Dos866, Utf8 };

struct ImportedSection {
  std::size_t line = 0;         // line of its "СекцияДокумент"
  ExchangeDocument document;    // the sum in words and the VAT rate written anew
};

// A section that is not a payment order or request (bank order, account balances...).
struct SkippedSection {
  std::size_t line = 0;
  std::string kind;             // "Банковский ордер", "СекцияРасчСчет"
};

// A payment section that could not be read, and why.
struct UnreadSection {
  std::size_t line = 0;
  std::string reason;
};

struct ExchangeReadResult {
  bool isExchangeFile = false;  // false: not the format at all (`notes` says why)
  ExchangeEncoding encoding = ExchangeEncoding::Windows1251;
  std::vector<ImportedSection> documents;
  std::vector<SkippedSection> skipped;
  std::vector<UnreadSection> unread;
  std::vector<std::string> notes;  // what was read leniently: "строка N: ..."
};

// Reads a whole file. NDS_PR of a document is the rate its purpose names («НДС 22%»), «Без НДС»
// for a purpose that says «НДС не облагается», else `vatRate`.
ExchangeReadResult ReadExchangeText(std::string_view bytes, std::string_view vatRate = "22");

// The longest line ReadExchangeFile takes (1 MiB; a real line is a key and a value of at most
// a few hundred characters). A document with a longer line is not read, and said so.
inline constexpr std::size_t kExchangeLineLimit = 1024 * 1024;

// Reads a file as ReadExchangeText reads its bytes, without keeping the file or its documents
// in memory: the file is read twice line by line (its code page, then its sections), and each
// document goes to `take` as its section ends; `result` receives the rest. False with `error`
// when the file cannot be read.
bool ReadExchangeFile(const std::filesystem::path& file, std::string_view vatRate, ExchangeReadResult& result,
                      const std::function<void(ImportedSection&&)>& take, std::error_code& error);

// "<form>-<number>-<date>.kyd" for an imported document, UTF-8, with only digits,
// letters, ".", "-" and "_" of the number and date kept, the first 48 of each.
std::string ImportedDocumentFileName(const ExchangeDocument& document);
