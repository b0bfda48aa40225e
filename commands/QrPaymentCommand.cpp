#include "commands/QrPaymentCommand.h"

#include <ostream>
#include <string>

#include "commands/QrFinderModule.h"
#include "core/Clock.h"
#include "core/CodePage.h"
#include "core/DataPlaces.h"
#include "core/FormIdentity.h"
#include "exchange/BankExchange.h"
#include "forms/PaymentFieldTables.h"
#include "forms/PaymentOrderFromQr.h"
#include "forms/PaymentQrReading.h"
#include "forms/RequisitesInText.h"
#include "journal/Journal.h"
#include "program/ExchangeCommandLine.h"
#include "program/ProgramCommandLine.h"
#include "store/DocumentFile.h"
#include "vocab/BankDirectory.h"

namespace {

std::string Utf8(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

}  // namespace

int RunFromQrCommand(const DataPlaces& places, std::span<const std::filesystem::path> files,
                     const std::filesystem::path& folder, std::ostream& out, std::ostream& errors,
                     const FieldMap& payer) {
  const BankDirectory directory = LoadProgramBankDirectory(places);
  std::string journalError;
  std::unique_ptr<Journal> journal;
  int exit = kExchangeDone;
  bool folderReady = false;
  for (const std::filesystem::path& file : files) {
    const QrCodeFinder::Search search = FindQrCodesInFile(file);
    if (!search.error.empty()) {
      errors << file.string() << ": " << Utf8(search.error) << '\n';
      exit = kExchangeUnusable;
      continue;
    }
    if (search.codes.empty()) {
      out << file.string() << "\t-\t" << Utf8("QR-код не найден"_w);
      // What the text of an invoice without a code gives, as a hint: only the window, where
      // the user confirms each value, makes a document of it.
      if (const std::vector<FoundRequisite> found = RequisitesInText(search.text, &directory, {}); !found.empty()) {
        out << Utf8("; в тексте: "_w);
        for (std::size_t i = 0; i < found.size(); ++i)
          out << (i > 0 ? ", " : "") << Utf8(TextRequisiteLabel(found[i].what)) << ' ' << Utf8(ShownRequisite(found[i]));
        out << Utf8(" (документ не записан)"_w);
      }
      out << '\n';
      exit = std::max(exit, kExchangeFaults);
      continue;
    }
    for (const QrCodeFinder::Code& code : search.codes) {
      out << file.string() << '\t' << (code.page > 0 ? std::to_string(code.page) : std::string("-")) << '\t';
      const PaymentQrReading reading = ReadPaymentQrString(code.bytes);
      if (!reading.Ok()) {
        out << Utf8(reading.fault) << '\n';
        exit = std::max(exit, kExchangeFaults);
        continue;
      }
      const PaymentOrderFromQr order = MakePaymentOrderFromQr(reading, &directory);
      ExchangeDocument document{std::string(kPaymentOrderId), EmptyFieldValues(FieldsOfForm(kPaymentOrderId))};
      MergeFieldMap(document.fields, FixedStoreEntries(kPaymentOrderId));
      MergeFieldMap(document.fields, payer);
      MergeFieldMap(document.fields, order.fields);
      out << Utf8(FieldValue(document.fields, "POLU_NAME")) << '\t' << FieldValue(document.fields, "SUM_NUMB") << '\t';
      if (!folderReady) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !std::filesystem::is_directory(folder)) {
          out << '\n';
          errors << folder.string() << ": " << Utf8("не удалось создать папку"_w) << '\n';
          return kExchangeUnusable;
        }
        folderReady = true;
        journal = Journal::Open(places.FolderFor(DataKind::Journal), &journalError);
        if (journal) journal->RecordFolder(std::filesystem::absolute(folder), &journalError);
      }
      std::string saveError;
      const auto written =
          SaveNewDocumentFile(folder / ImportedDocumentFileName(document), document.formId, document.fields, &saveError);
      if (!written) {
        out << '\n';
        errors << Utf8(saveError) << '\n';
        return kExchangeUnusable;
      }
      out << written->string() << '\n';
      for (const std::string& warning : order.warnings) errors << file.string() << ": " << Utf8(warning) << '\n';
      for (const std::string& note : reading.notes) errors << file.string() << ": " << Utf8(note) << '\n';
      if (journal && journalError.empty())
        journal->Record({JournalAction::Imported, CurrentTime(), std::filesystem::absolute(*written), {},
                         {document.formId, document.fields}},
                        &journalError);
    }
  }
  if (!journalError.empty()) errors << Utf8(journalError) << '\n';
  return exit;
}
