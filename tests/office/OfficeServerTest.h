#pragma once
// The office tests' server: one PostgreSQL cluster per test program, a database of its own per
// test with the schema as `vyr --office-init` makes it, the logins chief (administrator), anna and
// boris (accountants of our organisation) and vera (viewer), and our organisation and another.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/FormIdentity.h"
#include "office/OfficeJournal.h"
#include "office/OfficeSchema.h"
#include "office/PgConnection.h"
#include "tests/common/PostgresCluster.h"
#include "tests/common/TestText.h"

inline const OfficeOrganisation kOurs{"7707083893", "770701001"};
inline const OfficeOrganisation kOther{"5001012345", "500101001"};

inline DocumentContent PaymentOrder(const OfficeOrganisation& payer, std::string number = {}) {
  DocumentContent content;
  content.formId = std::string(kPaymentOrderId);
  content.fields = {{"NDOC", number},
                    {"DOC_DATE", "15.03.2026"},
                    {"PLAT_INN", payer.inn},
                    {"PLAT_KPP", payer.kpp},
                    {"PLAT_NAME", W("ООО «Ромашка»")},
                    {"PLAT_ACC", "40702810400000004583"},
                    {"POLU_NAME", W("АО «Поставщик»")},
                    {"POLU_INN", "7702070139"},
                    {"POLU_ACC", "40702810900000000001"},
                    {"SUM_NUMB", "1500-50"},
                    {"NDS", W("Оплата по счёту № 12\r\nВ том числе НДС 22 %")}};
  return content;
}

class OfficeServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PostgresCluster::Missing().empty()) return;
    cluster_ = new PostgresCluster();
  }
  static void TearDownTestSuite() {
    delete cluster_;
    cluster_ = nullptr;
  }

  void SetUp() override {
    if (const std::string missing = PostgresCluster::Missing(); !missing.empty()) GTEST_SKIP() << missing;
    ASSERT_NE(cluster_, nullptr);
    database_ = "office" + std::to_string(++databases_);
    ASSERT_EQ(cluster_->Psql("postgres", "CREATE DATABASE " + database_), 0) << cluster_->ReadLog();
  }

  // The schema and the roles as `vyr --office-init` makes them, the logins of the tests and the
  // two organisations: anna and boris keep ours, the viewer sees all.
  void InitOffice() {
    std::string error;
    auto owner = PgConnection::Open(cluster_->Connection(database_), &error);
    ASSERT_TRUE(owner) << error;
    const OfficeInitResult init = InitOfficeDatabase(*owner);
    ASSERT_TRUE(init.ok) << U(init.message);
    if (!loginsMade_) {
      ASSERT_EQ(cluster_->Psql("postgres",
                               "CREATE ROLE chief LOGIN IN ROLE vyr_administrator;"
                               "CREATE ROLE anna LOGIN IN ROLE vyr_accountant;"
                               "CREATE ROLE boris LOGIN IN ROLE vyr_accountant;"
                               "CREATE ROLE vera LOGIN IN ROLE vyr_viewer;"),
                0);
      loginsMade_ = true;
    }
    auto chief = Connect("chief");
    ASSERT_TRUE(chief);
    ASSERT_TRUE(chief->AddOrganisation(kOurs, W("ООО «Ромашка»"), &error)) << U(error);
    ASSERT_TRUE(chief->AddOrganisation(kOther, W("ООО «Лютик»"), &error)) << U(error);
    ASSERT_TRUE(chief->GrantOrganisation("anna", kOurs, &error)) << U(error);
    ASSERT_TRUE(chief->GrantOrganisation("boris", kOurs, &error)) << U(error);
  }

  std::unique_ptr<OfficeJournal> Connect(const std::string& user, const std::string& workstation = "ws-1") {
    std::string error;
    auto journal = OfficeJournal::Connect(cluster_->Connection(database_, user), workstation, &error);
    EXPECT_TRUE(journal) << U(error);
    return journal;
  }

  static inline PostgresCluster* cluster_ = nullptr;
  static inline int databases_ = 0;
  static inline bool loginsMade_ = false;
  std::string database_;
};

