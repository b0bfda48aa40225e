#include "exchange/ExchangeFiles.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "core/CodePage.h"
#include "forms/DocumentChecks.h"
#include "store/DocumentFile.h"
#include "forms/DocumentUpgrade.h"
#include "exchange/BankExchange.h"
#include "exchange/ExchangeFormat.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"
#include "forms/TaxFields.h"

namespace {

// A path in a message (file names are UTF-8, messages Windows-1251).
std::string PathText(const std::filesystem::path& path) {
  const std::string utf8 = path.string();
  return Utf8ToCp1251(utf8).value_or(utf8);
}

}  // namespace

ExchangeDocument PreparedForExport(ExchangeDocument document) {
  // The values the check passes: an older document brought up to today's rules, the tax
  // fields as the check completes them.
  UpgradeDocumentFields(document.formId, document.fields);
  if (document.formId == kPaymentOrderId) CompleteTaxFields(document.fields);
  return document;
}

ErrorList ExportFaults(const ExchangeDocument& document, const CheckSources& sources, ExchangeDocument* prepared,
                       ErrorList* warnings) {
  return ExportFaults(document, ProgramCheckContext(document.formId, sources), prepared, warnings);
}

ErrorList ExportFaults(const ExchangeDocument& document, const CheckContext& context, ExchangeDocument* prepared,
                       ErrorList* warnings) {
  ErrorList faults;
  const auto verdict = CheckDocumentForForm(document.formId, document.fields, context);
  if (verdict) faults = verdict->Faults();
  if (verdict && warnings)
    for (const std::string& text : verdict->Warnings()) warnings->push_back(std::string(WarningMark()) + text);
  ExchangeDocument written = PreparedForExport(document);
  // The format's limits, each fault once (the check names a sum past the limit too).
  ErrorList limits;
  CheckExchangeValues(written, limits);
  for (std::string& fault : limits)
    if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(std::move(fault));
  if (prepared) *prepared = std::move(written);
  return faults;
}

namespace {

// The INN of the organisation that sends a document to its bank: the payer of a payment
// order, the recipient of a payment request.
std::string OwnInn(const ExchangeDocument& document) {
  const auto found = document.fields.find(document.formId == kPaymentRequestId ? "POLU_INN" : "PLAT_INN");
  return found == document.fields.end() ? std::string() : found->second;
}

// A file for a bank client is one account holder's: documents of two organisations are
// refused, naming the first document of each; with `wanted`, any document of another.
class OneOrganisation {
 public:
  explicit OneOrganisation(std::string_view wanted) : wanted_(wanted) {}
  // The refusal once a document is of another organisation; nullopt while all are of one.
  std::optional<std::string> Add(std::string_view name, const ExchangeDocument& document) {
    const std::string inn = OwnInn(document);
    if (!wanted_.empty() && inn != wanted_)
      return JoinText(name, ": документ не организации с ИНН "_w, wanted_,
                      inn.empty() ? std::string(" (ИНН не указан)"_w) : JoinText(" (ИНН "_w, inn, ")"));
    if (inn.empty()) return std::nullopt;
    if (firstInn_.empty()) {
      firstInn_ = inn;
      firstName_ = std::string(name);
      return std::nullopt;
    }
    if (inn == firstInn_) return std::nullopt;
    return JoinText("документы разных организаций не выгружаются в один файл: ИНН "_w, firstInn_, " (", firstName_,
                    "), ИНН "_w, inn, " (", name, "); выгрузите документы каждой организации в свой файл"_w);
  }

 private:
  std::string wanted_, firstInn_, firstName_;
};

}  // namespace

ExportOutcome ExportDocuments(std::span<const NamedDocument> documents, const CheckSources& sources,
                              const std::filesystem::path& file, const ExchangeHeader& header,
                              std::span<const std::filesystem::path> inputs, std::string_view organisationInn) {
  ExportOutcome outcome;
  OneOrganisation organisation(organisationInn);
  for (const NamedDocument& named : documents) {
    if (std::optional<std::string> refusal = organisation.Add(named.name, named.document)) {
      outcome.messages.push_back(std::move(*refusal));
      outcome.exit = kExchangeUnusable;
      return outcome;
    }
  }
  std::vector<ExchangeDocument> checked;
  checked.reserve(documents.size());
  for (const NamedDocument& named : documents) {
    ExchangeDocument written;
    ErrorList warnings;
    for (const std::string& fault : ExportFaults(named.document, sources, &written, &warnings))
      outcome.messages.push_back(JoinText(named.name, ": ", fault));
    for (const std::string& warning : warnings) outcome.warnings.push_back(JoinText(named.name, ": ", warning));
    checked.push_back(std::move(written));
  }
  if (!outcome.messages.empty()) {
    outcome.exit = kExchangeFaults;
    return outcome;
  }
  if (checked.empty()) {
    outcome.messages.push_back(std::string("нет документов для выгрузки"_w));
    outcome.exit = kExchangeUnusable;
    return outcome;
  }
  ReplaceOptions options;
  options.inputs.assign(inputs.begin(), inputs.end());
  if (const std::error_code error = ReplaceFileContents(file, WriteExchangeText(checked, header), options)) {
    outcome.messages.push_back(FileErrorMessage("записать"_w, file, error));
    outcome.exit = kExchangeUnusable;
    return outcome;
  }
  outcome.written = checked.size();
  return outcome;
}

namespace {

// What a document file held, in eight bytes: a file changed between the two readings of an
// export is known by it.
std::size_t Fingerprint(const DocumentContent& content) {
  std::size_t seed = std::hash<std::string>{}(content.formId);
  for (const auto& [code, value] : content.fields)
    seed = seed * 1000003u ^ std::hash<std::string>{}(code) ^ (std::hash<std::string>{}(value) << 1);
  return seed;
}

}  // namespace

ExportOutcome ExportDocumentFiles(std::span<const std::filesystem::path> documents, const CheckSources& sources,
                                  const std::filesystem::path& file, const ExchangeHeader& header,
                                  std::string_view organisationInn, const ExportedDocumentHook& written) {
  // Two readings of the files, so that one document at a time is held whatever their number:
  // the first checks each and gathers what the header says of them; only when none has a
  // fault does the second read them again and write each section as it comes.
  ExportOutcome outcome, unusable;
  ExchangeSummary summary;
  std::vector<std::size_t> fingerprints;
  fingerprints.reserve(documents.size());
  OneOrganisation organisation(organisationInn);
  // One context a form for the whole run: the profile is read once, not once a document, and
  // every document is checked against the same moment.
  std::vector<std::pair<std::string, CheckContext>> contexts;
  const auto contextFor = [&](const std::string& formId) -> const CheckContext& {
    for (const auto& [form, context] : contexts)
      if (form == formId) return context;
    return contexts.emplace_back(formId, ProgramCheckContext(formId, sources)).second;
  };
  for (const std::filesystem::path& path : documents) {
    std::string error;
    auto content = LoadDocumentFile(path, &error);
    if (!content) {
      unusable.messages.push_back(error);
      continue;
    }
    if (!unusable.messages.empty()) continue;
    fingerprints.push_back(Fingerprint(*content));
    ExchangeDocument written;
    ErrorList warnings;
    const std::string name = PathText(path);
    if (std::optional<std::string> refusal = organisation.Add(name, {content->formId, content->fields})) {
      unusable.messages.push_back(std::move(*refusal));
      break;
    }
    const CheckContext& context = contextFor(content->formId);
    for (const std::string& fault :
         ExportFaults({std::move(content->formId), std::move(content->fields)}, context, &written, &warnings))
      outcome.messages.push_back(JoinText(name, ": ", fault));
    for (const std::string& warning : warnings) outcome.warnings.push_back(JoinText(name, ": ", warning));
    summary.Add(written);
  }
  if (!unusable.messages.empty()) {
    unusable.exit = kExchangeUnusable;
    return unusable;
  }
  if (!outcome.messages.empty()) {
    outcome.exit = kExchangeFaults;
    return outcome;
  }
  if (fingerprints.empty()) {
    outcome.messages.push_back(std::string("нет документов для выгрузки"_w));
    outcome.exit = kExchangeUnusable;
    return outcome;
  }
  ReplaceOptions options;
  options.inputs.assign(documents.begin(), documents.end());
  std::optional<std::filesystem::path> changed;
  const auto produce = [&](const ByteSink& sink) -> std::error_code {
    if (auto error = sink(ExchangeHeaderText(summary, header))) return error;
    for (std::size_t i = 0; i < documents.size(); ++i) {
      auto content = LoadDocumentFile(documents[i], nullptr);
      // Changed since it was checked: not written unchecked.
      if (!content || Fingerprint(*content) != fingerprints[i]) {
        changed = documents[i];
        return std::make_error_code(std::errc::operation_canceled);
      }
      if (written) written(i, *content);
      if (auto error = sink(ExchangeDocumentText(
              PreparedForExport({std::move(content->formId), std::move(content->fields)}))))
        return error;
    }
    return sink(ExchangeEndText());
  };
  if (const std::error_code error = ReplaceFileContentsBy(file, produce, options)) {
    outcome.messages.push_back(changed ? JoinText("Документ «"_w, PathText(*changed),
                                                  "» изменился во время выгрузки; файл не записан, выгрузите снова"_w)
                                       : FileErrorMessage("записать"_w, file, error));
    outcome.exit = kExchangeUnusable;
    return outcome;
  }
  outcome.written = fingerprints.size();
  return outcome;
}

ImportOutcome ImportExchangeFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                                 std::string_view vatRate, const ImportedDocumentHook& written) {
  ImportOutcome outcome;
  std::error_code error;
  // The file is read line by line and each document written as its section ends: a file of
  // any length is never held in memory, nor are its documents.
  ExchangeReadResult read;
  bool allRead = true, folderReady = false, folderFailed = false;
  std::size_t documents = 0;
  // The folder is swept of stale temporary files once, and each name's next number is kept,
  // so that the import takes as long whatever the folder holds. The files of a block are
  // made durable by one sync of the file system, and only then handed on to the journal.
  NewFileOptions options;
  options.sweep = false;
  options.sync = false;
  std::unordered_map<std::string, int> nextNumber;
  std::vector<ImportedDocument> block;
  bool syncFailed = false;
  const auto flush = [&] {
    if (block.empty()) return;
    if (const std::error_code failure = SyncFileSystemOf(folder)) {
      // Not known to be on the disk, so not in the journal: its next rebuild finds them.
      if (!syncFailed) outcome.messages.push_back(FileErrorMessage("сохранить на диск"_w, folder, failure));
      syncFailed = true;
    } else if (written) {
      written(std::move(block));
    }
    block.clear();
  };
  const auto write = [&](ImportedSection&& section) {
    ++documents;
    if (folderFailed) return;
    if (!folderReady) {
      std::filesystem::create_directories(folder, error);
      folderFailed = error || !std::filesystem::is_directory(folder);
      folderReady = !folderFailed;
      if (folderFailed) return;
      SweepStaleTemporaryFiles(folder);
    }
    // Only the names met more than once are remembered, so that the map stays as small as
    // the file's repeated names.
    std::string name = ImportedDocumentFileName(section.document);
    const auto known = nextNumber.find(name);
    int number = known == nextNumber.end() ? 1 : known->second;
    std::string saveError;
    const auto target = SaveNewDocumentFile(folder / name, section.document.formId, section.document.fields,
                                            &saveError, options, &number);
    if (!target) {
      outcome.messages.push_back(JoinText("строка "_w, std::to_string(section.line), ": ", saveError));
      allRead = false;
      return;
    }
    if (known != nextNumber.end()) known->second = number + 1;
    else if (number > 1) nextNumber.emplace(std::move(name), number + 1);
    ++outcome.writtenCount;
    if (!written) outcome.written.push_back(*target);
    block.push_back({*target, std::move(section.document)});
    if (block.size() == kImportBlock) flush();
  };
  const bool fileRead = ReadExchangeFile(file, vatRate, read, write, error);
  flush();
  if (syncFailed) allRead = false;
  if (!fileRead) {
    outcome.messages.push_back(FileErrorMessage("прочитать"_w, file, error));
    outcome.exit = kExchangeUnusable;
    return outcome;
  }
  if (!read.isExchangeFile) {
    std::string reason = JoinText("Файл «"_w, PathText(file), "» не в формате обмена с банком 1CClientBankExchange"_w);
    for (const std::string& note : read.notes) reason += JoinText(": ", note);
    outcome.messages.push_back(reason);
    outcome.exit = kExchangeUnusable;
    return outcome;
  }
  if (folderFailed) {
    outcome.messages.push_back(FileErrorMessage("создать папку для"_w, folder, error));
    outcome.exit = kExchangeUnusable;
    return outcome;
  }
  allRead = allRead && read.unread.empty();
  for (const UnreadSection& unread : read.unread)
    outcome.messages.push_back(JoinText("строка "_w, std::to_string(unread.line), ": документ не прочитан: "_w, unread.reason));
  for (const SkippedSection& skipped : read.skipped)
    outcome.messages.push_back(
        JoinText("строка "_w, std::to_string(skipped.line), ": раздел «"_w, skipped.kind, "» пропущен"_w));
  for (const std::string& note : read.notes) outcome.messages.push_back(JoinText("замечание: "_w, note));
  if (documents == 0 && read.unread.empty())
    outcome.messages.push_back(std::string("в файле нет платежных поручений и платежных требований"_w));
  outcome.exit = allRead ? kExchangeDone : kExchangeFaults;
  return outcome;
}
