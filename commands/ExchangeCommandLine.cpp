#include "program/ExchangeCommandLine.h"

#include <QCommandLineParser>

#include <ostream>
#include <vector>

#include "core/Clock.h"
#include "forms/AutoFill.h"
#include "core/CodePage.h"
#include "core/CountsAndSums.h"
#include "core/DataPlaces.h"
#include "store/DocumentFile.h"
#include "core/FormIdentity.h"
#include "documents/DirectJournalRecorder.h"
#include "journal/JournalRecord.h"
#include "program/ProgramCommandLine.h"
#include "commands/QrPaymentCommand.h"
#include "core/Settings.h"
#include "store/Organisations.h"

namespace {

void Print(std::ostream& stream, std::string_view cp1251) { stream << Cp1251ToUtf8(cp1251) << '\n'; }

std::string PathUtf8(const std::filesystem::path& path) { return path.string(); }

}  // namespace

std::optional<int> ExchangeCommandLine::Run(const QCommandLineParser& parser,
                                            const std::vector<std::filesystem::path>& documents, int argc,
                                            char* argv[], const DataPlaces& places, const ApplicationProfile& profile,
                                            const CheckSources& sources, std::ostream& out,
                                            std::ostream& errors, const Organisation* organisation) const {
  if (parser.isSet(export_)) {
    if (documents.empty()) {
      errors << "vyr --export-1c: " << Cp1251ToUtf8("укажите файлы документов"_w) << '\n';
      return kExchangeUnusable;
    }
    return RunExportCommand(places, RawPath(parser.value(export_), argc, argv), documents, sources, out, errors,
                            organisation ? std::string_view(organisation->inn) : std::string_view());
  }
  if (parser.isSet(import_)) {
    if (!parser.isSet(to_) || !documents.empty()) {
      errors << "vyr --import-1c: " << Cp1251ToUtf8("укажите один файл и папку: --import-1c ФАЙЛ --to ПАПКА"_w)
             << '\n';
      return kExchangeUnusable;
    }
    return RunImportCommand(places, profile, RawPath(parser.value(import_), argc, argv),
                            RawPath(parser.value(to_), argc, argv), out, errors,
                            organisation ? std::string_view(organisation->vatRate) : std::string_view());
  }
  if (parser.isSet(fromQr_)) {
    if (!parser.isSet(to_) || documents.empty()) {
      errors << "vyr --from-qr: " << Cp1251ToUtf8("укажите файлы и папку: --from-qr ФАЙЛ... --to ПАПКА"_w) << '\n';
      return kExchangeUnusable;
    }
    return RunFromQrCommand(places, documents, RawPath(parser.value(to_), argc, argv), out, errors,
                            organisation ? PayerFieldsOf(*organisation) : FieldMap());
  }
  return std::nullopt;
}

namespace {

// The documents an export wrote, into the journal once its file is in place (never before:
// the journal names no export that did not happen), from what the export kept of each as it
// wrote it, so that no file is read a third time. A journal that cannot be written is told on
// stderr and the command's own answer stands.
void RecordExported(const DataPlaces& places, std::span<const std::filesystem::path> documents,
                    const PackedJournalContents& contents, std::ostream& errors) {
  if (contents.Size() != documents.size()) return;
  DirectJournalRecorder journal(places.FolderFor(DataKind::Journal));
  const std::time_t now = CurrentTime();
  // The working folder once, not once a document as std::filesystem::absolute asks for it.
  std::error_code noFolder;
  const std::filesystem::path here = std::filesystem::current_path(noFolder);
  const auto absolute = [&here](const std::filesystem::path& path) {
    return path.is_absolute() || here.empty() ? std::filesystem::absolute(path) : here / path;
  };
  std::size_t next = 0;
  std::string error;
  contents.ForEachBlock(kJournalBlock, [&](std::vector<DocumentContent>&& block) {
    std::vector<JournalEvent> events;
    events.reserve(block.size());
    for (DocumentContent& content : block)
      events.push_back({JournalAction::Exported, now, absolute(documents[next++]), {}, std::move(content)});
    return journal.RecordAll(std::move(events), &error);
  });
  if (!error.empty()) errors << Cp1251ToUtf8(error) << '\n';
}

}  // namespace

int RunExportCommand(const DataPlaces& places, const std::filesystem::path& file,
                     std::span<const std::filesystem::path> documents, const CheckSources& sources, std::ostream& out,
                     std::ostream& errors, std::string_view organisationInn) {
  PackedJournalContents exported;
  const auto keep = [&exported](std::size_t index, const DocumentContent& content) {
    if (index == 0) exported.Clear();
    exported.Add(content);
  };
  const ExportOutcome outcome =
      ExportDocumentFiles(documents, sources, file, ProgramExchangeHeader(), organisationInn, keep);
  // Faults of the documents are the command's answer; a file it cannot use is the reason it stopped.
  std::ostream& messages = outcome.exit == kExchangeFaults ? out : errors;
  for (const std::string& message : outcome.messages) Print(messages, message);
  if (outcome.exit == kExchangeDone) {
    for (const std::string& warning : outcome.warnings) Print(out, warning);
    out << Cp1251ToUtf8(std::string("Выгружено: "_w) + CountedNoun(outcome.written, kDocumentNoun) + std::string(", файл "_w)) << PathUtf8(file)
        << '\n';
    RecordExported(places, documents, exported, errors);
  }
  return outcome.exit;
}

int RunImportCommand(const DataPlaces& places, const ApplicationProfile& profile, const std::filesystem::path& file,
                     const std::filesystem::path& folder, std::ostream& out, std::ostream& errors,
                     std::string_view vatRate) {
  // The folder goes into the journal first, then each block of documents once its files are
  // on the disk: an import stopped half-way leaves none unknown, since a rebuild finds any
  // not yet logged, and the journal never names a document that is not there.
  std::string journalError;
  const auto journal = Journal::Open(places.FolderFor(DataKind::Journal), &journalError);
  // Every document lands in the folder: its absolute path is asked for once, not once a document.
  const std::filesystem::path absoluteFolder = std::filesystem::absolute(folder);
  if (journal) journal->RecordFolder(absoluteFolder, &journalError);
  // Each block's files are told as the block is done, so that nothing of them is kept.
  const auto record = [&journal, &journalError, &out, &absoluteFolder](std::vector<ImportedDocument>&& block) {
    for (const ImportedDocument& imported : block) out << PathUtf8(imported.file) << '\n';
    if (!journal || !journalError.empty()) return;
    std::vector<JournalEvent> events;
    events.reserve(block.size());
    const std::time_t now = CurrentTime();
    for (ImportedDocument& imported : block)
      events.push_back({JournalAction::Imported, now, absoluteFolder / imported.file.filename(), {},
                        {std::move(imported.document.formId), std::move(imported.document.fields), {}}});
    journal->RecordAll(std::move(events), &journalError);
  };
  const ImportOutcome outcome =
      ImportExchangeFile(file, folder, vatRate.empty() ? ImportedVatRate(profile) : std::string(vatRate), record);
  if (!journalError.empty()) errors << Cp1251ToUtf8(journalError) << '\n';
  if (outcome.exit == kExchangeUnusable) {
    for (const std::string& message : outcome.messages) Print(errors, message);
    return outcome.exit;
  }
  for (const std::string& message : outcome.messages) Print(out, message);
  out << Cp1251ToUtf8(std::string("Загружено: "_w) + CountedNoun(outcome.writtenCount, kDocumentNoun)) << '\n';

  return outcome.exit;
}

ExchangeHeader ProgramExchangeHeader() { return {std::string(ProgramName()), CurrentTime()}; }

std::string ImportedVatRate(const ApplicationProfile& profile) {
  return VatRateSetting(profile, kPaymentOrderId);
}
