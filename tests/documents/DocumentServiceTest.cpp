#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/FormIdentity.h"
#include "documents/BookkeepingNotices.h"
#include "documents/DirectJournalRecorder.h"
#include "documents/DocumentService.h"
#include "documents/DocumentSource.h"
#include "documents/JournalRecorder.h"
#include "forms/CounterpartyBook.h"
#include "forms/RequisiteCollection.h"
#include "store/DocumentFile.h"
#include "store/HistoryStore.h"
#include "store/TemplateGallery.h"
#include "tests/common/CurrentDocuments.h"
#include "tests/common/TestText.h"
#include "tests/forms/FormLogicFixture.h"

namespace fs = std::filesystem;

namespace {

// What happened, in order: the steps of the document and of the journal, and the notices.
using Steps = std::vector<std::string>;

class FakeJournal : public JournalRecorder {
 public:
  explicit FakeJournal(Steps& steps) : steps_(steps) {}
  bool Record(const JournalEvent& event, std::string* error) override {
    steps_.push_back("journal");
    if (!failWith.empty()) {
      if (error) *error = failWith;
      return false;
    }
    events.push_back(event);
    return true;
  }
  void RecordFolder(const fs::path& folder) override { folders.push_back(folder); }

  std::vector<JournalEvent> events;
  std::vector<fs::path> folders;
  std::string failWith;

 private:
  Steps& steps_;
};

class FakeNotices : public BookkeepingNotices {
 public:
  explicit FakeNotices(Steps& steps) : steps_(steps) {}
  void HistoryCopyFailed(const std::string& reason) override { Tell("history failed", reason); }
  void CounterpartiesFailed(const std::string& reason) override { Tell("counterparties failed", reason); }
  void CounterpartiesOffered() override { steps_.push_back("counterparties offered"); }
  void JournalFailed(const std::string& reason) override { Tell("journal failed", reason); }

  std::vector<std::string> reasons;

 private:
  void Tell(const char* what, const std::string& reason) {
    steps_.push_back(what);
    reasons.push_back(reason);
  }
  Steps& steps_;
};

// A payment order held in memory; like the form view, it completes a field when it gives
// its requisites, so a copy taken before them would miss it.
class OrderInMemory : public DocumentSource {
 public:
  OrderInMemory(FieldMap fields, Steps& steps, ApplicationProfile& profile)
      : fields_(std::move(fields)), steps_(steps), profile_(profile) {}
  std::string FormId() const override { return std::string(kPaymentOrderId); }
  std::string FormTitle() const override { return std::string(kPaymentOrderTitle); }
  RequisiteRecords CollectRequisites() override {
    steps_.push_back("requisites");
    RequisiteRecords records = CollectRequisitesOfForm(kPaymentOrderId, fields_, profile_);
    fields_["N_KPP_POL"] = "0";  // what the payment order's tax fields complete
    return records;
  }
  FieldMap Fields() override { return fields_; }

 private:
  FieldMap fields_;
  Steps& steps_;
  ApplicationProfile& profile_;
};

class DocumentServiceTest : public FormLogicTest {
 protected:
  DocumentServiceTest() {
    book_.Load(folder_ / "groups");
    service_.SetCounterpartyBook([this] { return &book_; });
  }

  FieldMap Order(const char* number = "15") {
    FieldMap fields = CorrectOrder("15.08.2003");
    fields["NDOC"] = number;
    return fields;
  }
  fs::path CopyOf(const FieldMap& fields) const {
    return HistoryCopyPath(history_, kPaymentOrderTitle, kPaymentOrderId, fields, CurrentTime());
  }
  bool Printed() {
    steps_.push_back("print");
    return printable_;
  }

  Steps steps_;
  FakeJournal journal_{steps_};
  FakeNotices notices_{steps_};
  const fs::path history_ = folder_ / "program" / "hist";
  DocumentService service_{{history_, folder_ / "program" / "gallery", folder_ / "program"}, journal_, &notices_};
  CounterpartyBook book_;
  bool printable_ = true;
};

TEST_F(DocumentServiceTest, ASaveStoresThePartiesThenTheHistoryCopyAndTheFileThenOneJournalEntry) {
  fs::create_directories(folder_ / "program");
  OrderInMemory order(Order(), steps_, profile_);
  const fs::path file = folder_ / "order.kyd";
  std::string error;
  ASSERT_TRUE(service_.Save(order, file, &error, [&] {
    steps_.push_back("written");
    EXPECT_TRUE(fs::is_regular_file(file)) << "the file is there before the caller hears of it";
  })) << U(error);

  EXPECT_EQ(steps_, (Steps{"requisites", "counterparties offered", "written", "journal"}));
  // The copy lands in the history folder's day folder and holds what the file holds, the
  // field the requisites completed included.
  const fs::path copy = CopyOf(order.Fields());
  ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
  EXPECT_EQ(copy.parent_path().parent_path(), history_);
  const auto kept = LoadDocumentFile(copy, nullptr), saved = LoadDocumentFile(file, nullptr);
  ASSERT_TRUE(kept && saved);
  EXPECT_EQ(kept->fields, saved->fields);
  EXPECT_EQ(FieldValue(saved->fields, "N_KPP_POL"), "0");

  ASSERT_EQ(journal_.events.size(), 1u);
  EXPECT_EQ(journal_.events[0].action, JournalAction::Saved);
  EXPECT_EQ(journal_.events[0].document, file);
  EXPECT_EQ(journal_.events[0].historyCopy, copy);
  EXPECT_EQ(journal_.events[0].content.formId, kPaymentOrderId);
  EXPECT_EQ(journal_.events[0].content.fields, saved->fields);

  const auto payers = book_.Search(kPaymentOrderId, Party::Payer, "");
  const auto recipients = book_.Search(kPaymentOrderId, Party::Recipient, "");
  ASSERT_EQ(payers.size(), 1u);
  ASSERT_EQ(recipients.size(), 1u);
  EXPECT_EQ(payers[0].inn, FieldValue(saved->fields, "PLAT_INN"));
  EXPECT_EQ(recipients[0].account, FieldValue(saved->fields, "POLU_ACC"));
}

TEST_F(DocumentServiceTest, AHistoryCopyThatFailsIsToldAndTheSaveGoesOnWithoutIt) {
  fs::create_directories(history_.parent_path());
  { std::ofstream(history_) << "not a folder"; }
  OrderInMemory order(Order(), steps_, profile_);
  const fs::path file = folder_ / "order.kyd";
  std::string error;
  ASSERT_TRUE(service_.Save(order, file, &error)) << U(error);

  EXPECT_EQ(steps_, (Steps{"requisites", "counterparties offered", "history failed", "journal"}));
  ASSERT_EQ(notices_.reasons.size(), 1u);
  EXPECT_FALSE(notices_.reasons[0].empty());
  EXPECT_TRUE(LoadDocumentFile(file, nullptr).has_value());
  ASSERT_EQ(journal_.events.size(), 1u);
  EXPECT_EQ(journal_.events[0].document, file);
  EXPECT_TRUE(journal_.events[0].historyCopy.empty());
}

TEST_F(DocumentServiceTest, AFileThatCannotBeWrittenFailsTheSaveAndIsNotRecorded) {
  OrderInMemory order(Order(), steps_, profile_);
  bool told = false;
  std::string error;
  EXPECT_FALSE(service_.Save(order, folder_ / "gone" / "order.kyd", &error, [&] { told = true; }));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(told);
  EXPECT_TRUE(journal_.events.empty());
  EXPECT_TRUE(fs::is_regular_file(CopyOf(order.Fields()))) << "the history copy comes before the file";
}

TEST_F(DocumentServiceTest, AnApprovalThatChangesTheFieldsIsWhatTheCopyTheFileAndTheJournalHold) {
  fs::create_directories(folder_ / "program");
  OrderInMemory order(Order("57"), steps_, profile_);
  const fs::path file = folder_ / "order.kyd";
  std::string error;
  ASSERT_TRUE(service_.Save(order, file, &error, {}, [&](FieldMap& fields, std::string*) {
    steps_.push_back("approved");
    EXPECT_EQ(FieldValue(fields, "N_KPP_POL"), "0") << "the requisites completed the fields first";
    fields["NDOC"] = "1";
    return true;
  })) << U(error);
  EXPECT_EQ(steps_, (Steps{"requisites", "counterparties offered", "approved", "journal"}));
  const auto saved = LoadDocumentFile(file, nullptr);
  ASSERT_TRUE(saved);
  EXPECT_EQ(FieldValue(saved->fields, "NDOC"), "1");
  ASSERT_EQ(journal_.events.size(), 1u);
  EXPECT_EQ(FieldValue(journal_.events[0].content.fields, "NDOC"), "1");
  FieldMap copied = order.Fields();
  copied["NDOC"] = "1";
  EXPECT_TRUE(fs::is_regular_file(CopyOf(copied))) << "the history copy holds the approved number";
}

TEST_F(DocumentServiceTest, AnApprovalThatStopsTheSaveLeavesNoCopyNoFileAndNoEntry) {
  fs::create_directories(folder_ / "program");
  OrderInMemory order(Order(), steps_, profile_);
  const fs::path file = folder_ / "order.kyd";
  bool told = false;
  std::string error;
  EXPECT_FALSE(service_.Save(order, file, &error, [&] { told = true; }, [](FieldMap&, std::string* why) {
    *why = "refused";
    return false;
  }));
  EXPECT_EQ(error, "refused");
  EXPECT_FALSE(told);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(CopyOf(order.Fields())));
  EXPECT_TRUE(journal_.events.empty());
}

TEST_F(DocumentServiceTest, APrintLeavesItsCopyAndEntryOnlyOnceItPrinted) {
  struct Case {
    const char* what;
    bool printable;
    fs::path document;
    Steps steps;
    std::size_t entries;
  };
  const fs::path saved = folder_ / "order.kyd";
  const Case cases[] = {
      {"printed, a saved document", true, saved, {"requisites", "counterparties offered", "print", "journal"}, 1},
      // A document never saved is known to the journal by its history copy.
      {"printed, never saved", true, {}, {"requisites", "counterparties offered", "print", "journal"}, 1},
      // The requisites are kept before the printer is chosen, whatever comes of it.
      {"not printed", false, saved, {"requisites", "counterparties offered", "print"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    steps_.clear();
    journal_.events.clear();
    fs::remove_all(history_);
    printable_ = c.printable;
    OrderInMemory order(Order(), steps_, profile_);
    EXPECT_EQ(service_.Print(order, c.document, [this] { return Printed(); }), c.printable);
    EXPECT_EQ(steps_, c.steps);
    const fs::path copy = CopyOf(order.Fields());
    EXPECT_EQ(fs::is_regular_file(copy), c.printable) << copy;
    ASSERT_EQ(journal_.events.size(), c.entries);
    if (c.entries) {
      EXPECT_EQ(journal_.events[0].action, JournalAction::Printed);
      EXPECT_EQ(journal_.events[0].document, c.document);
      EXPECT_EQ(journal_.events[0].historyCopy, copy);
    }
  }
}

TEST_F(DocumentServiceTest, ANeverSavedDocumentWhoseCopyFailedIsNotRecordedAtAll) {
  fs::create_directories(history_.parent_path());
  { std::ofstream(history_) << "not a folder"; }
  OrderInMemory order(Order(), steps_, profile_);
  EXPECT_TRUE(service_.Print(order, {}, [this] { return Printed(); }));
  EXPECT_EQ(steps_, (Steps{"requisites", "counterparties offered", "print", "history failed"}));
  EXPECT_TRUE(journal_.events.empty());
}

TEST_F(DocumentServiceTest, PrintedFilesEachLeaveTheirCopyInTheHistoryFolderAndAnEntry) {
  const std::vector<DocumentToPrint> documents = {{folder_ / "a.kyd", {std::string(kPaymentOrderId), Order("201"), {}}},
                                                  {folder_ / "b.kyd", {std::string(kPaymentOrderId), Order("202"), {}}}};
  ASSERT_TRUE(service_.PrintFiles(documents, [this] { return Printed(); }));
  EXPECT_EQ(steps_, (Steps{"print", "journal", "journal"}));
  ASSERT_EQ(journal_.events.size(), 2u);
  for (std::size_t i = 0; i < documents.size(); ++i) {
    SCOPED_TRACE(documents[i].file.string());
    const fs::path copy = CopyOf(documents[i].content.fields);
    EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
    EXPECT_EQ(journal_.events[i].action, JournalAction::Printed);
    EXPECT_EQ(journal_.events[i].document, documents[i].file);
    EXPECT_EQ(journal_.events[i].historyCopy, copy);
  }

  steps_.clear();
  printable_ = false;
  EXPECT_FALSE(service_.PrintFiles(documents, [this] { return Printed(); }));
  EXPECT_EQ(steps_, (Steps{"print"})) << "nothing is recorded of a print that did not happen";
}

TEST_F(DocumentServiceTest, AJournalThatRefusesIsToldAndTheSaveStands) {
  journal_.failWith = W("журнал занят");
  OrderInMemory order(Order(), steps_, profile_);
  std::string error;
  EXPECT_TRUE(service_.Save(order, folder_ / "order.kyd", &error));
  EXPECT_EQ(steps_.back(), "journal failed");
  ASSERT_EQ(notices_.reasons.size(), 1u);
  EXPECT_EQ(notices_.reasons[0], W("журнал занят"));
}

TEST_F(DocumentServiceTest, ExchangedFilesAreRecordedByTheirFullPathUntilTheJournalRefuses) {
  const fs::path before = fs::current_path();
  fs::current_path(folder_.Path());
  ASSERT_TRUE(SaveDocumentFile("a.kyd", kPaymentOrderId, Order("1"), nullptr));
  ASSERT_TRUE(SaveDocumentFile("c.kyd", kPaymentOrderId, Order("3"), nullptr));
  const std::vector<fs::path> files = {"a.kyd", "missing.kyd", "c.kyd"};
  std::string error;
  EXPECT_TRUE(service_.RecordFiles(JournalAction::Imported, files, &error));
  ASSERT_EQ(journal_.events.size(), 2u) << "the file that cannot be read is left out";
  EXPECT_EQ(journal_.events[0].document, folder_ / "a.kyd");
  EXPECT_EQ(journal_.events[1].document, folder_ / "c.kyd");
  EXPECT_EQ(journal_.events[1].action, JournalAction::Imported);
  EXPECT_EQ(FieldValue(journal_.events[1].content.fields, "NDOC"), "3");

  steps_.clear();
  journal_.failWith = W("журнал занят");
  EXPECT_FALSE(service_.RecordFiles(JournalAction::Exported, files, &error));
  EXPECT_EQ(error, W("журнал занят"));
  EXPECT_EQ(steps_, (Steps{"journal"})) << "the first refusal ends the run";
  fs::current_path(before);
}

TEST_F(DocumentServiceTest, ATemplateIsKeptInTheGalleryFolderMadeWhenMissing) {
  TemplateGallery gallery;
  gallery.Load(folder_ / "shipped", folder_ / "program" / "gallery");
  std::string failure;
  ASSERT_TRUE(service_.SaveAsTemplate(gallery, W("Аренда"), W("Офис"), kPaymentOrderId, Order(), failure)) << U(failure);
  gallery.Load(folder_ / "shipped", folder_ / "program" / "gallery");
  ASSERT_EQ(gallery.Templates().size(), 1u);
  EXPECT_EQ(gallery.Templates()[0].name, W("Офис"));

  { std::ofstream(folder_ / "blocked") << "not a folder"; }
  DocumentService blocked({history_, folder_ / "blocked" / "gallery", {}}, journal_);
  EXPECT_FALSE(blocked.SaveAsTemplate(gallery, W("Аренда"), W("Склад"), kPaymentOrderId, Order(), failure));
  EXPECT_EQ(failure.rfind(W("Папка шаблонов недоступна: "), 0), 0u) << U(failure);
}

// The journal of a command-line run: opened on the first record, in a folder of its own.
TEST_F(DocumentServiceTest, TheCommandsJournalRecordsStraightIntoTheIndex) {
  DirectJournalRecorder direct(folder_ / "journal");
  DocumentService service({history_, {}, {}}, direct);
  ASSERT_TRUE(SaveDocumentFile(folder_ / "a.kyd", kPaymentOrderId, Order("7"), nullptr));
  std::string error;
  ASSERT_TRUE(service.RecordFiles(JournalAction::Exported, std::vector<fs::path>{folder_ / "a.kyd"}, &error)) << U(error);
  service.Opened(folder_ / "a.kyd");
  auto index = Journal::Open(folder_ / "journal", &error);
  ASSERT_NE(index, nullptr) << U(error);
  const auto actions = index->Actions();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].action, JournalAction::Exported);
  EXPECT_EQ(actions[0].document, folder_ / "a.kyd");
  EXPECT_EQ(index->Folders(), std::vector<fs::path>{folder_.Path()});

  DirectJournalRecorder nowhere(folder_ / "a.kyd" / "journal");  // under a file: no index at all
  EXPECT_FALSE(nowhere.Record({JournalAction::Saved, 1, folder_ / "a.kyd", {}, {}}, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
