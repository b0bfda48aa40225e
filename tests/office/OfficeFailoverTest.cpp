// High availability as libpq gives it: a primary with a streaming standby, the program on a
// multi-host connection string. The primary stops, the standby is promoted, and the
// workstation goes on, sending what it queued meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "office/OfficeWorkstation.h"
#include "tests/common/TempFolder.h"
#include "tests/office/OfficeServerTest.h"

namespace {

std::string DocumentCount(const PostgresCluster& cluster) {
  std::string error;
  auto connection = PgConnection::Open(cluster.Connection("office"), &error);
  if (!connection) return "?";
  return connection->Exec("SELECT count(*) FROM vyr.documents").Value(0, 0);
}

TEST(OfficeFailover, AfterThePrimaryStopsTheWorkstationGoesOnWithThePromotedStandby) {
  if (const std::string missing = PostgresCluster::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  PostgresCluster primary({}, 5432);
  ASSERT_EQ(primary.Psql("postgres", "CREATE DATABASE office"), 0);
  std::string error;
  {
    auto owner = PgConnection::Open(primary.Connection("office"), &error);
    ASSERT_TRUE(owner) << error;
    ASSERT_TRUE(InitOfficeDatabase(*owner).ok);
    ASSERT_EQ(primary.Psql("postgres", "CREATE ROLE anna LOGIN IN ROLE vyr_accountant"), 0);
    auto chief = OfficeJournal::Connect(primary.Connection("office"), "admin", &error);
    ASSERT_TRUE(chief) << U(error);
    ASSERT_TRUE(chief->AddOrganisation(kOurs, W("ООО «Ромашка»"), &error));
    ASSERT_TRUE(chief->GrantOrganisation("anna", kOurs, &error));
  }
  PostgresCluster standby(PostgresCluster::StandbyOf{primary}, 5433);
  const std::string both = "host=" + primary.Folder().string() + "," + standby.Folder().string() +
                           " port=5432,5433 dbname=office user=anna target_session_attrs=read-write";
  TemporaryFolder folder;
  OfficeWorkstation workstation(both, "ws-anna", folder.Path());
  for (int i = 0; i < 3; ++i) {
    OfficeDocument document{NewOfficeId(), 0, PaymentOrder(kOurs)};
    ASSERT_EQ(workstation.Save(document, true, 1773500000).outcome, OfficeSaveOutcome::Saved) << i;
  }
  // What the primary answered has reached the standby before the primary goes.
  for (int wait = 0; wait < 200 && DocumentCount(standby) != "3"; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(DocumentCount(standby), "3");

  ASSERT_TRUE(primary.Stop());
  for (int i = 0; i < 2; ++i) {
    OfficeDocument document{NewOfficeId(), 0, PaymentOrder(kOurs)};
    const OfficeSaveResult queued = workstation.Save(document, true, 1773500000);
    EXPECT_EQ(queued.outcome, OfficeSaveOutcome::Queued) << "the standby only reads";
    EXPECT_FALSE(queued.notice.empty()) << "no block reserved: the server numbers them later";
  }
  EXPECT_EQ(workstation.Pending(), 2u);
  ASSERT_TRUE(standby.Promote()) << standby.ReadLog();

  OfficeDocument after{NewOfficeId(), 0, PaymentOrder(kOurs)};
  const OfficeSaveResult saved = workstation.Save(after, true, 1773500000);
  ASSERT_EQ(saved.outcome, OfficeSaveOutcome::Saved) << U(saved.error);
  EXPECT_EQ(saved.number, "6") << "after the queue, sent first";
  EXPECT_EQ(workstation.Pending(), 0u);
  const auto rows = workstation.Journal()->Documents(0, 0, &error);
  std::set<std::string> numbers;
  for (const OfficeJournalRow& row : rows) numbers.insert(row.document.number);
  EXPECT_EQ(numbers, (std::set<std::string>{"1", "2", "3", "4", "5", "6"}));
}

}  // namespace
