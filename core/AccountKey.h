#pragma once
// The control key of a 20-digit account number with its bank's BIK (Bank of Russia
// procedure of 08.09.1997 No. 515): weights 7 1 3 over the 3-digit prefix and the account.

#include <optional>
#include <string>
#include <string_view>

// Where an account is held decides the prefix: at a credit institution the last three
// digits of its BIK; in a Bank of Russia unit "0" and digits 5-6 of the unit's BIK.
enum class AccountHolder { CreditInstitution, BankOfRussia };

// Correspondent accounts (30101) and single treasury accounts (40102) are held in the
// Bank of Russia whatever bank they name.
bool IsHeldInBankOfRussia(std::string_view account);

// The 3-digit prefix; nullopt unless the BIK has 9 digits.
std::optional<std::string> AccountKeyPrefix(std::string_view bik, AccountHolder holder);
// The prefix decided by the account alone (30101 and 40102 in the Bank of Russia).
std::optional<std::string> AccountKeyPrefix(std::string_view bik, std::string_view account);

// True when the weighted sum of prefix + account is a multiple of 10; false unless the
// prefix has 3 digits and the account 20.
bool AccountKeyMatches(std::string_view prefix, std::string_view account);
bool AccountKeyIsValid(std::string_view bik, std::string_view account);

// The account with its key digit (position 9) set so that it passes the check.
std::optional<std::string> WithAccountKey(std::string_view bik, std::string_view account);
