#include "gui/print/PrintCommand.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include "core/CodePage.h"
#include "core/DataPlaces.h"
#include "core/FormIdentity.h"
#include "core/Settings.h"
#include "documents/BookkeepingNotices.h"
#include "documents/DirectJournalRecorder.h"
#include "documents/DocumentService.h"
#include "forms/CheckSources.h"
#include "forms/DocumentChecks.h"
#include "forms/DocumentPrinting.h"
#include "forms/TaxFields.h"
#include "gui/print/KymPrintingLibrary.h"
#include "gui/print/PdfExport.h"
#include "gui/print/PrintTarget.h"
#include "gui/print/PrinterJob.h"

namespace fs = std::filesystem;

namespace {

// What the bookkeeping after a print could not do, on the command's error stream.
class StreamNotices : public BookkeepingNotices {
 public:
  explicit StreamNotices(std::ostream& errors) : errors_(errors) {}
  void HistoryCopyFailed(const std::string& reason) override { Tell(reason); }
  void CounterpartiesFailed(const std::string& reason) override { Tell(reason); }
  void JournalFailed(const std::string& reason) override { Tell(reason); }

 private:
  void Tell(const std::string& reason) { errors_ << Cp1251ToUtf8(reason) << '\n'; }
  std::ostream& errors_;
};

std::string Shown(const fs::path& file) { return EscapeInvalidUtf8(file.string()); }

// The printer asked for, or the default one; empty with the reason on `errors`.
QString ChosenPrinter(const std::optional<std::string>& asked, std::ostream& errors) {
  if (asked) {
    const QString name = QString::fromStdString(*asked);
    if (QPrinterInfo::printerInfo(name).isNull()) {
      errors << Cp1251ToUtf8("Принтер «"_w) << *asked << Cp1251ToUtf8("» не найден в системе печати"_w);
      const QStringList known = QPrinterInfo::availablePrinterNames();
      if (known.isEmpty())
        errors << Cp1251ToUtf8(": принтеров нет"_w);
      else
        errors << Cp1251ToUtf8("; есть: "_w) << known.join(QStringLiteral(", ")).toStdString();
      errors << '\n';
      return {};
    }
    return name;
  }
  const QString fallback = QPrinterInfo::defaultPrinterName();
  if (fallback.isEmpty())
    errors << Cp1251ToUtf8("Принтер по умолчанию не задан в системе печати: укажите его, --printer ИМЯ"_w) << '\n';
  return fallback;
}

}  // namespace

int RunPrintCommand(const DataPlaces& places, const ApplicationProfile& profile, const CheckSources& checks,
                    const PrintCommandRequest& request, std::ostream& out, std::ostream& errors) {
  std::vector<DocumentToPrint> documents;
  bool unusable = request.documents.empty();
  for (const fs::path& file : request.documents) {
    if (auto read = ReadDocumentToPrint(file, errors)) {
      // The journal knows a document by its absolute path, as the window's print records it.
      read->file = fs::absolute(read->file);
      documents.push_back(std::move(*read));
    } else {
      unusable = true;
    }
  }
  const int copies = request.copies.value_or(ConfiguredCopies(profile));
  if (copies < 1 || copies > kMaxCopies) {
    errors << Cp1251ToUtf8("Число экземпляров "_w) << copies << Cp1251ToUtf8(": допустимо от 1 до "_w) << kMaxCopies
           << '\n';
    unusable = true;
  }
  const QString printerName = ChosenPrinter(request.printer, errors);
  if (unusable || printerName.isEmpty()) {
    errors << Cp1251ToUtf8("Ничего не напечатано"_w) << '\n';
    return kPrintUnusableInput;
  }

  StreamNotices notices(errors);
  DirectJournalRecorder journal(places.FolderFor(DataKind::Journal));
  DocumentService service({places.FolderFor(DataKind::History), places.FolderFor(DataKind::Gallery),
                           PrintLayoutsFolder(places)},
                          journal, &notices);
  KymPrintingLibrary library;
  const bool paymentQr = PaymentQrPrinted(profile);
  int exit = kPrintDone;
  for (DocumentToPrint& document : documents) {
    const std::string& formId = document.content.formId;
    const std::optional<CheckOutcome> checked =
        CheckDocumentForForm(formId, document.content.fields, ProgramCheckContext(formId, checks));
    if (checked && !checked->passed) {
      errors << Shown(document.file) << Cp1251ToUtf8(": не напечатан, ошибки в документе:"_w) << '\n';
      for (const std::string& fault : checked->Faults()) errors << "  " << Cp1251ToUtf8(fault) << '\n';
      exit = kPrintSomeNotPrinted;
      continue;
    }
    if (checked)
      for (const std::string& warning : checked->Warnings())
        out << Shown(document.file) << Cp1251ToUtf8(": Замечание: "_w) << Cp1251ToUtf8(warning) << '\n';
    // As the window's print after its check: the payment order goes with its tax fields completed.
    if (formId == kPaymentOrderId) CompleteTaxFields(document.content.fields);

    const std::vector<DocumentToPrint> job{document};
    std::string failure;
    const bool printed = service.PrintFiles(job, [&] {
      QPrinter printer(QPrinter::HighResolution);
      printer.setPrinterName(printerName);
      const int painted = AskCopiesOfPrintSystem(printer, copies);
      PrintTarget target(&printer);
      if (DocumentService::PaintDocuments(library, service.Places().printLayoutsFolder, job, painted, paymentQr,
                                          &target)) {
        failure = Cp1251ToUtf8("шаблон печати непригоден: "_w) + library.LastError();
        return false;
      }
      if (!target.Finish()) {
        failure = Cp1251ToUtf8("принтер не принял документ"_w);
        return false;
      }
      if (const std::string refusal = PrintSystemRefusal(); !refusal.empty()) {
        failure = Cp1251ToUtf8("система печати не приняла документ: "_w) + refusal;
        return false;
      }
      return true;
    });
    const std::string title = Cp1251ToUtf8(PrintedDocumentTitle(FormTitleById(formId), document.content.fields));
    if (!printed) {
      errors << Shown(document.file) << Cp1251ToUtf8(": не напечатан, "_w) << failure << '\n';
      exit = kPrintSomeNotPrinted;
      continue;
    }
    out << Shown(document.file) << Cp1251ToUtf8(": напечатан «"_w) << title << Cp1251ToUtf8("», экземпляров: "_w)
        << copies << Cp1251ToUtf8(", принтер "_w) << printerName.toStdString() << '\n';
  }
  return exit;
}
