#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "core/FormIdentity.h"
#include "forms/PaymentFieldTables.h"
#include "gui/CommandTable.h"
#include "gui/MainWindow.h"
#include "gui/MainWindowCommands.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "gui/counterparties/CounterpartyPane.h"
#include "gui/gallery/TemplatePane.h"
#include "gui/journal/DocumentJournal.h"
#include "gui/journal/JournalPane.h"
#include "gui/journal/JournalTableModel.h"
#include "gui/organisations/OrganisationDialogs.h"
#include "gui/statement/StatementView.h"
#include "journal/Journal.h"
#include "qt/QtText.h"
#include "store/DocumentFile.h"
#include "store/Organisations.h"
#include "tests/common/FixedClock.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/TestText.h"
#include "tests/common/WaitFor.h"
#include "tests/gui/AppTestFolders.h"
#include "vocab/BankDirectory.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOldInn = "7701000001";

// The window on a profile of the program before organisations: one set of own requisites
// filled into new documents, the counters at 57 and 12.
class OrganisationsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplicationProfile& profile = folders_.profile;
    for (auto [key, value] : {std::pair{"SetPltAuto", "1"}, {"SetBankAuto", "1"}, {"PltInn", kOldInn},
                              {"PltKpp", "770101001"}, {"PltAcc", "40702810900000000001"}, {"BankBik", "044525225"},
                              {"StartNo", "57"}})
      profile.WriteString(kPaymentOrderId, key, value);
    profile.WriteString(kPaymentOrderId, "PltName", W("ООО \"Ромашка\""));
    profile.WriteString(kPaymentRequestId, "SetPoluAuto", "1");
    profile.WriteString(kPaymentRequestId, "PoluInn", kOldInn);
    profile.WriteString(kPaymentRequestId, "PoluName", W("ООО \"Ромашка\""));
    profile.WriteString(kPaymentRequestId, "StartNo", "12");

    frame_ = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                          folders_.ReadSingleTaxPaymentRules());
    frame_->Document().SetFileChooser([this](QWidget*, bool) { return FromFilePath(NextFile()); });
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    ASSERT_TRUE(WaitFor([this] { return !frame_->JournalOfDocuments().Rebuilding() && !Index().NeedsRebuild(); }));
    ASSERT_TRUE(frame_->ActivateFormById(kPaymentOrderId));
  }
  void TearDown() override { frame_->Document().SetModifiedFlag(false); }

  Journal& Index() { return *frame_->JournalOfDocuments().Index(); }
  fs::path NextFile() { return folders_.folder / ("doc" + std::to_string(++saved_) + ".kyd"); }
  FieldMap Shown() {
    FieldMap fields;
    frame_->GetActiveForm()->UpdateFields(true);  // what the controls show
    frame_->GetActiveForm()->GetFieldMap(fields);
    return fields;
  }
  void Activate() {
    if (!frame_->isActiveWindow()) {
      frame_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    }
  }
  // Ctrl+N, then Ctrl+S: a new payment order of the current organisation, saved.
  FieldMap NewOrderSaved() {
    Activate();
    QTest::keyClick(frame_->GetActiveForm(), Qt::Key_N, Qt::ControlModifier);
    const FieldMap shown = Shown();
    frame_->Document().DoFileSave();
    return shown;
  }
  // Ctrl+Shift+O, the INN typed into the switcher, Enter.
  void SwitchByKeyboard(const char* typed) {
    Activate();
    OnNextModal<OrganisationSwitcher>([typed](OrganisationSwitcher* switcher) {
      QLineEdit* search = switcher->findChild<QLineEdit*>(QStringLiteral("OrganisationSearch"));
      QTest::keyClicks(search, QString::fromUtf8(typed));
      QTest::keyClick(search, Qt::Key_Return);
    });
    QTest::keyClick(frame_->GetActiveForm(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  }
  // «Настройка → Организации...», each organisation given added through the editor.
  void AddThroughTheDialog(const std::vector<Organisation>& added) {
    OnNextModal<OrganisationsDialog>([added](OrganisationsDialog* dialog) {
      for (const Organisation& organisation : added) {
        dialog->SetEditorRun([organisation](const Organisation&, QWidget*) { return std::optional(organisation); });
        dialog->AddOrganisation();
      }
      dialog->accept();
    });
    frame_->Commands().Action(kOrganisationsCommand)->trigger();
  }
  static Organisation Firm(const char* name, const char* inn, const char* account) {
    Organisation organisation;
    organisation.name = W(name);
    organisation.inn = inn;
    organisation.accounts.push_back({account, "044525225", W("ПАО СБЕРБАНК г. Москва"), "30101810400000000225"});
    return organisation;
  }
  QComboBox& Combo() { return *frame_->OrganisationChoice(); }
  int JournalRows() {
    frame_->JournalList()->Refresh();
    return frame_->JournalList()->Model()->rowCount();
  }

  // Numbers are per year: a run across a New Year's midnight must not start them again.
  FixedClock clock_{15, 8, 2027};
  AppTestFolders folders_;
  std::unique_ptr<MainWindow> frame_;
  int saved_ = 0;
};

TEST_F(OrganisationsWindowTest, AnOldProfileOpensAsOneOrganisationWithAllItsDocuments) {
  ASSERT_EQ(Combo().count(), 1);
  EXPECT_EQ(Combo().currentText(), QStringLiteral("ООО \"Ромашка\", ИНН 7701000001"));
  EXPECT_TRUE(frame_->windowTitle().contains(QStringLiteral("ООО \"Ромашка\", ИНН 7701000001")));

  // Documents kept before: one of the organisation, one with a payer typed by hand.
  for (auto [name, inn] : {std::pair{"old1.kyd", kOldInn}, {"old2.kyd", "7709999999"}}) {
    FieldMap fields = EmptyFieldValues(FieldsOfForm(kPaymentOrderId));
    fields["PLAT_INN"] = inn;
    fields["NDOC"] = "5";
    const fs::path file = folders_.folder / name;
    ASSERT_TRUE(SaveDocumentFile(file, kPaymentOrderId, fields, nullptr));
    ASSERT_TRUE(Index().Record({JournalAction::Saved, 1, file, {}, {std::string(kPaymentOrderId), fields}}, nullptr));
  }
  const FieldMap order = NewOrderSaved();
  EXPECT_EQ(order.at("NDOC"), "57") << "the numbering goes on";
  EXPECT_EQ(order.at("PLAT_INN"), kOldInn);
  EXPECT_EQ(order.at("PLAT_ACC"), "40702810900000000001");

  frame_->Commands().Action(kJournalPaneCommand)->trigger();
  ASSERT_TRUE(frame_->JournalBar()->isVisible());
  EXPECT_EQ(frame_->JournalList()->OrganisationFilter()->currentIndex(), 0) << "«Все организации» with one";
  EXPECT_EQ(JournalRows(), 3);
}

TEST_F(OrganisationsWindowTest, ThreeOrganisationsEachWithItsOwnPayerBlockNumbersAndJournal) {
  AddThroughTheDialog({Firm("ООО \"Лютик\"", "7702000002", "40702810000000000005"),
                       Firm("ИП Сидоров", "500100732259", "40802810000000000008")});
  ASSERT_EQ(Combo().count(), 3);

  struct Step {
    const char* typed;  // into the switcher
    const char* inn;
    const char* account;
    const char* number;
  } steps[] = {
      {"", kOldInn, "40702810900000000001", "57"},
      {"7702", "7702000002", "40702810000000000005", "1"},
      {"5001", "500100732259", "40802810000000000008", "1"},
      {"7702", "7702000002", "40702810000000000005", "2"},
      {"7701", kOldInn, "40702810900000000001", "58"},
      {"7702", "7702000002", "40702810000000000005", "3"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.inn);
    if (*step.typed) SwitchByKeyboard(step.typed);
    EXPECT_EQ(ToCp1251(Combo().currentText()).value_or("").find(step.inn) != std::string::npos, true);
    const FieldMap order = NewOrderSaved();
    EXPECT_EQ(order.at("PLAT_INN"), step.inn);
    EXPECT_EQ(order.at("PLAT_ACC"), step.account);
    EXPECT_EQ(order.at("NDOC"), step.number);
  }
  EXPECT_TRUE(frame_->windowTitle().contains(QStringLiteral("ИНН 7702000002")));

  // The journal keeps to the current organisation, «Все организации» shows them all.
  frame_->Commands().Action(kJournalPaneCommand)->trigger();
  QComboBox* filter = frame_->JournalList()->OrganisationFilter();
  EXPECT_EQ(filter->currentIndex(), 1);
  EXPECT_EQ(JournalRows(), 3);
  SwitchByKeyboard("5001");
  EXPECT_EQ(JournalRows(), 1);
  filter->setCurrentIndex(0);
  EXPECT_EQ(JournalRows(), 6);

  // The toolbar's combo switches as the keyboard does.
  Combo().setCurrentIndex(Combo().findText(QStringLiteral("ИП Сидоров, ИНН 500100732259")));
  emit Combo().activated(Combo().currentIndex());
  EXPECT_EQ(NewOrderSaved().at("NDOC"), "2");
}

TEST_F(OrganisationsWindowTest, SwitchingChangesThePayerBlockOfANewDocumentNothingWasTypedInto) {
  AddThroughTheDialog({Firm("ООО \"Лютик\"", "7702000002", "40702810000000000005")});
  Activate();
  QTest::keyClick(frame_->GetActiveForm(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Shown().at("PLAT_INN"), kOldInn);
  SwitchByKeyboard("7702");
  EXPECT_EQ(Shown().at("PLAT_INN"), "7702000002");
  EXPECT_EQ(Shown().at("PLAT_ACC"), "40702810000000000005");
  EXPECT_EQ(Shown().at("NDOC"), "1");
  // Something typed: the document stays as it is.
  frame_->GetActiveForm()->SetControlText(1012, W("ООО \"Получатель\""));
  frame_->Document().SetModifiedFlag(true);
  SwitchByKeyboard("7701");
  EXPECT_EQ(Shown().at("PLAT_INN"), "7702000002");
  EXPECT_EQ(Combo().currentText(), QStringLiteral("ООО \"Ромашка\", ИНН 7701000001"));
}

TEST_F(OrganisationsWindowTest, TheSingleTaxPaymentIsTheCurrentOrganisationsWhateverTheSettingsFill) {
  folders_.profile.WriteString(kPaymentOrderId, "SetPltAuto", "0");
  Organisation second = Firm("ООО \"Лютик\"", "7702000002", "40702810000000000005");
  second.kpp = "770201001";
  second.singleTaxPayment["NDS"] = W("ЕНП ООО \"Лютик\"");
  AddThroughTheDialog({second});
  SwitchByKeyboard("7702");
  frame_->Commands().Action(32830)->trigger();
  const FieldMap order = Shown();
  EXPECT_EQ(order.at("PLAT_INN"), "7702000002");
  EXPECT_EQ(U(order.at("PLAT_NAME")), "ООО \"Лютик\"");
  EXPECT_EQ(order.at("PLAT_ACC"), "40702810000000000005");
  EXPECT_EQ(order.at("PLAT_KPP"), "0") << "the single tax payment's rules want «0» in field 102";
  EXPECT_EQ(order.at("POLU_INN"), "7727406020");
  EXPECT_EQ(U(order.at("NDS")), "ЕНП ООО \"Лютик\"");
}

TEST_F(OrganisationsWindowTest, ThePayersAccountIsChosenFromTheOrganisationsAccountsAndTheNumberingStaysOne) {
  Organisation two = Firm("ООО \"Лютик\"", "7702000002", "40702810000000000005");
  two.accounts.push_back({"40702810100000000077", "044525593", W("АО \"АЛЬФА-БАНК\" г. Москва"), "30101810200000000593"});
  AddThroughTheDialog({two});
  SwitchByKeyboard("7702");
  OwnAccountCombo* accounts = frame_->OwnAccountChoice();
  ASSERT_EQ(accounts->count(), 2);
  EXPECT_TRUE(accounts->isEnabled());
  EXPECT_EQ(NewOrderSaved().at("PLAT_ACC"), "40702810000000000005");

  Activate();
  QTest::keyClick(frame_->GetActiveForm(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(accounts->Choose(1));
  const FieldMap chosen = Shown();
  EXPECT_EQ(chosen.at("PLAT_ACC"), "40702810100000000077");
  EXPECT_EQ(chosen.at("BPLT_BIC"), "044525593");
  EXPECT_EQ(U(chosen.at("BPLT_NAME")), "АО \"АЛЬФА-БАНК\" г. Москва");
  EXPECT_EQ(chosen.at("BPLT_ACC"), "30101810200000000593");
  EXPECT_EQ(chosen.at("NDOC"), "2");
  frame_->Document().DoFileSave();

  // The next order takes the account chosen last; its number follows the organisation's.
  const FieldMap next = NewOrderSaved();
  EXPECT_EQ(next.at("PLAT_ACC"), "40702810100000000077");
  EXPECT_EQ(next.at("NDOC"), "3");
  // An organisation of one account offers no choice.
  SwitchByKeyboard("7701");
  EXPECT_FALSE(accounts->isEnabled());
}

TEST_F(OrganisationsWindowTest, EachOrganisationHasItsOwnCounterpartiesBesideTheSharedOnes) {
  // Kept before there were several organisations: shared.
  auto saveWithRecipient = [this](const char* name, const char* inn) {
    Activate();
    QTest::keyClick(frame_->GetActiveForm(), Qt::Key_N, Qt::ControlModifier);
    frame_->GetActiveForm()->SetControlText(1012, W(name));
    frame_->GetActiveForm()->SetControlText(1006, inn);
    frame_->Document().DoFileSave();
  };
  saveWithRecipient("ООО \"Общий\"", "7705031674");
  AddThroughTheDialog({Firm("ООО \"Лютик\"", "7702000002", "40702810000000000005")});
  SwitchByKeyboard("7702");
  saveWithRecipient("ООО \"Поставщик Лютика\"", "7704000001");

  auto recipients = [this] {
    std::vector<std::string> names;
    for (const Counterparty& found : frame_->Counterparties()->Book().Search(kPaymentOrderId, Party::Recipient, ""))
      names.push_back(U(found.name));
    return names;
  };
  EXPECT_EQ(recipients(), (std::vector<std::string>{"ООО \"Поставщик Лютика\"", "ООО \"Общий\""}));
  EXPECT_TRUE(fs::exists(folders_.places.FolderFor(DataKind::Groups) / "organisation-2" / "0401060-recipients.vc1"));
  SwitchByKeyboard("7701");
  EXPECT_EQ(recipients(), std::vector<std::string>{"ООО \"Общий\""});
}

TEST_F(OrganisationsWindowTest, ATemplateIsSharedOrTheCurrentOrganisationsAsTheUserAnswers) {
  AddThroughTheDialog({Firm("ООО \"Лютик\"", "7702000002", "40702810000000000005")});
  SwitchByKeyboard("7702");
  TemplatePane* templates = frame_->Templates();
  auto saveAs = [&](const char* name, QMessageBox::StandardButton answer) {
    templates->SetNamer([name](QWidget*, const QStringList&, QString& rubric, QString& named) {
      rubric = QStringLiteral("Аренда");
      named = QString::fromUtf8(name);
      return true;
    });
    QPointer<QTimer> watch = OnNextModal<QMessageBox>([answer](QMessageBox* box) { box->button(answer)->click(); });
    templates->SaveActiveAsTemplate();
    if (watch) delete watch;
  };
  saveAs("Своя", QMessageBox::Yes);
  saveAs("Общая", QMessageBox::No);
  auto shown = [templates] {
    QStringList names;
    QTreeWidget* tree = templates->findChild<QTreeWidget*>();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree->topLevelItem(i)->text(0) == QStringLiteral("Аренда"))
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j) names << tree->topLevelItem(i)->child(j)->text(0);
    return names;
  };
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("Общая"), QStringLiteral("Своя (организации)")}));
  EXPECT_TRUE(fs::exists(folders_.places.FolderFor(DataKind::Organisations) / "gallery-2"));
  SwitchByKeyboard("7701");
  EXPECT_EQ(shown(), QStringList{QStringLiteral("Общая")});
}

TEST_F(OrganisationsWindowTest, AStatementIsOfTheOrganisationThatHoldsItsAccount) {
  AddThroughTheDialog({Firm("ООО \"Лютик\"", "7702000002", "40702810400000004583")});
  ASSERT_EQ(frame_->Organisations().CurrentId(), 1);
  const fs::path statementFile = folders_.folder / "kl_to_1c.txt";
  WriteBytes(statementFile, W("1CClientBankExchange\nСекцияРасчСчет\nДатаНачала=21.08.2018\nДатаКонца=21.08.2018\n"
                              "РасчСчет=40702810400000004583\nНачальныйОстаток=200000\nВсегоПоступило=0\n"
                              "ВсегоСписано=0\nКонечныйОстаток=200000\nКонецРасчСчет\n"));
  SetStatementFileChooser([&statementFile](QWidget*) { return FromFilePath(statementFile); });
  QPointer<QTimer> watch = OnNextModal<StatementView>([](StatementView* view) { view->reject(); });
  frame_->Commands().Action(kLoadStatementCommand)->trigger();
  if (watch) delete watch;
  SetStatementFileChooser({});
  EXPECT_EQ(frame_->Organisations().CurrentId(), 2);
  EXPECT_EQ(Combo().currentText(), QStringLiteral("ООО \"Лютик\", ИНН 7702000002"));
}

TEST_F(OrganisationsWindowTest, AnOpenedDocumentBringsItsOrganisationOrOffersToAddIt) {
  AddThroughTheDialog({Firm("ООО \"Лютик\"", "7702000002", "40702810000000000005")});
  auto save = [this](const char* name, const char* inn, const char* account) {
    FieldMap fields = EmptyFieldValues(FieldsOfForm(kPaymentOrderId));
    fields["PLAT_INN"] = inn;
    fields["PLAT_ACC"] = account;
    fields["PLAT_NAME"] = W("ООО \"Астра\"");
    const fs::path file = folders_.folder / name;
    EXPECT_TRUE(SaveDocumentFile(file, kPaymentOrderId, fields, nullptr));
    return file;
  };
  ASSERT_TRUE(frame_->Document().OnOpenDocument(save("known.kyd", "7702000002", "40702810000000000005")));
  EXPECT_EQ(frame_->Organisations().CurrentId(), 2);
  EXPECT_FALSE(frame_->UnknownOrganisationOffer()->isVisible());

  ASSERT_TRUE(frame_->Document().OnOpenDocument(save("unknown.kyd", "7703000003", "40702810300000000006")));
  EXPECT_EQ(frame_->Organisations().CurrentId(), 2) << "nothing changes until the user says so";
  ASSERT_TRUE(frame_->UnknownOrganisationOffer()->isVisible());
  QAction* add = frame_->UnknownOrganisationOffer()->findChild<QAction*>(QStringLiteral("AddOfferedOrganisation"));
  ASSERT_NE(add, nullptr);
  add->trigger();
  EXPECT_FALSE(frame_->UnknownOrganisationOffer()->isVisible());
  ASSERT_EQ(Combo().count(), 3);
  const std::optional<Organisation> added = frame_->Organisations().Current();
  ASSERT_TRUE(added);
  EXPECT_EQ(U(added->name), "ООО \"Астра\"");
  EXPECT_EQ(added->inn, "7703000003");
  EXPECT_EQ(added->AccountFor(kPaymentOrderId)->number, "40702810300000000006");
}

}  // namespace

namespace {

// The editor on its own: what is typed becomes the organisation, a BIK brings its bank
// from the directory, and faults keep the dialog open with the reason.
class OrganisationEditorTest : public ::testing::Test {
 protected:
  // The bank directory is read from the home folder's voc/.
  OrganisationEditorTest() {
    fs::copy(folders_.folder / "program" / "voc", folders_.folder / "voc", fs::copy_options::recursive);
  }
  QTableWidget* Accounts(OrganisationEditor& editor) {
    return editor.findChild<QTableWidget*>(QStringLiteral("OrganisationAccounts"));
  }
  QLineEdit* Line(OrganisationEditor& editor, const char* name) {
    return editor.findChild<QLineEdit*>(QString::fromLatin1(name));
  }
  AppTestFolders folders_;
};

TEST_F(OrganisationEditorTest, TypedRequisitesAndABikMakeTheOrganisationWithItsBank) {
  BankDirectory& directory = folders_.LoadBankDirectory();
  const std::optional<BankRecord> bank = directory.Find("044525593");
  ASSERT_TRUE(bank) << "the sample directory knows the BIK";
  OrganisationEditor editor(Organisation{}, directory);
  Line(editor, "OrganisationName")->setText(QStringLiteral("ООО \"Астра\""));
  Line(editor, "OrganisationInn")->setText(QStringLiteral("7703000003"));
  QTableWidget* accounts = Accounts(editor);
  ASSERT_NE(accounts, nullptr);
  for (QPushButton* button : editor.findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("Добавить &счёт")) button->click();
  ASSERT_EQ(accounts->rowCount(), 1);
  accounts->item(0, 0)->setText(QStringLiteral("40702810300000000006"));
  accounts->item(0, 1)->setText(QStringLiteral("044525593"));
  EXPECT_EQ(accounts->item(0, 2)->text(), ToQString(bank->text));
  EXPECT_FALSE(accounts->item(0, 3)->text().isEmpty()) << "the correspondent account";
  QComboBox* orderAccount = editor.findChild<QComboBox*>(QStringLiteral("OrderAccountChoice"));
  ASSERT_EQ(orderAccount->count(), 2) << "«первый счёт» and the account typed";

  editor.accept();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  const Organisation& made = editor.Result();
  EXPECT_EQ(U(made.name), "ООО \"Астра\"");
  EXPECT_EQ(made.inn, "7703000003");
  ASSERT_EQ(made.accounts.size(), 1u);
  EXPECT_EQ(made.accounts[0].bik, "044525593");
  EXPECT_EQ(made.accounts[0].bankName, bank->text);
}

TEST_F(OrganisationEditorTest, AnInnCutShortIsNamedAndNothingIsKept) {
  Organisation start;
  start.name = W("ООО \"Лютик\"");
  start.inn = "7702000002";
  OrganisationEditor editor(start, folders_.LoadBankDirectory());
  Line(editor, "OrganisationInn")->setText(QStringLiteral("77020"));
  QString shown;
  OnNextModal<QMessageBox>([&shown](QMessageBox* box) {
    shown = box->text();
    box->accept();
  });
  editor.accept();
  EXPECT_EQ(shown, QStringLiteral("ИНН организации должен состоять из 10 или 12 цифр"));
  EXPECT_NE(editor.result(), QDialog::Accepted);
  EXPECT_EQ(editor.Result().inn, "7702000002");
}

}  // namespace
