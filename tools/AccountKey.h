#pragma once
// The control key of a 20-digit account number with its bank's BIK (Bank of Russia
// procedure of 08.09.1997 No. 515): weights 7 1 3 over the 3-digit prefix and the account.

#include <optional>
#include <string>
#include <string_view>

// The 3-digit prefix of an account held at the bank of that BIK: the last three digits;
// for an account held in a Bank of Russia unit (correspondent accounts 30101, the single
// treasury account 40102) "0" and digits 5-6 of the BIK.
std::optional<std::string> AccountKeyPrefix(std::string_view bik, std::string_view account);

// True when the weighted sum of prefix + account is a multiple of 10.
bool AccountKeyIsValid(std::string_view bik, std::string_view account);

// The account with its key digit (position 9) set so that it passes the check.
std::optional<std::string> WithAccountKey(std::string_view bik, std::string_view account);
