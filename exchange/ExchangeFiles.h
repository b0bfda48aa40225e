#pragma once
// Export of document files into one exchange file and import of an exchange file into a
// folder of document files: the flows behind `vyr --export-1c`, `vyr --import-1c` and
// the window's «Выгрузить в банк...» / «Загрузить из банка...». Messages are Windows-1251.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/BankExchange.h"

struct CheckContext;
struct CheckSources;
struct DocumentContent;

inline constexpr int kExchangeDone = 0;
inline constexpr int kExchangeFaults = 1;      // export: a document has faults; import: some not read
inline constexpr int kExchangeUnusable = 2;    // a file cannot be read or written, or is not the format

struct ExportOutcome {
  int exit = kExchangeDone;
  std::vector<std::string> messages;  // each "<document>: <fault>"
  std::vector<std::string> warnings;  // each "<document>: Замечание: <text>"; they stop nothing
  std::size_t written = 0;            // documents in the file
};

// A document to export and the name its messages carry (its file, or the form's title).
struct NamedDocument {
  std::string name;  // Windows-1251
  ExchangeDocument document;
};

// The faults that keep a document from the bank: the check command's flow (an older
// document brought up to today's rules, the payment order's tax fields completed), then
// the format's limits, against the directory and rules given. `prepared`, when given,
// receives the document as it is written; `warnings`, the check's warnings as lines
// («Замечание: …»), which do not keep it from the bank.
ErrorList ExportFaults(const ExchangeDocument& document, const CheckSources& sources,
                       ExchangeDocument* prepared = nullptr, ErrorList* warnings = nullptr);
// The same against a context already made for the document's form (ProgramCheckContext), so
// that many documents of one form read the profile once.
ErrorList ExportFaults(const ExchangeDocument& document, const CheckContext& context, ExchangeDocument* prepared,
                       ErrorList* warnings);

// The document as it is written into the exchange file: brought up to today's rules, its tax
// fields completed as the check completes them.
ExchangeDocument PreparedForExport(ExchangeDocument document);

// Every document is checked first (the check command's flow and the format's limits);
// only when none has a fault (warnings aside) is the file written, through the safe writer, which refuses
// to write over any of `inputs` (the documents' own files). A file for the bank is one account
// holder's: documents of two organisations (the payer of an order, the recipient of a
// request), or with `organisationInn` any of another one, are refused as unusable input.
ExportOutcome ExportDocuments(std::span<const NamedDocument> documents, const CheckSources& sources,
                              const std::filesystem::path& file, const ExchangeHeader& header,
                              std::span<const std::filesystem::path> inputs = {}, std::string_view organisationInn = {});
// Hears each document of an export as its section is written: its place among the documents
// and what its file held. The file is not in place yet, so what the hook keeps counts only once
// the export is done; a write that starts over is heard again from the first document.
using ExportedDocumentHook = std::function<void(std::size_t index, const DocumentContent& content)>;
// The same over document files (*.kyd), read twice (checked, then written one at a time, so
// that memory does not grow with their number); a file that cannot be read is unusable input,
// and one changed between the two readings stops the export with the old file in place.
ExportOutcome ExportDocumentFiles(std::span<const std::filesystem::path> documents, const CheckSources& sources,
                                  const std::filesystem::path& file, const ExchangeHeader& header,
                                  std::string_view organisationInn = {}, const ExportedDocumentHook& written = {});

struct ImportOutcome {
  int exit = kExchangeDone;
  std::vector<std::filesystem::path> written;  // the new documents (none kept when a hook hears them)
  std::size_t writtenCount = 0;
  std::vector<std::string> messages;           // sections passed over, not read, read leniently
};

struct ImportedDocument {
  std::filesystem::path file;
  ExchangeDocument document;
};
// How many documents are written before they are made durable together and handed on.
inline constexpr std::size_t kImportBlock = 1000;
// Hears the imported documents a block at a time, once their files are on the disk: each
// file and what it holds. An import with a hook keeps nothing of them itself (its memory does
// not grow with the file): the hook is where they go.
using ImportedDocumentHook = std::function<void(std::vector<ImportedDocument>&& block)>;

// Each payment section becomes "<form>-<number>-<date>.kyd" in `folder` (created when
// missing); an existing file is never replaced, the new one takes a free name beside it.
ImportOutcome ImportExchangeFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                                 std::string_view vatRate, const ImportedDocumentHook& written = {});
