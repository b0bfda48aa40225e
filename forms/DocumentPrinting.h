#pragma once
// How a form hands its document to the form-printing library: the printing run that
// the form view's PrintDocument and the command line share.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/FieldMap.h"
#include "core/FormPrinting.h"

class ApplicationProfile;
class DataPlaces;

// Opens the template, hands over every entry of the store in map order (and, for the
// payment request with `paymentQr` (PaymentQrPrinted), its payment QR code under kPrintedQrCode), prints
// `copies` copies titled with the form title and the number (PrintedDocumentTitle) and
// closes the form. False, with nothing printed, when
// the template path is empty or the template cannot be opened (the library's
// LastError says why); failures while painting are the library's to report.
bool PrintFormDocument(FormPrintingLibrary& library, const std::filesystem::path& templatePath,
                       const FieldMap& store, std::string_view formTitle, int copies, bool paymentQr,
                       PrintTarget* target);

// Title of a printed document, the print job's name (Windows-1251): the form title, then
// "№" and NDOC ("Платежное поручение № 315"); the form title alone without a number.
std::string PrintedDocumentTitle(std::string_view formTitle, const FieldMap& store);

// The number of copies: integer nCopyes of section "040106X" of the application profile.
inline constexpr std::string_view kCopiesKey = "nCopyes";
inline constexpr int kDefaultCopies = 4;
// The largest number the settings sheet takes; more is refused by every print.
inline constexpr int kMaxCopies = 1000;
int ConfiguredCopies(const ApplicationProfile& profile);
// The folder of the print templates: the shipped data of an installed program, otherwise
// the program folder.
std::filesystem::path PrintLayoutsFolder(const DataPlaces& places);
// The number of copies chosen in the print dialog becomes the settings' number.
bool StoreConfiguredCopies(ApplicationProfile& profile, int copies);

// The payment request printed with its payment QR code: integer bPrintQr of section
// "040106X", off by default. The code goes to the template as the rows of its modules
// (see QrSymbolRows) under kPrintedQrCode, and only for a document with every required
// requisite of the payment string, so that no code for a wrong payee reaches paper.
inline constexpr std::string_view kPrintQrKey = "bPrintQr";
inline constexpr std::string_view kPrintedQrCode = "PAYMENT_QR";
bool PaymentQrPrinted(const ApplicationProfile& profile);
// The modules of the document's payment QR code, or empty when it has none.
std::string PrintedPaymentQr(const FieldMap& store);

// The print template of a form: <program directory>/<form id>.kym.
std::filesystem::path PrintLayoutPath(const std::filesystem::path& programDirectory,
                                        std::string_view formId);
