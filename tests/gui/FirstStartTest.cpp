// The first start: the payment order, numbered and dated, in a window that fits the screen
// with room for its frame (run at the scales 1, 1.5 and 2: QT_SCALE_FACTOR of the ctest
// entries); the step «Ваша организация» and the page of the same name behind the settings'
// menu: what they keep, what they refuse, what a BIK and a bank file fill in.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/DatesAndPeriods.h"
#include "core/Settings.h"
#include "forms/AutoFill.h"
#include "gui/CommandTable.h"
#include "gui/MainWindow.h"
#include "gui/MainWindowCommands.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "gui/settings/OwnOrganisationDialog.h"
#include "gui/settings/OwnOrganisationForm.h"
#include "gui/settings/SettingsSheet.h"
#include "qt/QtText.h"
#include "tests/common/FixedClock.h"
#include "tests/common/ModalDialogs.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"
#include "tests/gui/AppTestFolders.h"

namespace {

// The controls of the payer block, in the order and under the ids of the payment order.
constexpr int kNumber = 1000;
constexpr int kPayerName = 1004;
constexpr int kPayerInn = 1003;
constexpr int kPayerKpp = 1021;
constexpr int kPayerAccount = 1005;
constexpr int kBik = 1007;
constexpr int kBankName = 1010;
constexpr int kBankAccount = 1011;

// A correct organisation with the shipped directory's bank.
constexpr const char* kInn = "7707083893";
constexpr const char* kKpp = "773601001";
constexpr const char* kAccount = "40702810938120061991";
constexpr const char* kBikOfBank = "044525225";
constexpr const char* kBankCorrespondent = "30101810400000000225";

class FirstStartTest : public ::testing::Test {
 protected:
  const FixedClock clock_{2, 1, 2027};

  // The shipped directory of banks in the home folder, as the first start copies it there.
  FirstStartTest() {
    std::filesystem::create_directories(folders_.folder / "voc");
    std::filesystem::copy_file(std::filesystem::path(VYR_PROGRAM_DIR) / "voc" / "bnkseek.dbf",
                               folders_.folder / "voc" / "bnkseek.dbf");
  }

  // Saves, and closes the dialog all the same when it refused, so that a failing test ends.
  static void Save(OwnOrganisationDialog& dialog) {
    dialog.SaveButton()->click();
    if (dialog.isVisible()) {
      ADD_FAILURE() << "refused: " << dialog.Notes()->text().toStdString();
      dialog.reject();
    }
  }

  std::unique_ptr<MainWindow> ShowFrame() {
    auto frame = std::make_unique<MainWindow>(folders_.places, folders_.profile, folders_.LoadBankDirectory(),
                                              folders_.ReadSingleTaxPaymentRules());
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    return frame;
  }

  static QString Text(const FormView& form, int id) { return ToQString(form.ControlText(id)); }

  // Types into a control of the form: digits by keys, other text put in whole (Cyrillic does
  // not travel through key clicks).
  static void Type(FormView& form, int id, const QString& text) {
    QWidget* control = form.Control(id);
    ASSERT_NE(control, nullptr) << id;
    control->setFocus(Qt::TabFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
      line->clear();
      QTest::keyClicks(line, text);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) {
      multi->setPlainText(text);
    }
  }

  // The step or the page filled with the correct organisation by hand; the BIK left with Tab.
  static void FillByHand(OwnOrganisationDialog& dialog) {
    QApplication::setActiveWindow(&dialog);
    OwnOrganisationForm& form = *dialog.Form();
    Type(form, kPayerName, QStringLiteral("ООО \"Ромашка\""));
    Type(form, kPayerInn, kInn);
    Type(form, kPayerKpp, kKpp);
    Type(form, kPayerAccount, kAccount);
    Type(form, kBik, kBikOfBank);
    QTest::keyClick(form.Control(kBik), Qt::Key_Tab);
  }

  AppTestFolders folders_;
};

// --- The window at the first start ---

TEST_F(FirstStartTest, OpensOnThePaymentOrderNumberedAndDatedInAWindowThatLeavesRoomForItsFrame) {
  auto frame = ShowFrame();
  ASSERT_TRUE(frame->IsFirstStart());
  frame->StartWithNewDocument();
  FormView* form = frame->GetActiveForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetFormId(), "0401060");
  EXPECT_EQ(Text(*form, kNumber), QStringLiteral("1"));
  form->UpdateFields(true);
  EXPECT_EQ(FieldValue(form->Store(), "DOC_DATE"), "02.01.2027");
  EXPECT_FALSE(frame->Document().IsModified()) << "a new document with nothing typed asks nothing at close";
  EXPECT_EQ(frame->GetFocusedPane(), PaneKind::FormPane);

  const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
  EXPECT_DOUBLE_EQ(frame->devicePixelRatioF(), scale) << "the scale the ctest entry asked for";
  const QRect available = frame->screen()->availableGeometry();
  const QRect window = frame->frameGeometry();
  EXPECT_TRUE(available.contains(window)) << "window " << window.width() << "x" << window.height() << "+" << window.x()
                                          << "+" << window.y() << " on " << available.width() << "x" << available.height();
  // Room above the client area for a title bar that is not drawn here, borders beside it.
  EXPECT_GE(frame->geometry().top() - available.top(), frame->fontMetrics().height());
  EXPECT_GT(frame->geometry().left(), available.left());
  EXPECT_LT(frame->geometry().right(), available.right());
  EXPECT_LT(frame->geometry().bottom(), available.bottom());
  // Centred: the same free room on the left and the right.
  EXPECT_LE(std::abs((window.left() - available.left()) - (available.right() - window.right())), 2);
}

TEST_F(FirstStartTest, AWindowWhoseFrameReachesPastTheScreenIsBroughtBackOnIt) {
  auto frame = ShowFrame();
  const QRect available = frame->screen()->availableGeometry();
  frame->setGeometry(available.left() + 40, available.top() - 30, available.width(), available.height() + 60);
  QApplication::processEvents();
  frame->FitFrameOnScreen();
  QApplication::processEvents();
  EXPECT_TRUE(available.contains(frame->frameGeometry()));
}

TEST_F(FirstStartTest, AStartAfterAWindowWasClosedOffersNoStep) {
  {
    auto frame = ShowFrame();
    frame->close();  // writes the placement
  }
  auto frame = ShowFrame();
  EXPECT_FALSE(frame->IsFirstStart());
  QTimer* watch = OnNextModal<OwnOrganisationDialog>([](OwnOrganisationDialog* dialog) { dialog->reject(); });
  EXPECT_FALSE(frame->OfferOwnOrganisation());
  QApplication::processEvents();
  EXPECT_TRUE(watch->isActive()) << "no step was shown";
  delete watch;
}

TEST_F(FirstStartTest, KeptRequisitesOfferNoStep) {
  ASSERT_TRUE(StoreOwnRequisites(folders_.profile, {{"PLAT_NAME", W("ООО \"Ромашка\"")}, {"PLAT_INN", kInn}}));
  auto frame = ShowFrame();
  QTimer* watch = OnNextModal<OwnOrganisationDialog>([](OwnOrganisationDialog* dialog) { dialog->reject(); });
  EXPECT_FALSE(frame->OfferOwnOrganisation());
  QApplication::processEvents();
  EXPECT_TRUE(watch->isActive()) << "no step was shown";
  delete watch;
}

// --- The step «Ваша организация» ---

TEST_F(FirstStartTest, TheStepShowsEveryTextWholeAndTabGoesThroughTheRequisitesInReadingOrder) {
  OwnOrganisationForm form(folders_.LoadBankDirectory());
  form.resize(form.minimumSize());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_TRUE(form.ShowsEveryTextWhole());
  std::vector<QWidget*> chain;
  for (QWidget* control : form.Dialog().tabOrder) chain.push_back(control);
  // The bank the directory fills is passed by.
  const std::vector<QWidget*> expected = {form.FromFileButton(), form.Control(kPayerName), form.Control(kPayerInn),
                                          form.Control(kPayerKpp), form.Control(kPayerAccount), form.Control(kBik)};
  EXPECT_EQ(chain, expected);
}

TEST_F(FirstStartTest, TheStepStartsOnTheNameAndABikTheDirectoryLacksTakesTheKeyboardToTheBank) {
  auto frame = ShowFrame();
  QWidget* first = nullptr;
  QWidget* name = nullptr;
  QWidget* afterBik = nullptr;
  QWidget* bankName = nullptr;
  OnNextModal<OwnOrganisationDialog>([&](OwnOrganisationDialog* dialog) {
    QApplication::setActiveWindow(dialog);
    first = QApplication::focusWidget();
    name = dialog->Form()->Control(kPayerName);
    Type(*dialog->Form(), kBik, "049999999");
    QTest::keyClick(dialog->Form()->Control(kBik), Qt::Key_Tab);
    QApplication::processEvents();
    afterBik = QApplication::focusWidget();
    bankName = dialog->Form()->Control(kBankName);
    dialog->reject();
  });
  frame->EditOwnOrganisation();
  EXPECT_EQ(first, name);
  EXPECT_EQ(afterBik, bankName);
}

TEST_F(FirstStartTest, TheStepKeepsTheRequisitesTypedTheBikFillsTheBankAndTheNewOrdersPayerBlockTakesThem) {
  auto frame = ShowFrame();
  frame->StartWithNewDocument();
  FormView* order = frame->GetActiveForm();
  auto* payerName = qobject_cast<QPlainTextEdit*>(order->Control(kPayerName));
  ASSERT_NE(payerName, nullptr);
  EXPECT_TRUE(payerName->placeholderText().contains(QStringLiteral("Настройка → Ваша организация")))
      << "the empty payer block says where to fill it";

  QString bankName, bankAccount, caption, save, skip;
  OnNextModal<OwnOrganisationDialog>([&](OwnOrganisationDialog* dialog) {
    caption = dialog->windowTitle();
    save = dialog->SaveButton()->text();
    skip = dialog->CancelButton()->text();
    FillByHand(*dialog);
    bankName = Text(*dialog->Form(), kBankName);
    bankAccount = Text(*dialog->Form(), kBankAccount);
    Save(*dialog);
  });
  EXPECT_TRUE(frame->OfferOwnOrganisation());
  EXPECT_EQ(caption, QStringLiteral("Ваша организация"));
  EXPECT_EQ(save, QStringLiteral("Сохранить"));
  EXPECT_EQ(skip, QStringLiteral("Пропустить"));
  EXPECT_TRUE(bankName.contains(QStringLiteral("СБЕРБАНК"))) << bankName.toStdString();
  EXPECT_EQ(bankAccount, kBankCorrespondent);

  const FieldMap kept = OwnRequisites(folders_.profile);
  EXPECT_EQ(U(FieldValue(kept, "PLAT_NAME")), "ООО \"Ромашка\"");
  EXPECT_EQ(FieldValue(kept, "PLAT_INN"), kInn);
  EXPECT_EQ(FieldValue(kept, "PLAT_KPP"), kKpp);
  EXPECT_EQ(FieldValue(kept, "PLAT_ACC"), kAccount);
  EXPECT_EQ(FieldValue(kept, "BPLT_BIC"), kBikOfBank);
  EXPECT_EQ(FieldValue(kept, "BPLT_ACC"), kBankCorrespondent);

  // The new order on screen has its payer at once, and is still a document with nothing typed.
  EXPECT_EQ(Text(*order, kPayerInn), kInn);
  EXPECT_EQ(Text(*order, kPayerAccount), kAccount);
  EXPECT_EQ(Text(*order, kBik), kBikOfBank);
  EXPECT_EQ(Text(*order, kBankAccount), kBankCorrespondent);
  EXPECT_EQ(payerName->toPlainText(), QStringLiteral("ООО \"Ромашка\""));
  EXPECT_TRUE(payerName->placeholderText().isEmpty()) << "nothing left to say";
  EXPECT_FALSE(frame->Document().IsModified());
  EXPECT_EQ(Text(*order, kNumber), QStringLiteral("1")) << "the step takes no number";

  // The next Ctrl+N fills them too; the first was never kept, so its number is offered again.
  frame->Document().DoFileNew();
  EXPECT_EQ(Text(*order, kPayerInn), kInn);
  EXPECT_EQ(Text(*order, kNumber), QStringLiteral("1"));
}

TEST_F(FirstStartTest, AFaultyRequisiteKeepsTheStepOpenNamesTheFaultAndKeepsNothing) {
  auto frame = ShowFrame();
  QString notes;
  bool stayed = false;
  QWidget* focused = nullptr;
  QWidget* innControl = nullptr;
  OnNextModal<OwnOrganisationDialog>([&](OwnOrganisationDialog* dialog) {
    FillByHand(*dialog);
    Type(*dialog->Form(), kPayerInn, "7707083894");  // a wrong check digit
    dialog->SaveButton()->click();
    stayed = dialog->isVisible();
    notes = dialog->Notes()->isVisible() ? dialog->Notes()->text() : QString();
    focused = QApplication::focusWidget();
    innControl = dialog->Form()->Control(kPayerInn);
    dialog->CancelButton()->click();
  });
  EXPECT_FALSE(frame->OfferOwnOrganisation());
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(notes.contains(QStringLiteral("Неверное контрольное число ИНН Плательщика 7707083894"))) << notes.toStdString();
  EXPECT_EQ(focused, innControl) << "the faulty field takes the focus";
  EXPECT_TRUE(OwnRequisitesEmpty(OwnRequisites(folders_.profile)));
}

TEST_F(FirstStartTest, ASkippedStepKeepsNothingAndThePayerBlockStillSaysWhereToFillIt) {
  auto frame = ShowFrame();
  frame->StartWithNewDocument();
  OnNextModal<OwnOrganisationDialog>([&](OwnOrganisationDialog* dialog) {
    FillByHand(*dialog);
    dialog->CancelButton()->click();
  });
  EXPECT_FALSE(frame->OfferOwnOrganisation());
  EXPECT_TRUE(OwnRequisitesEmpty(OwnRequisites(folders_.profile)));
  auto* payerName = qobject_cast<QPlainTextEdit*>(frame->GetActiveForm()->Control(kPayerName));
  EXPECT_TRUE(payerName->toPlainText().isEmpty());
  EXPECT_FALSE(payerName->placeholderText().isEmpty());
}

TEST_F(FirstStartTest, TheStepTakesTheRequisitesOfABankStatementAndItsBankFromTheDirectory) {
  // A statement of our account: a debit (we pay) and a credit (we are paid).
  const auto statement = folders_.folder / "statement.txt";
  WriteBytes(statement,
             W(std::string("1CClientBankExchange\r\nВерсияФормата=1.03\r\nКодировка=Windows\r\n"
                           "ДатаНачала=01.12.2026\r\nДатаКонца=31.12.2026\r\nРасчСчет=") + kAccount +
               "\r\nСекцияРасчСчет\r\nДатаНачала=01.12.2026\r\nДатаКонца=31.12.2026\r\nРасчСчет=" + kAccount +
               "\r\nНачальныйОстаток=1000.00\r\nВсегоПоступило=500.00\r\nВсегоСписано=300.00\r\n"
               "КонечныйОстаток=1200.00\r\nКонецРасчСчет\r\n"
               "СекцияДокумент=Платежное поручение\r\nНомер=5\r\nДата=10.12.2026\r\nСумма=300.00\r\n"
               "ПлательщикСчет=" + kAccount + "\r\nДатаСписано=10.12.2026\r\nПлательщикИНН=" + kInn +
               "\r\nПлательщик1=ООО \"Ромашка\"\r\nПлательщикКПП=" + kKpp + "\r\nПлательщикБИК=" + kBikOfBank +
               "\r\nПлательщикБанк1=СБЕРБАНК\r\nПлательщикКорсчет=" + kBankCorrespondent +
               "\r\nПолучательСчет=40706810900000064381\r\nПолучательИНН=7725088527\r\nПолучатель1=АО \"Лютик\"\r\n"
               "КонецДокумента\r\n"
               "СекцияДокумент=Платежное поручение\r\nНомер=9\r\nДата=11.12.2026\r\nСумма=500.00\r\n"
               "ПлательщикСчет=40706810900000064381\r\nПлательщикИНН=7725088527\r\nПлательщик1=АО \"Лютик\"\r\n"
               "ПолучательСчет=" + kAccount + "\r\nДатаПоступило=11.12.2026\r\nПолучательИНН=" + kInn +
               "\r\nПолучатель1=ООО \"Ромашка\"\r\nКонецДокумента\r\nКонецФайла\r\n"));
  const auto letter = folders_.folder / "letter.txt";
  WriteBytes(letter, "Dear colleagues,\r\n");

  auto frame = ShowFrame();
  std::vector<QString> chosen = {FromFilePath(letter), FromFilePath(statement)};
  frame->SetOrganisationFileChooser([&](QWidget*) {
    QString next = chosen.front();
    chosen.erase(chosen.begin());
    return next;
  });
  QString refusal, name, inn, kpp, account, bik, bankName, bankAccount, taken;
  OnNextModal<OwnOrganisationDialog>([&](OwnOrganisationDialog* dialog) {
    QAbstractButton* fromFile = dialog->Form()->FromFileButton();
    ASSERT_NE(fromFile, nullptr);
    fromFile->click();
    refusal = dialog->Notes()->text();
    fromFile->click();
    taken = dialog->Notes()->text();
    const FormView& form = *dialog->Form();
    name = Text(form, kPayerName);
    inn = Text(form, kPayerInn);
    kpp = Text(form, kPayerKpp);
    account = Text(form, kPayerAccount);
    bik = Text(form, kBik);
    bankName = Text(form, kBankName);
    bankAccount = Text(form, kBankAccount);
    Save(*dialog);
  });
  EXPECT_TRUE(frame->OfferOwnOrganisation());
  EXPECT_TRUE(refusal.contains(QStringLiteral("не в формате обмена с банком"))) << refusal.toStdString();
  EXPECT_TRUE(taken.contains(QStringLiteral("statement.txt"))) << taken.toStdString();
  EXPECT_EQ(name, QStringLiteral("ООО \"Ромашка\""));
  EXPECT_EQ(inn, kInn);
  EXPECT_EQ(kpp, kKpp);
  EXPECT_EQ(account, kAccount);
  EXPECT_EQ(bik, kBikOfBank);
  EXPECT_NE(bankName, QStringLiteral("СБЕРБАНК")) << "the directory names the bank, not the file";
  EXPECT_TRUE(bankName.contains(QStringLiteral("СБЕРБАНК")));
  EXPECT_EQ(bankAccount, kBankCorrespondent);
  EXPECT_EQ(FieldValue(OwnRequisites(folders_.profile), "PLAT_ACC"), kAccount);
}

// --- The page «Настройка → Ваша организация» ---

TEST_F(FirstStartTest, ThePageShowsTheKeptRequisitesAndABikTypedOverFillsTheNewBank) {
  // The bank kept as the directory names it.
  std::string oldBank;
  ASSERT_TRUE(folders_.LoadBankDirectory().NameByBik("044525555", oldBank));
  ASSERT_TRUE(StoreOwnRequisites(folders_.profile,
                                 {{"PLAT_NAME", W("ООО \"Ромашка\"")}, {"PLAT_INN", kInn}, {"PLAT_KPP", kKpp},
                                  {"PLAT_ACC", kAccount}, {"BPLT_BIC", "044525555"},
                                  {"BPLT_NAME", oldBank},
                                  {"BPLT_ACC", "30101810400000000555"}}));
  auto frame = ShowFrame();
  QAction* command = frame->Commands().Action(kOwnOrganisationCommand);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->text(), QStringLiteral("&Ваша организация..."));
  QString shownInn, ok, cancel, bankName, bankAccount;
  OnNextModal<OwnOrganisationDialog>([&](OwnOrganisationDialog* dialog) {
    shownInn = Text(*dialog->Form(), kPayerInn);
    ok = dialog->SaveButton()->text();
    cancel = dialog->CancelButton()->text();
    QApplication::setActiveWindow(dialog);
    dialog->Form()->Control(kBik)->setFocus(Qt::TabFocusReason);
    Type(*dialog->Form(), kBik, kBikOfBank);
    QTest::keyClick(dialog->Form()->Control(kBik), Qt::Key_Tab);
    bankName = Text(*dialog->Form(), kBankName);
    bankAccount = Text(*dialog->Form(), kBankAccount);
    Save(*dialog);
  });
  command->trigger();
  EXPECT_EQ(shownInn, kInn);
  EXPECT_EQ(ok, QStringLiteral("OK"));
  EXPECT_EQ(cancel, QStringLiteral("Отмена"));
  EXPECT_TRUE(bankName.contains(QStringLiteral("СБЕРБАНК"))) << "the bank the directory gave for the old BIK follows the new one";
  EXPECT_EQ(bankAccount, kBankCorrespondent);
  EXPECT_EQ(FieldValue(OwnRequisites(folders_.profile), "BPLT_BIC"), kBikOfBank);
  EXPECT_EQ(FieldValue(OwnRequisites(folders_.profile), "BPLT_ACC"), kBankCorrespondent);
}

TEST_F(FirstStartTest, RequisitesAnEarlierVersionKeptSwitchedOffAreTakenIntoUseByOkOnThePage) {
  // The payer block of the settings of an earlier version: the requisites there, their
  // filling of new orders off.
  const std::string name = W("ООО \"Ромашка\""), bank = W("ПАО СБЕРБАНК");
  for (const auto& [key, value] : {std::pair<const char*, std::string>{"SetPltAuto", "0"}, {"PltInn", kInn},
                                   {"PltKpp", kKpp}, {"PltAcc", kAccount}, {"PltName", name}, {"SetBankAuto", "0"},
                                   {"BankBik", kBikOfBank}, {"BankAcc", kBankCorrespondent}, {"BankName", bank}})
    ASSERT_TRUE(folders_.profile.WriteString("0401060", key, value));
  auto frame = ShowFrame();
  frame->StartWithNewDocument();
  auto* payerName = qobject_cast<QPlainTextEdit*>(frame->GetActiveForm()->Control(kPayerName));
  EXPECT_FALSE(payerName->placeholderText().isEmpty()) << "the blank payer block still says where to go";
  QString shownInn;
  OnNextModal<OwnOrganisationDialog>([&](OwnOrganisationDialog* dialog) {
    shownInn = Text(*dialog->Form(), kPayerInn);
    dialog->SaveButton()->click();
    if (dialog->isVisible()) {
      ADD_FAILURE() << "refused: " << dialog->Notes()->text().toStdString();
      dialog->reject();
    }
  });
  EXPECT_TRUE(frame->EditOwnOrganisation());
  EXPECT_EQ(shownInn, kInn);
  EXPECT_TRUE(OwnRequisitesFillNewOrders(folders_.profile));
  EXPECT_EQ(Text(*frame->GetActiveForm(), kPayerInn), kInn) << "the blank payer block takes them";
  EXPECT_TRUE(payerName->placeholderText().isEmpty());
}

TEST_F(FirstStartTest, CancellingThePageKeepsTheRequisitesAsTheyWere) {
  const FieldMap before = {{"PLAT_NAME", W("ООО \"Ромашка\"")}, {"PLAT_INN", kInn}};
  ASSERT_TRUE(StoreOwnRequisites(folders_.profile, before));
  auto frame = ShowFrame();
  OnNextModal<OwnOrganisationDialog>([&](OwnOrganisationDialog* dialog) {
    Type(*dialog->Form(), kPayerInn, "7725088527");
    dialog->CancelButton()->click();
  });
  EXPECT_FALSE(frame->EditOwnOrganisation());
  EXPECT_EQ(FieldValue(OwnRequisites(folders_.profile), "PLAT_INN"), kInn);
}

TEST_F(FirstStartTest, TheSettingsSheetOfEitherFormEndsWithThePageYourOrganisation) {
  auto frame = ShowFrame();
  for (const char* formId : {"0401060", "0401061"}) {
    SCOPED_TRACE(formId);
    ASSERT_TRUE(frame->ActivateFormById(formId));
    QString lastTab, bankName, bankAccount;
    OnNextModal<SettingsSheet>([&](SettingsSheet* sheet) {
      QTabWidget* tabs = sheet->Tabs();
      lastTab = tabs->tabText(tabs->count() - 1);
      OwnOrganisationEditor* editor = sheet->Organisation();
      if (editor == nullptr) return sheet->reject();
      tabs->setCurrentWidget(editor);
      QApplication::setActiveWindow(sheet);
      Type(*editor->Form(), kPayerName, QStringLiteral("ООО \"Ромашка\""));
      Type(*editor->Form(), kPayerInn, kInn);
      Type(*editor->Form(), kPayerAccount, kAccount);
      Type(*editor->Form(), kBik, kBikOfBank);
      QTest::keyClick(editor->Form()->Control(kBik), Qt::Key_Tab);
      bankName = Text(*editor->Form(), kBankName);
      bankAccount = Text(*editor->Form(), kBankAccount);
      sheet->OkButton()->click();
      if (sheet->isVisible()) {
        ADD_FAILURE() << "refused: " << editor->Notes()->text().toStdString();
        sheet->reject();
      }
    });
    frame->Commands().Action(32782)->trigger();  // «Настройка → Свойства»
    EXPECT_EQ(lastTab, QStringLiteral("Ваша организация"));
    EXPECT_TRUE(bankName.contains(QStringLiteral("СБЕРБАНК")));
    EXPECT_EQ(bankAccount, kBankCorrespondent);
    EXPECT_EQ(FieldValue(OwnRequisites(folders_.profile), "PLAT_INN"), kInn);
    EXPECT_EQ(FieldValue(OwnRequisites(folders_.profile), "BPLT_ACC"), kBankCorrespondent);
  }
}

TEST_F(FirstStartTest, ThePageYourOrganisationOnlyLookedAtLetsTheSheetCloseAndKeepsNothing) {
  auto frame = ShowFrame();
  bool closed = false;
  OnNextModal<SettingsSheet>([&](SettingsSheet* sheet) {
    if (sheet->Organisation() == nullptr) return sheet->reject();
    sheet->Tabs()->setCurrentWidget(sheet->Organisation());
    sheet->OkButton()->click();
    closed = !sheet->isVisible();
    if (!closed) sheet->reject();
  });
  frame->Commands().Action(32782)->trigger();
  EXPECT_TRUE(closed) << "empty requisites only looked at are no fault";
  EXPECT_TRUE(OwnRequisitesEmpty(OwnRequisites(folders_.profile)));
  EXPECT_EQ(folders_.profile.ReadString("0401060", "SetPltAuto"), "") << "nothing of them was written";

  // The window of its own, likewise; the step at the first start asks for them all the same.
  bool dialogClosed = false;
  OnNextModal<OwnOrganisationDialog>([&](OwnOrganisationDialog* dialog) {
    dialog->SaveButton()->click();
    dialogClosed = !dialog->isVisible();
    if (!dialogClosed) dialog->reject();
  });
  frame->EditOwnOrganisation();
  EXPECT_TRUE(dialogClosed);
  QString notes;
  OnNextModal<OwnOrganisationDialog>([&](OwnOrganisationDialog* dialog) {
    dialog->SaveButton()->click();
    notes = dialog->Notes()->text();
    dialog->reject();
  });
  frame->OfferOwnOrganisation();
  EXPECT_TRUE(notes.contains(QStringLiteral("Отсутствует ИНН плательщика"))) << notes.toStdString();
}

TEST_F(FirstStartTest, AFaultOnThePageYourOrganisationKeepsTheSheetOpenThereAndWritesNoPage) {
  auto frame = ShowFrame();
  bool stayed = false;
  bool onThePage = false;
  QString notes;
  OnNextModal<SettingsSheet>([&](SettingsSheet* sheet) {
    OwnOrganisationEditor* editor = sheet->Organisation();
    if (editor == nullptr) return sheet->reject();
    sheet->Tabs()->setCurrentWidget(editor);
    Type(*editor->Form(), kPayerInn, "77070838");
    sheet->Tabs()->setCurrentIndex(1);  // the user is elsewhere when pressing OK
    sheet->OkButton()->click();
    stayed = sheet->isVisible();
    onThePage = sheet->Tabs()->currentWidget() == editor;
    notes = editor->Notes()->text();
    sheet->reject();
  });
  frame->Commands().Action(32782)->trigger();
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(onThePage);
  EXPECT_TRUE(notes.contains(QStringLiteral("Неверный формат ИНН Плательщика"))) << notes.toStdString();
  EXPECT_FALSE(std::filesystem::exists(folders_.ProfileFile())) << "no page was written";
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TemporaryFolder config;
  ScopedEnvironment configHome("XDG_CONFIG_HOME", config.Path().string());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
