#pragma once
// One participant of the Bank of Russia's directory as the payment forms and their checks
// see it, whatever file it came from. Texts are Windows-1251; dates DD.MM.YYYY or empty.

#include <string>
#include <string_view>
#include <vector>

// A restriction of a participant or of one of its accounts (codes of the directory:
// URRS, LWRS, CLRS, SDRS, ...).
struct BankRestriction {
  std::string code;
  std::string date;
  std::string successorBik;  // SDRS: the BIK that took the account over
};

struct BankAccount {
  std::string number;
  // CRSA correspondent account, UTRA single treasury account, BANA, TRSA, CLAC, ...;
  // a dBase directory gives its one account as CRSA.
  std::string type;
  std::string holderBik;  // the Bank of Russia unit that holds the account (AccountCBRBIC)
  std::string dateOut;
  bool deleted = false;   // ACDL
  std::vector<BankRestriction> restrictions;
};

struct BankRecord {
  std::string bik;
  std::string name;             // NameP
  std::string placeType;        // Tnp: "г", "п", ...
  std::string place;            // Nnp
  std::string participantType;  // PtType of the directory ("20" credit institution, "52" treasury office, ...)
  std::string dateOut;
  bool deleted = false;         // PSDL
  std::vector<BankRestriction> restrictions;
  std::vector<BankAccount> accounts;
  // What the form's bank name field receives ("ПАО Сбербанк г. Москва").
  std::string text;
};

// Participants whose accounts are held in the Bank of Russia itself: its units (main
// offices, cash-settlement centres, field units) and the Bank of Russia's own clients.
bool IsBankOfRussiaUnit(std::string_view participantType);

// The bank text of a directory participant: its name and place, "ПАО Сбербанк г. Москва".
// A place type of up to three letters is an abbreviation and gets its period ("г" -> "г.");
// a word ("город") or one that has its period stays. Nothing is cut: the name is whole.
std::string ComposeParticipantText(std::string_view name, std::string_view placeType, std::string_view place);
