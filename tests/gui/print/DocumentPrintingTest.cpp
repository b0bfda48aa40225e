#include "forms/DocumentPrinting.h"

#include <gtest/gtest.h>

#include "core/FormIdentity.h"
#include "core/Settings.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

// Records every call the printing run makes.
class RecordingLibrary : public FormPrintingLibrary {
 public:
  struct Print {
    FormHandle form;
    PrintTarget* target;
    std::string title;
    int reserved;
  };

  FormHandle OpenForm(const std::string& templatePath) override {
    calls.push_back("OpenForm");
    openedPath = templatePath;
    return handle;
  }
  void SetFormData(FormHandle form, const std::vector<std::string>& n, const std::vector<std::string>& v) override {
    calls.push_back("SetFormData");
    dataForm = form;
    names = n;
    values = v;
  }
  void PrintForm(FormHandle form, PrintTarget* target, std::string_view title, int reserved) override {
    calls.push_back("PrintForm");
    prints.push_back({form, target, std::string(title), reserved});
  }
  void CloseForm(FormHandle form) override {
    calls.push_back("CloseForm");
    closedForm = form;
  }
  std::string LastError() const override { return {}; }

  FormHandle handle = 7;  // what OpenForm answers
  std::vector<std::string> calls;
  std::string openedPath;
  FormHandle dataForm = 0;
  FormHandle closedForm = 0;
  std::vector<std::string> names, values;
  std::vector<Print> prints;
};

FieldMap OrderStore() {
  return {{"NDOC", "15"}, {"VID_OPER", "01"}, {"PLAT_INN", "7701234567"}, {"NDS", W("Оплата")}, {"NDS_PR", "22"}};
}

PrintTarget* const kTarget = reinterpret_cast<PrintTarget*>(0x1000);

TEST(PrintFormDocument, PrintsTheConfiguredNumberOfCopiesUnderOneTitle) {
  RecordingLibrary library;
  ASSERT_TRUE(PrintFormDocument(library, "/p/0401060.kym", OrderStore(), kPaymentOrderTitle, 2, false, kTarget));
  EXPECT_EQ(library.calls,
            (std::vector<std::string>{"OpenForm", "SetFormData", "PrintForm", "PrintForm", "CloseForm"}));
  EXPECT_EQ(library.openedPath, "/p/0401060.kym");
  ASSERT_EQ(library.prints.size(), 2u);
  for (const auto& print : library.prints) {
    EXPECT_EQ(print.form, 7);
    EXPECT_EQ(print.target, kTarget);
    EXPECT_EQ(U(print.title), "Платежное поручение № 15");
    EXPECT_EQ(print.reserved, 0);
  }
  EXPECT_EQ(library.dataForm, 7);
  EXPECT_EQ(library.closedForm, 7);
}

TEST(PrintFormDocument, HandsTheDataOverButPrintsNothingForNoCopies) {
  for (int copies : {0, -3}) {
    RecordingLibrary library;
    EXPECT_TRUE(
        PrintFormDocument(library, "/p/0401061.kym", OrderStore(), kPaymentRequestTitle, copies, false, kTarget));
    EXPECT_EQ(library.calls, (std::vector<std::string>{"OpenForm", "SetFormData", "CloseForm"})) << copies;
    EXPECT_EQ(library.names.size(), OrderStore().size());
  }
}

TEST(PrintFormDocument, HandsNamesAndValuesOverInMapOrder) {
  RecordingLibrary library;
  FieldMap store = OrderStore();
  store["NDS"] = "";  // empty values travel too
  PrintFormDocument(library, "/p/t.kym", store, kPaymentOrderTitle, 1, false, kTarget);
  EXPECT_EQ(library.names, (std::vector<std::string>{"NDOC", "NDS", "NDS_PR", "PLAT_INN", "VID_OPER"}));
  EXPECT_EQ(library.values, (std::vector<std::string>{"15", "", "22", "7701234567", "01"}));
}

TEST(PrintFormDocument, DoesNothingWithoutATemplatePath) {
  RecordingLibrary library;
  EXPECT_FALSE(PrintFormDocument(library, {}, OrderStore(), kPaymentOrderTitle, 4, false, kTarget));
  EXPECT_TRUE(library.calls.empty());
}

TEST(PrintFormDocument, StopsAndReportsFailureWhenTheTemplateCannotBeOpened) {
  RecordingLibrary library;
  library.handle = 0;
  EXPECT_FALSE(PrintFormDocument(library, "/p/0401060.kym", OrderStore(), kPaymentOrderTitle, 4, false, kTarget));
  EXPECT_EQ(library.calls, (std::vector<std::string>{"OpenForm"}));
}

TEST(PrintFormDocument, HandsThePaymentQrCodeOverOnlyForTheRequestWithTheSettingOn) {
  TemporaryFolder folder;
  ApplicationProfile profile(folder / "vyr_l.ini");
  const FieldMap request = {{"POLU_NAME", W("ООО «Лютик»")}, {"POLU_ACC", "40702810900000001234"},
                            {"BPOL_NAME", W("ПАО СБЕРБАНК")}, {"BPOL_BIC", "044525225"},
                            {"BPOL_ACC", "30101810400000000225"}, {"SUM_NUMB", "100-00"}};
  const std::string modules = PrintedPaymentQr(request);
  ASSERT_FALSE(modules.empty());
  struct Case {
    int setting;
    std::string_view title;
    bool handed;
  };
  for (const Case& c : {Case{0, kPaymentRequestTitle, false}, Case{1, kPaymentRequestTitle, true},
                        Case{1, kPaymentOrderTitle, false}}) {
    ASSERT_TRUE(profile.WriteInt(kCommonFormsSection, kPrintQrKey, c.setting));
    RecordingLibrary library;
    ASSERT_TRUE(
        PrintFormDocument(library, "/p/t.kym", request, c.title, 1, PaymentQrPrinted(profile), kTarget));
    const auto at = std::find(library.names.begin(), library.names.end(), kPrintedQrCode);
    EXPECT_EQ(at != library.names.end(), c.handed) << "setting " << c.setting << ", " << U(c.title);
    if (at != library.names.end()) EXPECT_EQ(library.values[static_cast<std::size_t>(at - library.names.begin())], modules);
    EXPECT_EQ(library.names.size(), request.size() + (c.handed ? 1 : 0)) << "the document's own fields as they are";
  }
  FieldMap withoutPayee = request;
  withoutPayee.erase("POLU_ACC");
  RecordingLibrary library;
  ASSERT_TRUE(PrintFormDocument(library, "/p/t.kym", withoutPayee, kPaymentRequestTitle, 1, PaymentQrPrinted(profile),
                                kTarget));
  EXPECT_EQ(std::find(library.names.begin(), library.names.end(), kPrintedQrCode), library.names.end())
      << "no code for a payee without an account";
}

TEST(PrintedDocumentTitle, IsTheFormTitleThenTheNumberSignAndTheNumber) {
  struct Case {
    std::string_view formTitle;
    FieldMap store;
    const char* title;
  };
  const Case cases[] = {
      {kPaymentOrderTitle, {{"NDOC", "315"}}, "Платежное поручение № 315"},
      {kPaymentRequestTitle, {{"NDOC", "48"}}, "Платежное требование № 48"},
      {kPaymentOrderTitle, {{"NDOC", " 7 "}}, "Платежное поручение № 7"},
      {kPaymentRequestTitle, {}, "Платежное требование"},
      {kPaymentOrderTitle, {{"NDOC", "  "}}, "Платежное поручение"},
  };
  for (const Case& c : cases) EXPECT_EQ(U(PrintedDocumentTitle(c.formTitle, c.store)), c.title);
}

TEST(ConfiguredCopies, ReadsNCopyesOfTheSharedSectionWithFourByDefault) {
  TemporaryFolder folder;
  ApplicationProfile profile(folder / "vyr_l.ini");
  EXPECT_EQ(ConfiguredCopies(profile), 4);
  profile.WriteInt(kCommonFormsSection, "nCopyes", 2);
  EXPECT_EQ(ConfiguredCopies(profile), 2);
  profile.WriteInt("0401060", "nCopyes", 9);  // the forms' own sections do not count
  EXPECT_EQ(ConfiguredCopies(profile), 2);
  profile.WriteInt(kCommonFormsSection, "nCopyes", 0);
  EXPECT_EQ(ConfiguredCopies(profile), 0);
}

TEST(PrintLayoutPath, IsTheFormIdWithTheTemplateExtensionInTheProgramFolder) {
  EXPECT_EQ(PrintLayoutPath("/opt/vyr", kPaymentOrderId), std::filesystem::path("/opt/vyr/0401060.kym"));
  EXPECT_EQ(PrintLayoutPath("/opt/vyr/", kPaymentRequestId), std::filesystem::path("/opt/vyr/0401061.kym"));
}

}  // namespace
