#include "gui/print/PdfInMemory.h"

#include <string_view>

#include "core/CodePage.h"

PdfInMemory::PdfInMemory(int resolution) {
  bytes_.open(QIODevice::WriteOnly);
  writer_ = std::make_unique<QPdfWriter>(&bytes_);
  writer_->setResolution(resolution);
  writer_->setCreator(QStringLiteral("vyr"));
}

std::string PdfInMemory::WriteTo(const std::filesystem::path& file, const ReplaceOptions& options) {
  const QByteArray& pdf = bytes_.data();
  if (pdf.isEmpty()) return FileErrorMessage("записать"_w, file, "PDF не сформирован"_w);
  if (const std::error_code error =
          ReplaceFileContents(file, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())), options))
    return FileErrorMessage("записать"_w, file, error);
  return {};
}
