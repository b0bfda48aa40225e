#pragma once
// Finding a bank in the directory in use by what the user remembers of it.

#include <cstddef>
#include <string_view>
#include <vector>

class CompiledBankDirectory;

// Positions (BIK order) of the banks whose BIK or bank text (name and place) holds every
// word of the query, letter case ignored and Ё read as Е; every bank for an empty query.
// At most `limit` positions.
std::vector<std::size_t> SearchBanks(const CompiledBankDirectory& directory, std::string_view query,
                                     std::size_t limit);
