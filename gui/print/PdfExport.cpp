#include "gui/print/PdfExport.h"

#include <QString>

#include <algorithm>
#include <system_error>

#include "core/CodePage.h"
#include "core/DataPlaces.h"
#include "store/DocumentFile.h"
#include "forms/DocumentPrinting.h"
#include "forms/DocumentUpgrade.h"
#include "core/FileAccess.h"
#include "core/FormIdentity.h"
#include "core/Settings.h"
#include "gui/print/KymPrintingLibrary.h"
#include "gui/print/PdfInMemory.h"
#include "core/SupportLibrary.h"
#include "documents/DocumentService.h"

namespace fs = std::filesystem;

std::optional<DocumentToPrint> ReadDocumentToPrint(const fs::path& document, std::ostream& errors) {
  std::string readError;
  std::optional<DocumentContent> content = LoadDocumentFile(document, &readError);
  if (!content) {
    errors << Cp1251ToUtf8(readError) << '\n';
    return std::nullopt;
  }
  if (!content->warning.empty()) errors << Cp1251ToUtf8(content->warning) << '\n';
  // As the window prints it: an older acceptance term given as a date prints as its days.
  UpgradeDocumentFields(content->formId, content->fields);

  const std::string_view title = FormTitleById(content->formId);
  if (title.empty()) {
    errors << "Документ " << document.string() << " неизвестного вида «"
           << Cp1251ToUtf8(ShortenedForMessage(content->formId)) << "»: ожидается " << kPaymentOrderId << " или "
           << kPaymentRequestId << '\n';
    return std::nullopt;
  }
  return DocumentToPrint{document, std::move(*content)};
}

int ExportDocumentToPdf(const DataPlaces& places, const ApplicationProfile& profile, const fs::path& document,
                        const fs::path& pdf, std::optional<int> copies, std::ostream& errors) {
  return ExportDocumentsToPdf(places, profile, {document}, pdf, copies, errors);
}

int ExportDocumentsToPdf(const DataPlaces& places, const ApplicationProfile& profile,
                         const std::vector<fs::path>& documents, const fs::path& pdf, std::optional<int> copies,
                         std::ostream& errors) {
  // Every document is read before anything is painted: one that cannot be used stops the
  // whole print, and each such one is named.
  std::vector<DocumentToPrint> printed;
  printed.reserve(documents.size());
  bool unusable = documents.empty();
  for (const fs::path& document : documents) {
    if (auto read = ReadDocumentToPrint(document, errors))
      printed.push_back(std::move(*read));
    else
      unusable = true;
  }
  if (unusable) return kPdfExportUnusableInput;

  const int copyCount = copies.value_or(ConfiguredCopies(profile));
  if (copyCount <= 0) {
    errors << "Число копий " << copyCount << ": печатать нечего, PDF не создан\n";
    return kPdfExportUnusableInput;
  }
  if (copyCount > kMaxCopies) {
    errors << "Число копий " << copyCount << " больше наибольшего допустимого (" << kMaxCopies
           << "), PDF не создан\n";
    return kPdfExportUnusableInput;
  }

  // The PDF is made in memory and written through the safe writer only when complete, so a
  // failed print never touches a file that exists.
  const fs::path templatesFolder = PrintLayoutsFolder(places);
  PdfInMemory inMemory;
  bool painted = false;
  {
    PrintTarget target(&inMemory.Writer());
    KymPrintingLibrary library;
    if (const auto failed = DocumentService::PaintDocuments(library, templatesFolder, printed, copyCount,
                                                            PaymentQrPrinted(profile), &target)) {
      if (printed.size() > 1) errors << printed[*failed].file.string() << ": ";
      errors << "Шаблон печати непригоден: " << library.LastError() << '\n';
      return kPdfExportUnusableInput;
    }
    painted = target.Finish() && target.PageCount() == copyCount * static_cast<int>(printed.size());
  }
  if (!painted) {
    errors << Cp1251ToUtf8(FileErrorMessage("записать"_w, pdf, "PDF не сформирован"_w)) << '\n';
    return kPdfExportUnusableInput;
  }
  ReplaceOptions options;
  // Neither a document nor a template may be the output.
  for (const DocumentToPrint& document : printed) {
    options.inputs.push_back(document.file);
    const fs::path templatePath = PrintLayoutPath(templatesFolder, document.content.formId);
    if (std::find(options.inputs.begin(), options.inputs.end(), templatePath) == options.inputs.end())
      options.inputs.push_back(templatePath);
  }
  if (const std::string failure = inMemory.WriteTo(pdf, options); !failure.empty()) {
    errors << Cp1251ToUtf8(failure) << '\n';
    return kPdfExportUnusableInput;
  }
  return kPdfExportDone;
}
