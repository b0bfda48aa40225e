#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <type_traits>

#include "vocab/BankDirectory.h"
#include "gui/form/PaymentRequestForm.h"
#include "gui/form/PaymentOrderForm.h"
#include "core/Clock.h"
#include "forms/DocumentChecks.h"
#include "core/FormIdentity.h"
#include "tests/forms/FormLogicFixture.h"
#include "core/FormPrinting.h"
#include "tests/gui/form/FormWidgetFixture.h"
#include "forms/PaymentControls.h"
#include "core/Settings.h"
#include "forms/SumAndVat.h"
#include "core/SupportLibrary.h"
#include "tests/gui/form/WidgetTestBanks.h"

namespace {

using namespace payment_controls;

bool IsReadOnly(QWidget* control) {
  if (auto* line = qobject_cast<QLineEdit*>(control)) return line->isReadOnly();
  if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) return multi->isReadOnly();
  ADD_FAILURE() << "not an edit";
  return false;
}

void Press(QWidget* button) {
  ASSERT_NE(qobject_cast<QPushButton*>(button), nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Settings of a form section for one test: every key the new document reads.
void SetAutoFill(ApplicationProfile& profile, std::string_view section, int number, int date, int vat,
                 int vatRate = 22) {
  profile.WriteInt(section, "SetNumAuto", number);
  profile.WriteInt(section, "StartNo", 15);
  profile.WriteInt(section, "SetDateAuto", date);
  profile.WriteInt(section, "SetSrokAuto", 0);
  profile.WriteInt(section, "SetNds", vat);
  profile.WriteInt(section, "Nds", vatRate);
  profile.WriteInt(section, "SetPltAuto", 0);
  profile.WriteInt(section, "SetPoluAuto", 0);
  profile.WriteInt(section, "SetBankAuto", 0);
}

// Behaviour the payment order and the payment request share.
template <typename Form>
class PaymentForm : public ShownForm<Form> {};
using PaymentForms = ::testing::Types<PaymentOrderForm, PaymentRequestForm>;
TYPED_TEST_SUITE(PaymentForm, PaymentForms);

TYPED_TEST(PaymentForm, WritesTheSumInWordsAndZeroKopecksWhenTheSumIsLeft) {
  this->SetText(kSumRubles, "1200");
  this->SetText(kSumKopecks, "");
  ASSERT_TRUE(this->Leave(kSumRubles));
  EXPECT_EQ(this->Text(kSumKopecks), "00");
  EXPECT_EQ(this->Text(kSumWords), U(SumWordsOnLeave("1200", "").words));
  EXPECT_NE(this->Text(kSumWords).find("00 копеек"), std::string::npos) << this->Text(kSumWords);
  // Leaving the kopecks writes the words again from what they show now.
  this->SetText(kSumKopecks, "5");
  ASSERT_TRUE(this->Leave(kSumKopecks));
  EXPECT_EQ(this->Text(kSumWords), U(SumWordsOnLeave("1200", "5").words));
  EXPECT_EQ(this->Read("SUM_NUMB"), "1200-5");
}

TYPED_TEST(PaymentForm, AddsTheVatPhraseOnceAndSelectsItOnTheSecondPress) {
  this->SetText(kPurpose, "Оплата по счету 15");
  this->SetText(kVatRate, "20");
  this->SetText(kSumRubles, "1200");
  this->SetText(kSumKopecks, "00");
  Press(this->Control(kVatButton));
  EXPECT_EQ(this->Text(kPurpose), "Оплата по счету 15\r\nВ т.ч. НДС 20% - 200 рублей 00 копеек.");
  Press(this->Control(kVatButton));
  auto* purpose = qobject_cast<QPlainTextEdit*>(this->Control(kPurpose));
  ASSERT_NE(purpose, nullptr);
  EXPECT_TRUE(WaitUntil([purpose] { return purpose->hasFocus(); }));
  EXPECT_EQ(purpose->textCursor().selectedText(), QStringLiteral("В т.ч. НДС 20% - 200 рублей 00 копеек."));
  EXPECT_EQ(this->Text(kPurpose), "Оплата по счету 15\r\nВ т.ч. НДС 20% - 200 рублей 00 копеек.");
}

// The rate beside the button is chosen from the rates in force, «Без НДС» among them.
TYPED_TEST(PaymentForm, OffersTheVatRatesInForceBesideTheButtonAndWritesTheExemption) {
  auto* rates = qobject_cast<QComboBox*>(this->Control(kVatRate));
  ASSERT_NE(rates, nullptr);
  QStringList offered;
  for (int i = 0; i < rates->count(); ++i) offered << rates->itemText(i);
  EXPECT_EQ(offered, (QStringList{"22", "10", "5", "7", "0", QStringLiteral("Без НДС")}));
  rates->setCurrentIndex(rates->count() - 1);
  this->SetText(kPurpose, "Оплата по счету 15");
  this->SetText(kSumRubles, "1200");
  Press(this->Control(kVatButton));
  EXPECT_EQ(this->Text(kPurpose), "Оплата по счету 15\r\nНДС не облагается");
  EXPECT_EQ(this->Read("NDS_PR"), "Без НДС");
  Press(this->Control(kVatButton));  // a second press adds nothing
  EXPECT_EQ(this->Text(kPurpose), "Оплата по счету 15\r\nНДС не облагается");
}

TYPED_TEST(PaymentForm, LeavesAPurposeTooLongForThePhraseWholeAndSaysWhy) {
  const std::string longPurpose(320, 'a');
  this->form_->SetControlText(kPurpose, longPurpose);
  this->SetText(kVatRate, "20");
  this->SetText(kSumRubles, "1200");
  Press(this->Control(kVatButton));
  EXPECT_EQ(this->form_->ControlText(kPurpose), longPurpose);
  ASSERT_FALSE(this->host_.messages.isEmpty());
  EXPECT_TRUE(this->host_.messages.back().contains(QStringLiteral("НДС")));
}

// Tab, pressed as a user presses it, visits the controls as the paper form orders them,
// passing over the read-only ones (the sum in words, the locked block of the own
// organisation) and the toggle that unlocks that block (its access key presses it).
// Unlocked, the block is in the chain again.
std::vector<int> TabRound(QWidget* first, std::size_t presses) {
  std::vector<int> visited = {first->property("controlId").toInt()};
  for (std::size_t i = 1; i <= presses; ++i) {
    QWidget* before = QApplication::focusWidget();
    QTest::keyClick(before, Qt::Key_Tab);
    if (!WaitUntil([before] { return QApplication::focusWidget() != before; })) break;
    visited.push_back(QApplication::focusWidget()->property("controlId").toInt());
  }
  return visited;
}

TYPED_TEST(PaymentForm, TabKeyVisitsOnlyTheControlsAUserTypesIntoInTheOrderOfTheForm) {
  const bool order = std::is_same_v<TypeParam, PaymentOrderForm>;
  const std::vector<int> expected =
      order ? std::vector<int>{1000, 1001, 1029, 1002, 1031, 1025, 1008, 1028,
                               1016, 1015, 1017, 1006, 1024, 1013, 1012, 1020, 1022, 1019, 1032,
                               1033, 1034, 1026, 1027, 1030, 1035, 1037, 1039, 1040, 1041, 1023, 1048, 1014}
            : std::vector<int>{1000, 1001, 1029, 1002, 1031, 1021, 1024, 1008, 1028,
                               1003, 1040, 1005, 1004, 1010, 1007, 1011,
                               1020, 1022, 1019, 1023, 1048, 1014};
  ASSERT_TRUE(this->Focus(expected.front()));
  std::vector<int> round = expected;
  round.push_back(expected.front());  // and round again
  EXPECT_EQ(TabRound(this->Control(expected.front()), expected.size()), round);

  // Enter moves on as Tab does, past the same read-only fields.
  ASSERT_TRUE(this->Focus(1028));
  QTest::keyClick(this->Control(1028), Qt::Key_Return);
  EXPECT_TRUE(WaitUntil([this, order] { return this->Control(order ? 1016 : 1003)->hasFocus(); }));

  // The toggle unlocks its block, which Tab then visits; locked again, it is passed over.
  const int toggle = order ? kPayerToggle : kRecipientToggle;
  const auto& block = order ? kPayerToggled : kRecipientToggled;
  Press(this->Control(toggle));
  ASSERT_TRUE(this->Focus(toggle));
  const std::vector<int> unlocked = TabRound(this->Control(toggle), expected.size() + block.size());
  for (const int id : block)
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), id), unlocked.end()) << "unlocked " << id << " not visited";
  Press(this->Control(toggle));
  ASSERT_TRUE(this->Focus(toggle));
  for (const int id : TabRound(this->Control(toggle), expected.size()))
    EXPECT_EQ(std::find(block.begin(), block.end(), id), block.end()) << "locked " << id << " visited";
  // A click still reaches a read-only field, so its text can be selected and copied.
  auto* words = qobject_cast<QPlainTextEdit*>(this->Control(kSumWords));
  ASSERT_NE(words, nullptr);
  QTest::mouseClick(words->viewport(), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([this] { return this->Control(kSumWords)->hasFocus(); }));
}

// Fast typing all over the form, handlers included, never crashes it, and every text
// field stores exactly what its control shows.
TYPED_TEST(PaymentForm, RandomTypingKeepsEveryTextAsShown) {
  const QString pool = QStringLiteral("0123456789 abcXYZабвЁё№«»-.,\"'ΩäΣ😀");
  const Qt::Key keys[] = {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete,
                          Qt::Key_Left, Qt::Key_Home, Qt::Key_Down, Qt::Key_Space};
  std::mt19937 random(20260101);
  ASSERT_TRUE(this->Focus(1000));
  for (int i = 0; i < 3000; ++i) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "the focus left the form at step " << i;
    if (random() % 3 == 0) {
      QTest::keyClick(target, keys[random() % std::size(keys)]);
    } else {
      const qsizetype at = static_cast<qsizetype>(random() % pool.size());
      const QString character = pool[at].isSurrogate() ? pool.mid(pool[at].isHighSurrogate() ? at : at - 1, 2)
                                                       : QString(pool[at]);
      TypeCharacter(target, character);
    }
  }
  this->form_->UpdateFields(true);
  for (const FieldDescriptor* field : {this->form_->FindField("NDS"), this->form_->FindField("NDOC"),
                                       this->form_->FindField("PLAT_INN"), this->form_->FindField("POLU_NAME"),
                                       this->form_->FindField("NAZN_PL")}) {
    ASSERT_NE(field, nullptr);
    const QString shown = LineBreaksForStore(Shown(this->Control(field->control)));
    EXPECT_EQ(ToQString(FieldValue(this->form_->Store(), field->code)), shown) << field->code;
    EXPECT_TRUE(IsCp1251Holdable(shown)) << field->code;
  }
}

TYPED_TEST(PaymentForm, NamesTheSumByItsKopecksAndNoFieldByTheVatButton) {
  EXPECT_EQ(this->form_->GetFieldCodeByControl(kSumKopecks), "SUM_NUMB");
  EXPECT_EQ(this->form_->GetFieldCodeByControl(kVatButton), "");
}

TYPED_TEST(PaymentForm, ShowsAndKeepsWhatTheUserTypesInEveryKindOfControl) {
  ASSERT_TRUE(this->Focus(1000));
  QTest::keyClicks(this->Control(1000), "15");
  ASSERT_TRUE(this->Focus(kSumRubles));
  QTest::keyClicks(this->Control(kSumRubles), "12x00");  // the letter is refused
  ASSERT_TRUE(this->Focus(kPurpose));
  TypeText(this->Control(kPurpose), QStringLiteral("Оплата «Васильку»"));
  QTest::keyClick(this->Control(kPurpose), Qt::Key_Return);
  TypeText(this->Control(kPurpose), QStringLiteral("по счёту № 5"));
  ASSERT_TRUE(this->Focus(1031));
  QTest::keyClick(this->Control(1031), Qt::Key_Down);
  this->form_->UpdateFields(true);
  EXPECT_EQ(this->Stored("NDOC"), "15");
  EXPECT_EQ(this->Stored("SUM_NUMB"), "1200-00");
  EXPECT_EQ(this->Stored("NDS"), "Оплата «Васильку»\r\nпо счёту № 5");
  EXPECT_FALSE(this->Stored("VID_PL").empty());
  EXPECT_FALSE(this->host_.messages.isEmpty());
}

// --- payment order ------------------------------------------------------------------

using PaymentOrder = ShownForm<PaymentOrderForm>;

TEST_F(PaymentOrder, IsTheFormOfOrdersWithOperationKind01) {
  EXPECT_EQ(form_->GetFormId(), "0401060");
  EXPECT_EQ(U(form_->GetFormTitle()), "Платежное поручение");
  EXPECT_EQ(form_->GetFieldCount(), 32);
  FieldMap map;
  form_->GetFieldMap(map);
  EXPECT_EQ(FieldValue(map, "VID_OPER"), "01");
  EXPECT_EQ(form_->PrintLayoutPath(), places_.ProgramFolder() / "0401060.kym");
}

TEST_F(PaymentOrder, StartsANewDocumentEmptyWhenNothingIsFilledAutomatically) {
  SetAutoFill(host_.profile, kPaymentOrderId, 0, 0, 0);
  Load({{"PLAT_NAME", W("прежний")}, {"NDOC", "7"}});
  form_->NewDocument();
  form_->UpdateFields(true);
  for (const auto& [code, value] : form_->Store())
    if (code != "VID_OPER") {
      EXPECT_EQ(value, "") << code;
    }
  EXPECT_EQ(Stored("VID_OPER"), "01");
}

TEST_F(PaymentOrder, ShowsTheConfiguredVatRateAndNumberInANewDocument) {
  SetAutoFill(host_.profile, kPaymentOrderId, 1, 0, 1, 18);
  form_->NewDocument();
  EXPECT_EQ(Text(kVatRate), "18");
  EXPECT_EQ(Text(1000), "15");
  EXPECT_EQ(Read("NDS_PR"), "18");
  EXPECT_EQ(host_.profile.ReadInt(kPaymentOrderId, "StartNo", 0), 15) << "taken only when the document is kept";
}

TEST_F(PaymentOrder, PayerToggleUnlocksAndLocksThePayersRequisites) {
  for (const int id : kPayerToggled) EXPECT_TRUE(IsReadOnly(Control(id))) << id;
  EXPECT_FALSE(IsReadOnly(Control(1006)));
  Press(Control(kPayerToggle));
  for (const int id : kPayerToggled) EXPECT_FALSE(IsReadOnly(Control(id))) << id;
  form_->NewDocument();  // the state belongs to the form, not to the document
  for (const int id : kPayerToggled) EXPECT_FALSE(IsReadOnly(Control(id))) << id;
  Press(Control(kPayerToggle));
  for (const int id : kPayerToggled) EXPECT_TRUE(IsReadOnly(Control(id))) << id;
  EXPECT_EQ(form_->PayerToggleState(), 0);
}

TEST_F(PaymentOrder, FillsOnlyTheEmptyBankFieldsFromTheDirectory) {
  std::string name;
  ASSERT_TRUE(directory_.NameByBik(kKnownBik, name)) << "the test directory did not load";
  SetText(kPayerBank.bic, kKnownBik);
  SetText(kPayerBank.account, "30101810000000000001");
  SetText(kPayerBank.name, "");
  ASSERT_TRUE(Leave(kPayerBank.bic));
  EXPECT_EQ(Text(kPayerBank.account), "30101810000000000001");
  EXPECT_EQ(form_->ControlText(kPayerBank.name), name);

  SetText(kRecipientBank.bic, kKnownBik);
  ASSERT_TRUE(Leave(kRecipientBank.bic));
  EXPECT_EQ(Text(kRecipientBank.account), kKnownBikAccount);
  EXPECT_EQ(form_->ControlText(kRecipientBank.name), name);

  SetText(kRecipientBank.bic, kUnknownBik);
  SetText(kRecipientBank.account, "");
  SetText(kRecipientBank.name, "");
  ASSERT_TRUE(Leave(kRecipientBank.bic));
  EXPECT_EQ(Text(kRecipientBank.account), "");
  EXPECT_EQ(Text(kRecipientBank.name), "");
}

// Types into whatever has the focus, as a user at the keyboard does.
void TypeAtFocus(const char* ascii) {
  for (const char* c = ascii; *c; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
}

// The rubles take the digits of the largest sum and no more; what is refused is said.
TYPED_TEST(PaymentForm, TheRublesTakeNoMoreDigitsThanTheLargestSum) {
  this->SetText(kSumRubles, "");
  ASSERT_TRUE(this->Focus(kSumRubles));
  TypeAtFocus("9999999999999999999");
  EXPECT_EQ(this->Text(kSumRubles), "999999999999999");
  ASSERT_FALSE(this->host_.messages.isEmpty());
  EXPECT_TRUE(this->host_.messages.back().contains(QStringLiteral("15"))) << this->host_.messages.back().toStdString();
}

TEST_F(PaymentOrder, ABikTypedOverAnotherRefillsTheBankButKeepsWhatWasTypedByHand) {
  std::string firstName, secondName, secondAccount;
  ASSERT_TRUE(directory_.NameByBik(kKnownBik, firstName));
  ASSERT_TRUE(directory_.NameByBik(kSecondBik, secondName));
  ASSERT_TRUE(directory_.AccountByBik(kSecondBik, secondAccount));
  const auto typeBikOver = [this](const char* bik) {
    ASSERT_TRUE(Focus(kRecipientBank.bic));
    SetText(kRecipientBank.bic, bik);
    QWidget* control = Control(kRecipientBank.bic);
    QTest::keyClick(control, Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([control] { return !control->hasFocus(); }));
  };
  typeBikOver(kKnownBik);
  EXPECT_EQ(Text(kRecipientBank.account), kKnownBikAccount);
  EXPECT_EQ(form_->ControlText(kRecipientBank.name), firstName);

  typeBikOver(kSecondBik);
  EXPECT_EQ(form_->ControlText(kRecipientBank.account), secondAccount);
  EXPECT_EQ(form_->ControlText(kRecipientBank.name), secondName);

  SetText(kRecipientBank.name, "Банк, набранный вручную");
  typeBikOver(kKnownBik);
  EXPECT_EQ(Text(kRecipientBank.account), kKnownBikAccount);
  EXPECT_EQ(Text(kRecipientBank.name), "Банк, набранный вручную");

  // Leaving the BIK unchanged touches nothing, not even a name the directory would give.
  SetText(kRecipientBank.account, "30101810000000000001");
  typeBikOver(kKnownBik);
  EXPECT_EQ(Text(kRecipientBank.account), "30101810000000000001");
}

TEST_F(PaymentOrder, ACommaOrAPointInTheRublesMovesTheTypingIntoTheKopecks) {
  for (const char* typed : {"1500,50", "1500.50"}) {
    SetText(kSumRubles, "");
    SetText(kSumKopecks, "");
    ASSERT_TRUE(Focus(kSumRubles));
    TypeAtFocus(typed);
    EXPECT_EQ(Text(kSumRubles), "1500") << typed;
    EXPECT_EQ(Text(kSumKopecks), "50") << typed;
    EXPECT_EQ(Read("SUM_NUMB"), "1500-50") << typed;
  }
}

TEST_F(PaymentOrder, CompletesTheTaxFieldsWhenTheStatusIsLeft) {
  const std::array<const char*, 9> taxFields = {"PLAT_KPP", "POLU_KPP", "CODBCLAS", "CODOKATO", "NALPLAT",
                                                "NALPER",   "NDNAL",    "DDNAL",    "CODE"};
  Load({{"CODBCLAS", "18210102010011000110"}});
  SetText(kPayerStatus, "01");
  ASSERT_TRUE(Leave(kPayerStatus));
  EXPECT_EQ(Text(1027), "0");  // CODOKATO on screen
  form_->UpdateFields(true);
  for (const char* code : taxFields)
    EXPECT_EQ(Stored(code), std::string(code) == "CODBCLAS" ? "18210102010011000110" : "0") << code;

  SetText(kPayerStatus, "");
  ASSERT_TRUE(Leave(kPayerStatus));
  EXPECT_EQ(Text(1027), "");
  form_->UpdateFields(true);
  for (const char* code : taxFields)
    EXPECT_EQ(Stored(code), std::string(code) == "CODBCLAS" ? "18210102010011000110" : "") << code;
}

TEST_F(PaymentOrder, ExpandsAQuickTaxPeriodWhenItIsLeft) {
  struct August2003 {
    August2003() { SetCurrentTimeForTesting(LocalNoon(15, 8, 2003)); }
    ~August2003() { SetCurrentTimeForTesting(std::nullopt); }
  } clock;
  SetText(kTaxPeriod, "кв");
  ASSERT_TRUE(Leave(kTaxPeriod));
  EXPECT_EQ(Text(kTaxPeriod), "КВ.03.2003");
}

TEST_F(PaymentOrder, ShowsTheVocabularyOfTheFieldWithTheFocus) {
  ASSERT_TRUE(Focus(1026));
  ASSERT_FALSE(host_.vocabularies.empty());
  EXPECT_EQ(U(host_.vocabularies.back()), "Код КБК");
  ASSERT_TRUE(Focus(kPayerStatus));
  EXPECT_EQ(U(host_.vocabularies.back()), "Статус");
  ASSERT_TRUE(Focus(1006));
  EXPECT_EQ(host_.vocabularies.back(), "");
}

TEST_F(PaymentOrder, InsertsAChosenValueAndMovesToTheNextControl) {
  ASSERT_TRUE(Focus(1006));  // POLU_INN
  form_->InsertValue("7801234567");
  EXPECT_EQ(Text(1006), "7801234567");
  EXPECT_EQ(Stored("POLU_INN"), "7801234567");
  EXPECT_TRUE(WaitUntil([this] { return Control(1024)->hasFocus(); }));  // POLU_KPP
}

TEST_F(PaymentOrder, ChecksWhatItsStoreHolds) {
  Load({{"PLAT_INN", "123"}});
  form_->UpdateFields(true);
  ErrorList viaForm, direct;
  const bool passed = form_->CheckDocument(viaForm);
  EXPECT_EQ(passed, CheckPaymentOrder(form_->Store(), direct, ProgramCheckContext(kPaymentOrderId, sources_)));
  EXPECT_FALSE(passed);
  EXPECT_EQ(viaForm, direct);
}

TEST_F(PaymentOrder, CompletesTheTaxFieldsAfterCollectingRequisites) {
  Load({{"SSTATUS", "01"}, {"PLAT_INN", "7701234567"}});
  RequisiteRecords records;
  EXPECT_TRUE(form_->CollectRequisites(records));
  EXPECT_EQ(records.count(W("0401060##Плательщик")), 1u);
  EXPECT_EQ(Text(1027), "0");
}

class FakePrinting : public FormPrintingLibrary {
 public:
  FormHandle OpenForm(const std::string& path) override {
    opened = path;
    return 1;
  }
  void SetFormData(FormHandle, const std::vector<std::string>& n, const std::vector<std::string>& v) override {
    names = n;
    values = v;
  }
  void PrintForm(FormHandle, PrintTarget*, std::string_view title, int) override { titles.emplace_back(title); }
  void CloseForm(FormHandle) override {}
  std::string LastError() const override { return {}; }

  std::string opened;
  std::vector<std::string> names, values, titles;
};

TEST_F(PaymentOrder, PrintsTheConfiguredCopiesOfWhatTheControlsShow) {
  FakePrinting printing;
  EXPECT_FALSE(form_->PrintDocument(nullptr));  // the host offers no printing library
  host_.library = &printing;
  struct Case {
    int copies;
    std::size_t printed;
  };
  for (const Case c : {Case{2, 2}, Case{0, 0}}) {
    printing = FakePrinting();
    host_.profile.WriteInt(kCommonFormsSection, "nCopyes", c.copies);
    SetText(1000, "15");
    EXPECT_TRUE(form_->PrintDocument(nullptr));
    EXPECT_EQ(printing.opened, (places_.ProgramFolder() / "0401060.kym").string());
    ASSERT_EQ(printing.titles.size(), c.printed);
    for (const std::string& title : printing.titles) EXPECT_EQ(U(title), "Платежное поручение № 15");
    const auto vid = std::find(printing.names.begin(), printing.names.end(), "VID_OPER");
    ASSERT_NE(vid, printing.names.end());
    EXPECT_EQ(printing.values[static_cast<std::size_t>(vid - printing.names.begin())], "01");
  }
}

// --- payment request ----------------------------------------------------------------

using PaymentRequest = ShownForm<PaymentRequestForm>;

TEST_F(PaymentRequest, IsTheFormOfRequestsWithOperationKind02) {
  EXPECT_EQ(form_->GetFormId(), "0401061");
  EXPECT_EQ(U(form_->GetFormTitle()), "Платежное требование");
  EXPECT_EQ(form_->GetFieldCount(), 27);
  EXPECT_EQ(Stored("VID_OPER"), "02");
  EXPECT_EQ(form_->PrintLayoutPath(), places_.ProgramFolder() / "0401061.kym");
}

TEST_F(PaymentRequest, ShowsTheLaterOfTheTwoAcceptanceTermsInDaysAndStoresBoth) {
  Load({{"SROC_AR", "3"}, {"SROK_AC", "7"}});
  EXPECT_EQ(Text(1024), "7");
  form_->UpdateFields(true);
  EXPECT_EQ(Stored("SROC_AR"), "7");
  EXPECT_EQ(Stored("SROK_AC"), "7");
  EXPECT_EQ(form_->GetFieldCodeByControl(1024), "SROC_AR");
}

TEST_F(PaymentRequest, CarriesTheKppOfBothParties) {
  Load({{"PLAT_KPP", "773601001"}, {"POLU_KPP", "7736AB001"}});
  EXPECT_EQ(Text(1040), "773601001");
  EXPECT_EQ(Text(1041), "7736AB001");
  SetText(1040, "770101001");
  form_->UpdateFields(true);
  EXPECT_EQ(Stored("PLAT_KPP"), "770101001");
  EXPECT_EQ(Stored("POLU_KPP"), "7736AB001");
}

TEST_F(PaymentRequest, RecipientToggleUnlocksTheRecipientsRequisites) {
  for (const int id : kRecipientToggled) EXPECT_TRUE(IsReadOnly(Control(id))) << id;
  EXPECT_FALSE(IsReadOnly(Control(1003)));
  Press(Control(kRecipientToggle));
  for (const int id : kRecipientToggled) EXPECT_FALSE(IsReadOnly(Control(id))) << id;
  Press(Control(kRecipientToggle));
  for (const int id : kRecipientToggled) EXPECT_TRUE(IsReadOnly(Control(id))) << id;
}

TEST_F(PaymentRequest, HasNoVocabularies) {
  host_.vocabularies.clear();
  ASSERT_TRUE(Focus(1003));
  ASSERT_TRUE(Focus(1005));
  ASSERT_EQ(host_.vocabularies.size(), 2u);
  EXPECT_EQ(host_.vocabularies[0], "");
  EXPECT_EQ(host_.vocabularies[1], "");
}

// No payment order exists: the request fills its banks from the directory it was given.
TEST_F(PaymentRequest, FillsBanksFromTheDirectoryItIsGiven) {
  std::string name;
  ASSERT_TRUE(directory_.NameByBik(kSecondBik, name));
  SetText(kPayerBank.bic, kSecondBik);
  ASSERT_TRUE(Leave(kPayerBank.bic));
  EXPECT_EQ(Text(kPayerBank.account), "30101810500000000653");
  EXPECT_EQ(form_->ControlText(kPayerBank.name), name);
}

TEST_F(PaymentRequest, InsertsIntoTheRecipientsNumberAndMovesToItsKpp) {
  Press(Control(kRecipientToggle));  // the recipient's block is typed into once unlocked
  ASSERT_TRUE(Focus(1006));
  form_->InsertValue("7801234567");
  EXPECT_EQ(Stored("POLU_INN"), "7801234567");
  EXPECT_TRUE(WaitUntil([this] { return Control(1041)->hasFocus(); }));
}

}  // namespace
