#include "KymPrintingLibrary.h"

#include <QPageLayout>
#include <QPageSize>

#include <algorithm>

#include "CodePage.h"
#include "KymParser.h"

namespace {

QPageLayout LayoutOf(const KymPage& page) {
  const QSizeF portrait(std::min(page.width, page.height), std::max(page.width, page.height));
  QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter),
                     page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  // The template places everything from the sheet's corner, margins included.
  layout.setMode(QPageLayout::FullPageMode);
  return layout;
}

}  // namespace

FormPrintingLibrary::FormHandle KymPrintingLibrary::OpenForm(const std::string& templatePath) {
  KymParseResult parsed = LoadKymTemplate(templatePath);
  if (!parsed.Ok()) {
    lastError_ = parsed.error;
    return 0;
  }
  lastError_.clear();
  const FormHandle handle = nextHandle_++;
  forms_.emplace(handle, OpenedForm{std::move(*parsed.form), {}});
  return handle;
}

void KymPrintingLibrary::SetFormData(FormHandle form, const std::vector<std::string>& names,
                                     const std::vector<std::string>& values) {
  const auto found = forms_.find(form);
  if (found == forms_.end()) return;
  OpenedForm& opened = found->second;
  const auto used = opened.form.UsedCodes();
  opened.values.clear();
  const std::size_t count = std::min(names.size(), values.size());
  for (std::size_t i = 0; i < count; ++i)
    if (used.contains(names[i]))
      opened.values[names[i]] = QString::fromStdString(Cp1251ToUtf8(values[i]));
}

void KymPrintingLibrary::PrintForm(FormHandle form, PrintTarget* target, std::string_view title,
                                   int /*reserved*/) {
  lastPlacement_.clear();
  lastCaptions_.clear();
  const auto found = forms_.find(form);
  if (found == forms_.end() || target == nullptr) {
    lastError_ = "нет открытой формы или устройства печати";
    return;
  }
  const OpenedForm& opened = found->second;
  QPainter* painter = target->BeginPage(QString::fromStdString(Cp1251ToUtf8(title)),
                                        LayoutOf(opened.form.page));
  if (painter == nullptr) {
    lastError_ = "устройство печати не принимает страницы";
    return;
  }
  lastError_.clear();
  lastPlacement_ = FormPainter(opened.form).Paint(*painter, opened.values, &lastCaptions_);
}

void KymPrintingLibrary::CloseForm(FormHandle form) { forms_.erase(form); }

std::string KymPrintingLibrary::LastError() const { return lastError_; }

const KymTemplate* KymPrintingLibrary::Template(FormHandle form) const {
  const auto found = forms_.find(form);
  return found == forms_.end() ? nullptr : &found->second.form;
}
