#include "gui/print/KymPrintingLibrary.h"

#include <QPageLayout>
#include <QPageSize>

#include <algorithm>

#include "core/CodePage.h"
#include "print/KymParser.h"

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
  // A template printed from before is not parsed again while its file stays the same.
  const auto known = templateLayouts_.find(templatePath);
  std::string text;
  KymParseResult parsed = known == templateLayouts_.end()
                              ? LoadKymLayout(templatePath, {}, nullptr, text)
                              : LoadKymLayout(templatePath, known->second.text, &known->second.form, text);
  if (!parsed.Ok()) {
    lastError_ = parsed.error;
    return 0;
  }
  lastError_.clear();
  const FormHandle handle = nextHandle_++;
  forms_.emplace(handle, OpenedForm{templatePath, std::move(text), std::move(*parsed.form), {}, {}});
  return handle;
}

void KymPrintingLibrary::SetFormData(FormHandle form, const std::vector<std::string>& names,
                                     const std::vector<std::string>& values) {
  const auto found = forms_.find(form);
  if (found == forms_.end()) return;
  OpenedForm& opened = found->second;
  const auto used = opened.form.UsedCodes();
  opened.values.clear();
  opened.layout.reset();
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
  OpenedForm& opened = found->second;
  QPainter* painter = target->BeginPage(QString::fromStdString(Cp1251ToUtf8(title)),
                                        LayoutOf(opened.form.page));
  if (painter == nullptr) {
    lastError_ = "устройство печати не принимает страницы";
    return;
  }
  lastError_.clear();
  const FormPainter formPainter(opened.form);
  if (!opened.layout || !opened.layout->FitsDevice(*painter->device())) {
    QPaintDevice& device = *painter->device();
    TemplateLayouts& known = templateLayouts_[opened.templatePath];
    // A template changed on disk, or another device, starts afresh.
    const bool reuse = known.form == opened.form && known.captions.FitsDevice(device);
    if (!reuse) known = TemplateLayouts{opened.text, opened.form, {}, {}};
    opened.layout = formPainter.Layout(&device, opened.values, reuse ? &known.captions : nullptr, &known.values);
    ++layoutCount_;
    if (!reuse) known.captions = *opened.layout;
  }
  formPainter.Draw(*painter, *opened.layout);
  lastPlacement_ = opened.layout->values;
  lastCaptions_ = opened.layout->captions;
}

void KymPrintingLibrary::CloseForm(FormHandle form) { forms_.erase(form); }

std::string KymPrintingLibrary::LastError() const { return lastError_; }

const KymLayout* KymPrintingLibrary::Template(FormHandle form) const {
  const auto found = forms_.find(form);
  return found == forms_.end() ? nullptr : &found->second.form;
}
