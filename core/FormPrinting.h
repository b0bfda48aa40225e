#pragma once
// The form-printing library as the forms see it: a template is opened, the document's
// field map is handed over, and every PrintForm call prints one complete copy.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A paged output the library paints on (a printer, a PDF file). Defined by the
// print library; the forms only pass it through.
class PrintTarget;

class FormPrintingLibrary {
 public:
  using FormHandle = int;  // 0: no form
  virtual ~FormPrintingLibrary() = default;

  // Opens and parses a template; 0 when it cannot be opened or parsed (see LastError).
  virtual FormHandle OpenForm(const std::string& templatePath) = 0;
  // Names and values in field-map order (Windows-1251 texts); the n-th value
  // belongs to the n-th name.
  virtual void SetFormData(FormHandle form, const std::vector<std::string>& names,
                           const std::vector<std::string>& values) = 0;
  // One complete copy on the target; consecutive calls on one target are consecutive
  // pages of one job titled `title` (Windows-1251). `reserved` is always 0.
  virtual void PrintForm(FormHandle form, PrintTarget* target, std::string_view title,
                         int reserved) = 0;
  virtual void CloseForm(FormHandle form) = 0;
  // Why the last OpenForm failed (UTF-8, with the template line), empty when it did not.
  virtual std::string LastError() const = 0;
};
