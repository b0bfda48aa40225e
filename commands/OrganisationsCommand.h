#pragma once
// The organisations on the command line: `vyr --organisations` lists them, and
// `--organisation ИНН` (or a part of the name) chooses the one that --report, --export-1c,
// --import-1c and --from-qr work for.

#include <iosfwd>
#include <optional>
#include <string_view>

#include "store/Organisations.h"

class ApplicationProfile;
class DataPlaces;

// One line per organisation: number, INN, KPP, name, accounts, and «текущая» for the current
// one; exit 0, or 2 when the organisations cannot be had.
int RunOrganisationsCommand(const DataPlaces& places, const ApplicationProfile& profile, std::ostream& out,
                            std::ostream& errors);

// The organisation `wanted` (UTF-8) names: its INN, or a part of its name (letter case aside)
// that only it has. nullopt with the reason printed, for a usage error (exit 2).
std::optional<Organisation> OrganisationForCommand(const DataPlaces& places, const ApplicationProfile& profile,
                                                   std::string_view wanted, std::ostream& errors);
