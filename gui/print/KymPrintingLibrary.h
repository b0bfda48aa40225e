#pragma once
// The form-printing library on .kym templates: OpenForm parses a template, SetFormData
// keeps the values the template uses (decoded once from Windows-1251), and every
// PrintForm paints one complete copy on a new page of the target's job. The texts are
// fitted once per document (and device resolution); every copy is drawn from that layout.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gui/print/FormPainter.h"
#include "core/FormPrinting.h"
#include "print/KymLayout.h"
#include "gui/print/PrintTarget.h"

class KymPrintingLibrary : public FormPrintingLibrary {
 public:
  FormHandle OpenForm(const std::string& templatePath) override;
  void SetFormData(FormHandle form, const std::vector<std::string>& names,
                   const std::vector<std::string>& values) override;
  void PrintForm(FormHandle form, PrintTarget* target, std::string_view title, int reserved) override;
  void CloseForm(FormHandle form) override;
  // Why the last OpenForm or PrintForm failed (UTF-8); empty after a success.
  std::string LastError() const override;

  // The parsed template of an open form; nullptr for an unknown handle.
  const KymLayout* Template(FormHandle form) const;
  // Where every value cell's text went in the copy printed last.
  const std::vector<PlacedValue>& LastPlacement() const { return lastPlacement_; }
  // Where the fixed captions went in the copy printed last.
  const std::vector<PlacedValue>& LastCaptions() const { return lastCaptions_; }
  // How many times the texts of a document were fitted since the library was made.
  int LayoutCount() const { return layoutCount_; }

 private:
  struct OpenedForm {
    std::string templatePath;
    std::string text;  // of the template file
    KymLayout form;
    PrintValues values;
    std::optional<FormLayout> layout;  // of the values, for the device printed on last
  };
  // What was laid out for a template, kept for the next documents of the same template
  // (while it stays as it was) on a device of the same resolution: its captions and every
  // value text fitted.
  struct TemplateLayouts {
    std::string text;  // of the template file
    KymLayout form;
    FormLayout captions;
    FittedValues values;
  };

  std::map<FormHandle, OpenedForm> forms_;
  std::map<std::string, TemplateLayouts> templateLayouts_;
  FormHandle nextHandle_ = 1;
  std::string lastError_;
  std::vector<PlacedValue> lastPlacement_;
  std::vector<PlacedValue> lastCaptions_;
  int layoutCount_ = 0;
};
