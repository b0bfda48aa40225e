#pragma once
// The vocabulary of the 1CClientBankExchange format shared by its reader and writer: the
// keys, the document kinds, the value forms (sums, dates) and the code pages of the files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class ExchangeKey : std::uint8_t {
  Unknown,
  // structure of the file
  SectionDocument, EndDocument, SectionAccount, EndAccount, EndFile, FormatVersion, Encoding, DocumentKind,
  // document: header
  Number, Date, Sum,
  // payer
  PayerAccount, Payer, PayerInn, Payer1, Payer2, Payer3, Payer4, PayerSettlementAccount,
  PayerBank1, PayerBank2, PayerBik, PayerCorrAccount,
  // payee
  PayeeAccount, Payee, PayeeInn, Payee1, Payee2, Payee3, Payee4, PayeeSettlementAccount,
  PayeeBank1, PayeeBank2, PayeeBik, PayeeCorrAccount,
  // payment
  PaymentKind, OperationKind, Code, PurposeCode, Purpose,
  Purpose1, Purpose2, Purpose3, Purpose4, Purpose5, Purpose6,
  // budget fields 101-110
  PayerStatus, PayerKpp, PayeeKpp, Kbk, Oktmo, TaxBasis, TaxPeriod, TaxDocumentNumber, TaxDocumentDate, TaxType,
  // priority, terms
  Queue, PaymentTerm, AcceptanceTerm, Terms1, Terms2, Terms3,
  // statement: the operation's dates and the account section
  DateDebited, DateCredited, StartDate, EndDate, AccountOfSection, OpeningBalance, TotalCredited, TotalDebited,
  ClosingBalance,
  Count
};
inline constexpr std::size_t kExchangeKeyCount = static_cast<std::size_t>(ExchangeKey::Count);

// The key as the format spells it (Windows-1251).
std::string_view ExchangeKeyName(ExchangeKey key);
// A key of a line: exact spelling first, then regardless of letter case and of Ё/Е, and
// the aliases other programs write (ОКТМО for ОКАТО). Unknown for anything else.
ExchangeKey FindExchangeKey(std::string_view key);

inline constexpr std::string_view kExchangeMarker = "1CClientBankExchange";
inline constexpr std::string_view kExchangeVersion = "1.03";

// Which of the two payment forms a document kind after "СекцияДокумент=" names; the empty
// text for any other kind. Letter case, Ё and repeated spaces do not matter.
std::string_view FormOfDocumentKind(std::string_view kind);
// "Платежное поручение" / "Платежное требование" for a form identifier.
std::string_view DocumentKindOfForm(std::string_view formId);

// A field map amount "rubles-kopecks" as the format writes it: "1234.56"; nullopt when
// it is empty, not digits (kopecks 0 to 99) or past the limit of sums.
std::optional<std::string> FieldAmountToExchange(std::string_view amount);
// A sum from a file ("1234.56", "840", "1 234,56", "1234.5") as "rubles-kopecks" with two
// digits of kopecks; nullopt when it is not a sum or is past the limit of sums (SumLimit.h),
// which `overLimit` (when given) tells.
std::optional<std::string> ExchangeSumToFieldAmount(std::string_view sum, bool* overLimit = nullptr);

// D.M.YYYY, DD.MM.YY or DD/MM/YYYY as DD.MM.YYYY (a two-digit year is 20YY); nullopt when
// the text is not a calendar date.
std::optional<std::string> NormalizedDate(std::string_view text);

// The next line of `text` (its end, LF, CR LF or CR, left off), `text` moved past it; false
// when nothing is left.
bool TakeExchangeLine(std::string_view& text, std::string_view& line);

// Spaces and TABs off both ends.
std::string_view TrimBlanks(std::string_view text);

// The parts one after another (texts, views, characters).
template <class... Parts>
std::string JoinText(const Parts&... parts) {
  std::string text;
  ((text += parts), ...);
  return text;
}
