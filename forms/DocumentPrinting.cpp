#include "forms/DocumentPrinting.h"

#include <vector>

#include "core/CodePage.h"
#include "core/DataPlaces.h"
#include "core/FormIdentity.h"
#include "forms/PaymentQr.h"
#include "core/Settings.h"

bool PrintFormDocument(FormPrintingLibrary& library, const std::filesystem::path& templatePath,
                       const FieldMap& store, std::string_view formTitle, int copies, bool paymentQr,
                       PrintTarget* target) {
  if (templatePath.empty()) return false;
  const FormPrintingLibrary::FormHandle form = library.OpenForm(templatePath.string());
  if (form == 0) return false;

  std::vector<std::string> names;
  std::vector<std::string> values;
  names.reserve(store.size());
  values.reserve(store.size());
  for (const auto& [code, value] : store) {
    names.push_back(code);
    values.push_back(value);
  }
  if (formTitle == kPaymentRequestTitle && paymentQr)
    if (std::string modules = PrintedPaymentQr(store); !modules.empty()) {
      names.emplace_back(kPrintedQrCode);
      values.push_back(std::move(modules));
    }
  library.SetFormData(form, names, values);

  const std::string title = PrintedDocumentTitle(formTitle, store);
  for (int copy = 0; copy < copies; ++copy) library.PrintForm(form, target, title, 0);
  library.CloseForm(form);
  return true;
}

std::string PrintedDocumentTitle(std::string_view formTitle, const FieldMap& store) {
  std::string title(formTitle);
  std::string_view number = FieldValue(store, "NDOC");
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
  if (!number.empty()) title.append(" № "_w).append(number);
  return title;
}

int ConfiguredCopies(const ApplicationProfile& profile) {
  return profile.ReadInt(kCommonFormsSection, kCopiesKey, kDefaultCopies);
}

std::filesystem::path PrintLayoutsFolder(const DataPlaces& places) {
  return places.IsInstalledLayout() ? places.ShippedDataFolder() : places.ProgramFolder();
}

bool PaymentQrPrinted(const ApplicationProfile& profile) {
  return profile.ReadInt(kCommonFormsSection, kPrintQrKey, 0) != 0;
}

std::string PrintedPaymentQr(const FieldMap& store) {
  const PaymentQrString payment = BuildPaymentQrString(store);
  if (!payment.missing.empty() || !payment.badSum.empty()) return {};
  const std::optional<QrSymbol> symbol = EncodeQrSymbol(payment.bytes);
  return symbol ? QrSymbolRows(*symbol) : std::string();
}

bool StoreConfiguredCopies(ApplicationProfile& profile, int copies) {
  return profile.WriteInt(kCommonFormsSection, kCopiesKey, copies);
}

std::filesystem::path PrintLayoutPath(const std::filesystem::path& programDirectory,
                                        std::string_view formId) {
  return programDirectory / (std::string(formId) + std::string(kPrintLayoutExtension));
}
