// A workstation that loses its server in the middle of a series of saves and finds it again:
// what it did meanwhile is queued in its folder and sent in order, once.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "office/OfficeWorkstation.h"
#include "tests/common/TempFolder.h"
#include "tests/office/OfficeServerTest.h"

namespace {

using OfficeWorkstationTest = OfficeServerTest;

constexpr std::time_t kMarch2026 = 1773500000;

TEST_F(OfficeWorkstationTest, SavesMadeWhileTheServerIsDownAreSentOnceWhenItIsBack) {
  InitOffice();
  TemporaryFolder folder;
  const std::string connection = cluster_->Connection(database_, "anna");
  auto workstation = std::make_unique<OfficeWorkstation>(connection, "ws-anna", folder.Path());
  std::string error;
  for (int i = 0; i < 5; ++i) {
    OfficeDocument document{NewOfficeId(), 0, PaymentOrder(kOurs)};
    ASSERT_EQ(workstation->Save(document, true, kMarch2026).outcome, OfficeSaveOutcome::Saved);
  }
  ASSERT_TRUE(workstation->ReserveNumbers(kOurs, std::string(kPaymentOrderId), 2026, &error)) << U(error);
  EXPECT_EQ(workstation->ReservedNumbersLeft(kOurs, std::string(kPaymentOrderId), 2026), kOfflineNumberBlock);
  // A document opened before the server went away, changed while it is away.
  OfficeDocument opened{NewOfficeId(), 0, PaymentOrder(kOurs)};
  ASSERT_EQ(workstation->Save(opened, true, kMarch2026).outcome, OfficeSaveOutcome::Saved);
  EXPECT_EQ(opened.content.fields["NDOC"], "26") << "after the five saved and the block of 20";

  ASSERT_TRUE(cluster_->Stop());
  std::set<std::string> offlineNumbers;
  OfficeSaveResult last;
  for (int i = 0; i < kOfflineNumberBlock + 2; ++i) {
    OfficeDocument document{NewOfficeId(), 0, PaymentOrder(kOurs)};
    last = workstation->Save(document, true, kMarch2026);
    ASSERT_EQ(last.outcome, OfficeSaveOutcome::Queued) << U(last.error);
    if (i < kOfflineNumberBlock) {
      EXPECT_EQ(last.notice.empty(), i + 1 < kOfflineNumberBlock) << i << U(last.notice);
      offlineNumbers.insert(last.number);
    } else {
      EXPECT_TRUE(last.number.empty()) << "past the block the server numbers it";
      EXPECT_NE(U(last.notice).find("исчерпан"), std::string::npos) << U(last.notice);
    }
  }
  EXPECT_FALSE(workstation->Online());
  EXPECT_NE(U(workstation->OfflineReason()).find("связи"), std::string::npos) << U(workstation->OfflineReason());
  EXPECT_EQ(offlineNumbers.size(), std::size_t(kOfflineNumberBlock));
  EXPECT_EQ(*offlineNumbers.begin(), "10") << "the block is 6..25 (as text, 10 sorts first)";
  opened.content.fields["SUM_NUMB"] = "777-00";
  ASSERT_EQ(workstation->Save(opened, true, kMarch2026).outcome, OfficeSaveOutcome::Queued);
  opened.content.fields["SUM_NUMB"] = "778-00";
  ASSERT_EQ(workstation->Save(opened, true, kMarch2026).outcome, OfficeSaveOutcome::Queued);
  ASSERT_TRUE(workstation->RecordAction(JournalAction::Printed, opened.id, opened.content, kMarch2026, &error))
      << U(error);
  const std::size_t queued = kOfflineNumberBlock + 2 + 3;
  EXPECT_EQ(workstation->Pending(), queued);

  // The program killed while offline: a new one finds the queue in the folder.
  workstation = std::make_unique<OfficeWorkstation>(connection, "ws-anna", folder.Path());
  EXPECT_EQ(workstation->Pending(), queued);
  const std::string queueCopy = ReadBytes(folder / "office-queue.log");
  ASSERT_TRUE(cluster_->Start()) << cluster_->ReadLog();
  const OfficeQueueSending sending = workstation->SendQueued();
  EXPECT_EQ(sending.sent, queued);
  EXPECT_EQ(sending.left, 0u);
  EXPECT_EQ(sending.conflicts, 0u);
  EXPECT_TRUE(sending.messages.empty());
  EXPECT_EQ(workstation->Pending(), 0u);
  EXPECT_TRUE(workstation->Online());

  // As if the program had been killed before it marked the queue sent: sent again, taken once.
  WriteBytes(folder / "office-queue.log", queueCopy);
  EXPECT_EQ(workstation->SendQueued().sent, queued);

  auto journal = Connect("anna");
  const auto rows = journal->Documents(0, 0, &error);
  ASSERT_EQ(rows.size(), 6u + kOfflineNumberBlock + 2) << U(error);
  std::set<int> numbers;
  for (const OfficeJournalRow& row : rows) {
    numbers.insert(std::stoi(row.document.number));
    if (row.id == opened.id) {
      EXPECT_EQ(row.document.sumKopecks, 77800) << "the later of the two offline saves";
      EXPECT_EQ(row.version, 3);
      EXPECT_EQ(row.document.lastAction, JournalAction::Printed);
    }
  }
  EXPECT_EQ(numbers.size(), rows.size()) << "no number twice";
  EXPECT_EQ(*numbers.rbegin(), 28) << "the two past the block numbered by the server after the block";
  PgResult actions = journal->Connection().Exec("SELECT count(*) FROM vyr.actions");
  EXPECT_EQ(actions.Value(0, 0), std::to_string(6 + queued));
}

TEST_F(OfficeWorkstationTest, AQueuedSaveOfADocumentChangedMeanwhileBecomesANewDocument) {
  InitOffice();
  TemporaryFolder folder;
  OfficeWorkstation anna(cluster_->Connection(database_, "anna"), "ws-anna", folder.Path());
  OfficeDocument document{NewOfficeId(), 0, PaymentOrder(kOurs)};
  ASSERT_EQ(anna.Save(document, true, kMarch2026).outcome, OfficeSaveOutcome::Saved);
  ASSERT_TRUE(cluster_->Stop());
  document.content.fields["SUM_NUMB"] = "1-00";
  ASSERT_EQ(anna.Save(document, true, kMarch2026).outcome, OfficeSaveOutcome::Queued);
  ASSERT_TRUE(cluster_->Start());
  auto boris = Connect("boris");
  std::string error;
  std::optional<OfficeDocument> atBoris = boris->Load(document.id, &error);
  ASSERT_TRUE(atBoris) << U(error);
  atBoris->content.fields["SUM_NUMB"] = "2-00";
  ASSERT_EQ(boris->Save(*atBoris, true, kMarch2026, NewOfficeId()).outcome, OfficeSaveOutcome::Saved);

  const OfficeQueueSending sending = anna.SendQueued();
  EXPECT_EQ(sending.sent, 1u);
  EXPECT_EQ(sending.conflicts, 1u);
  ASSERT_EQ(sending.messages.size(), 1u);
  EXPECT_NE(U(sending.messages[0]).find("boris"), std::string::npos) << U(sending.messages[0]);
  const auto rows = boris->Documents(0, 0, &error);
  ASSERT_EQ(rows.size(), 2u);
  std::set<std::int64_t> sums{rows[0].document.sumKopecks, rows[1].document.sumKopecks};
  EXPECT_EQ(sums, (std::set<std::int64_t>{100, 200})) << "neither change lost";
}

}  // namespace
