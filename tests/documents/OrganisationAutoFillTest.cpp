#include <gtest/gtest.h>

#include "core/FormIdentity.h"
#include "forms/AutoFill.h"
#include "store/Organisations.h"
#include "tests/common/TestText.h"
#include "tests/forms/FormLogicFixture.h"

namespace {

class OrganisationAutoFill : public FormLogicTest {
 protected:
  OrganisationAutoFill() : book_(folder_ / "organisations", profile_) {
    SetToday(15, 8, 2027);
    profile_.WriteString(kPaymentOrderId, "SetPltAuto", "1");
    profile_.WriteString(kPaymentOrderId, "SetBankAuto", "1");
    profile_.WriteString(kPaymentOrderId, "PltName", W("ООО \"Ромашка\""));
    profile_.WriteString(kPaymentOrderId, "PltInn", "7701000001");
    profile_.WriteString(kPaymentOrderId, "StartNo", "57");
    EXPECT_TRUE(book_.Load());
    profile_.SetOverlay(&book_);
  }
  int AddOrganisation(std::string_view name, std::string_view inn, std::string_view account) {
    Organisation organisation;
    organisation.name = W(name);
    organisation.inn = inn;
    organisation.accounts.push_back({std::string(account), "044525225", W("ПАО СБЕРБАНК"), "30101810400000000225"});
    std::string failure;
    EXPECT_TRUE(book_.Add(organisation, failure)) << U(failure);
    return organisation.id;
  }
  // A new order of that organisation, kept: its number is taken then.
  FieldMap NewOrderOf(int id) {
    EXPECT_TRUE(book_.SetCurrent(id));
    FieldMap values = NewDocumentValues(kPaymentOrderId, profile_);
    EXPECT_TRUE(TakeDocumentNumber(kPaymentOrderId, profile_, values.at("NDOC")));
    return values;
  }

  OrganisationBook book_;
};

TEST_F(OrganisationAutoFill, EachOrganisationNumbersItsOwnDocumentsAndFillsItsOwnPayerBlock) {
  const int second = AddOrganisation("ООО \"Лютик\"", "7702000002", "40702810000000000005");
  const int third = AddOrganisation("ИП Сидоров", "500100732259", "40802810000000000008");
  struct Case {
    int organisation;
    std::string_view number, inn, account;
  } cases[] = {
      {1, "57", "7701000001", ""},
      {second, "1", "7702000002", "40702810000000000005"},
      {second, "2", "7702000002", "40702810000000000005"},
      {1, "58", "7701000001", ""},
      {third, "1", "500100732259", "40802810000000000008"},
      {second, "3", "7702000002", "40702810000000000005"},
  };
  for (const Case& test : cases) {
    const FieldMap values = NewOrderOf(test.organisation);
    EXPECT_EQ(values.at("NDOC"), test.number) << test.organisation;
    EXPECT_EQ(values.at("PLAT_INN"), test.inn) << test.organisation;
    EXPECT_EQ(values.at("PLAT_ACC"), test.account) << test.organisation;
  }
  EXPECT_EQ(U(NewOrderOf(second).at("BPLT_NAME")), "ПАО СБЕРБАНК");
  // The counter of the settings file stays as it was before organisations.
  EXPECT_EQ(profile_.ReadFileInt(kPaymentOrderId, "StartNo", 0), 57);
}

TEST_F(OrganisationAutoFill, TheOrganisationsVatRateAndQueueFillItsNewDocuments) {
  const int second = AddOrganisation("ООО \"Лютик\"", "7702000002", "40702810000000000005");
  Organisation edited = *book_.Find(second);
  edited.vatRate = W("Без НДС");
  edited.queue = "5";
  std::string failure;
  ASSERT_TRUE(book_.Update(edited, failure));

  const FieldMap own = NewOrderOf(second);
  EXPECT_EQ(U(own.at("NDS_PR")), "Без НДС");
  EXPECT_EQ(own.at("OCHER"), "5");
  const FieldMap first = NewOrderOf(1);
  EXPECT_EQ(first.at("NDS_PR"), "22");
  EXPECT_EQ(first.at("OCHER"), "");
}

}  // namespace
