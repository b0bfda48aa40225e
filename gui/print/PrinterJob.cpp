#include "gui/print/PrinterJob.h"

#include <QPrinter>

#include <algorithm>

int AskCopiesOfPrintSystem(QPrinter& printer, int copies) {
  printer.setCopyCount(std::max(1, copies));
  printer.setDuplex(QPrinter::DuplexNone);
  return copies > 0 ? 1 : 0;
}

bool PrintsIntoFile(const QPrinter& printer) {
  return !printer.outputFileName().isEmpty();
}
