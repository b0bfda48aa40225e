#include "PdfExport.h"

#include <QFile>
#include <QPdfWriter>
#include <QString>

#include <system_error>

#include "CodePage.h"
#include "DocumentFile.h"
#include "DocumentPrinting.h"
#include "FormIdentity.h"
#include "KymPrintingLibrary.h"
#include "SupportLibrary.h"

namespace fs = std::filesystem;

namespace {

QString ToQString(const fs::path& path) { return QString::fromStdString(path.string()); }

// The PDF is written beside its final place and renamed over it only when complete.
fs::path PartialPath(const fs::path& pdf) {
  fs::path partial = pdf;
  partial += ".part";
  return partial;
}

}  // namespace

int ExportDocumentToPdf(const fs::path& document, const fs::path& pdf, std::optional<int> copies,
                        std::ostream& errors) {
  std::string readError;
  const std::optional<DocumentContent> content = LoadDocumentFile(document, &readError);
  if (!content) {
    errors << "Не удалось прочитать документ " << document.string();
    if (!readError.empty()) errors << ": " << Cp1251ToUtf8(readError);
    errors << '\n';
    return kPdfExportUnusableInput;
  }

  const std::string_view title = FormTitleById(content->formId);
  if (title.empty()) {
    errors << "Документ " << document.string() << " неизвестного вида «"
           << Cp1251ToUtf8(content->formId) << "»: ожидается " << kPaymentOrderId << " или "
           << kPaymentRequestId << '\n';
    return kPdfExportUnusableInput;
  }

  const int copyCount = copies.value_or(ConfiguredCopies());
  if (copyCount <= 0) {
    errors << "Число копий " << copyCount << ": печатать нечего, PDF не создан\n";
    return kPdfExportUnusableInput;
  }

  const fs::path templatePath = PrintTemplatePath(PrintTemplatesFolder(), content->formId);
  const fs::path partial = PartialPath(pdf);
  bool opened = false;
  bool written = false;
  std::string templateError;
  {
    QPdfWriter writer(ToQString(partial));
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("vyr"));
    PrintTarget target(&writer);
    KymPrintingLibrary library;
    opened = PrintFormDocument(library, templatePath, content->fields, title, copyCount, &target);
    templateError = library.LastError();
    written = target.Finish() && target.PageCount() == copyCount;
  }
  std::error_code ignored;
  if (!opened) {
    fs::remove(partial, ignored);
    errors << "Шаблон печати непригоден: " << templateError << '\n';
    return kPdfExportUnusableInput;
  }
  if (!written || !QFile::exists(ToQString(partial))) {
    fs::remove(partial, ignored);
    errors << "Не удалось записать PDF " << pdf.string() << '\n';
    return kPdfExportUnusableInput;
  }
  std::error_code renameError;
  fs::rename(partial, pdf, renameError);
  if (renameError) {
    fs::remove(partial, ignored);
    errors << "Не удалось записать PDF " << pdf.string() << ": " << renameError.message() << '\n';
    return kPdfExportUnusableInput;
  }
  return kPdfExportDone;
}
