#include "PdfExport.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QString>

#include <system_error>

#include "CodePage.h"
#include "DataPlaces.h"
#include "DocumentFile.h"
#include "DocumentPrinting.h"
#include "DocumentUpgrade.h"
#include "FileAccess.h"
#include "FormIdentity.h"
#include "KymPrintingLibrary.h"
#include "SupportLibrary.h"

namespace fs = std::filesystem;

int ExportDocumentToPdf(const fs::path& document, const fs::path& pdf, std::optional<int> copies,
                        std::ostream& errors) {
  std::string readError;
  std::optional<DocumentContent> content = LoadDocumentFile(document, &readError);
  if (!content) {
    errors << Cp1251ToUtf8(readError) << '\n';
    return kPdfExportUnusableInput;
  }
  if (!content->warning.empty()) errors << Cp1251ToUtf8(content->warning) << '\n';
  // As the window prints it: an older acceptance term given as a date prints as its days.
  UpgradeDocumentFields(content->formId, content->fields);

  const std::string_view title = FormTitleById(content->formId);
  if (title.empty()) {
    errors << "Документ " << document.string() << " неизвестного вида «"
           << Cp1251ToUtf8(ShortenedForMessage(content->formId)) << "»: ожидается " << kPaymentOrderId << " или "
           << kPaymentRequestId << '\n';
    return kPdfExportUnusableInput;
  }

  const int copyCount = copies.value_or(ConfiguredCopies());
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
  const fs::path templatePath = PrintTemplatePath(PrintTemplatesFolder(), content->formId);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  bool opened = false;
  bool written = false;
  std::string templateError;
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("vyr"));
    PrintTarget target(&writer);
    KymPrintingLibrary library;
    opened = PrintFormDocument(library, templatePath, content->fields, title, copyCount, &target);
    templateError = library.LastError();
    written = target.Finish() && target.PageCount() == copyCount;
  }
  if (!opened) {
    errors << "Шаблон печати непригоден: " << templateError << '\n';
    return kPdfExportUnusableInput;
  }
  if (!written || buffer.data().isEmpty()) {
    errors << Cp1251ToUtf8(FileErrorMessage("записать"_w, pdf, "PDF не сформирован"_w)) << '\n';
    return kPdfExportUnusableInput;
  }
  const QByteArray& bytes = buffer.data();
  ReplaceOptions options;
  options.inputs = {document, templatePath};
  if (const std::error_code failure =
          ReplaceFileContents(pdf, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), options)) {
    errors << Cp1251ToUtf8(FileErrorMessage("записать"_w, pdf, failure)) << '\n';
    return kPdfExportUnusableInput;
  }
  return kPdfExportDone;
}
