// The entries of vyr_qr.so: the QR codes of a file or of a picture (QrFinderModule.h). The
// module alone links ZXing-C++ and Poppler.

#include "commands/QrCodeFinder.h"
#include "commands/QrFinderModule.h"
#include "program/ProgramModules.h"

VYR_MODULE_ENTRY void VyrFindQrCodesInFile(const std::filesystem::path* file, QrCodeFinder::Search* search) {
  *search = QrCodeFinder::InFile(*file);
}

VYR_MODULE_ENTRY void VyrFindQrCodesInImage(const QImage* image, std::vector<std::string>* codes) {
  *codes = QrCodeFinder::InImage(*image);
}
