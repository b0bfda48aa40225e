#include "gui/print/PrinterJob.h"

#include <dlfcn.h>

#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

namespace {

// The key under which Qt's print dialog leaves the printer's own options (of its PPD) for the
// print system, as pairs of name and value.
constexpr auto kPrinterOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

}  // namespace

int AskCopiesOfPrintSystem(QPrinter& printer, int copies) {
  printer.setCopyCount(std::max(1, copies));
  printer.setDuplex(QPrinter::DuplexNone);
  // The dialog passes the duplex chosen as the printer's own option too, which its driver
  // would follow whatever the sides of the job say.
  if (QPrintEngine* engine = printer.printEngine()) {
    const QStringList options = engine->property(kPrinterOptions).toStringList();
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
      if (options[i] != QLatin1String("Duplex") && options[i] != QLatin1String("sides"))
        kept << options[i] << options[i + 1];
    if (kept.size() != options.size()) engine->setProperty(kPrinterOptions, kept);
  }
  return copies > 0 ? 1 : 0;
}

bool PrintsIntoFile(const QPrinter& printer) {
  return !printer.outputFileName().isEmpty();
}

std::string PrintSystemRefusal() {
  // Qt's print support hands the job to the CUPS library and keeps no answer; the library's
  // last status (of this thread) is that of the job's submission. The library is asked in the
  // copy Qt's print plugin loaded, never loaded here, so that the window's start loads no
  // print library.
  void* cups = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (cups == nullptr) return {};
  const auto lastError = reinterpret_cast<int (*)()>(::dlsym(cups, "cupsLastError"));
  const auto lastErrorText = reinterpret_cast<const char* (*)()>(::dlsym(cups, "cupsLastErrorString"));
  std::string refusal;
  // IPP statuses 0x0000-0x03FF are successes and redirections (RFC 8011, 13.1); the library
  // gives its own failures below zero or from 0x0400 on.
  if (lastError != nullptr) {
    const int status = lastError();
    if (status < 0 || status >= 0x0400) {
      const char* text = lastErrorText != nullptr ? lastErrorText() : nullptr;
      refusal = text != nullptr && *text != '\0' ? text : "IPP status " + std::to_string(status);
    }
  }
  ::dlclose(cups);
  return refusal;
}
