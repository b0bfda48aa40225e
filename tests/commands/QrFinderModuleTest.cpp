// The QR codes are read in the module vyr_qr.so, loaded when a code is looked for. This test's
// executable has no such module beside it: the reading says so and finds nothing.
#include <gtest/gtest.h>

#include <string>

#include "commands/QrFinderModule.h"
#include "tests/common/TestText.h"

namespace {

TEST(QrFinderModule, WithoutTheModuleNoCodeIsReadAndTheReasonNamesIt) {
  for (const QrCodeFinder::Search& search : {FindQrCodesInFile("invoice.pdf"), FindQrCodesInImage(QImage())}) {
    EXPECT_TRUE(search.codes.empty());
    const std::string error = U(search.error);
    EXPECT_TRUE(error.starts_with("Чтение QR-кодов недоступно: ")) << error;
    EXPECT_NE(error.find("vyr_qr.so"), std::string::npos) << error;
  }
}

}  // namespace
