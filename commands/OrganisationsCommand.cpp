#include "commands/OrganisationsCommand.h"

#include <algorithm>
#include <ostream>

#include "core/CodePage.h"
#include "core/DataPlaces.h"
#include "core/Settings.h"

namespace {

std::string Utf8(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

// The book of the data folder, read as the window reads it: an older profile's own
// requisites become the first organisation here too.
std::optional<OrganisationBook> LoadBook(const DataPlaces& places, ApplicationProfile& profile, std::ostream& errors) {
  OrganisationBook book(places.FolderFor(DataKind::Organisations), profile);
  const bool loaded = book.Load();
  for (const std::string& problem : book.Problems()) errors << Utf8(problem) << '\n';
  if (!loaded) return std::nullopt;
  return book;
}

}  // namespace

int RunOrganisationsCommand(const DataPlaces& places, const ApplicationProfile& profile, std::ostream& out,
                            std::ostream& errors) {
  ApplicationProfile writable(profile.Path());
  const std::optional<OrganisationBook> book = LoadBook(places, writable, errors);
  if (!book) return 2;
  for (const Organisation& organisation : book->All()) {
    std::string accounts;
    for (const OrganisationAccount& account : organisation.accounts)
      accounts += (accounts.empty() ? "" : ", ") + account.number;
    out << organisation.id << '\t' << organisation.inn << '\t' << organisation.kpp << '\t' << Utf8(organisation.name)
        << '\t' << accounts;
    if (organisation.id == book->CurrentId()) out << '\t' << Utf8("текущая"_w);
    out << '\n';
  }
  return 0;
}

std::optional<Organisation> OrganisationForCommand(const DataPlaces& places, const ApplicationProfile& profile,
                                                   std::string_view wanted, std::ostream& errors) {
  const std::string prefix = "vyr --organisation: ";
  const std::optional<std::string> text = Utf8ToCp1251(wanted);
  if (!text || text->empty()) {
    errors << prefix << Utf8("укажите ИНН или наименование организации"_w) << '\n';
    return std::nullopt;
  }
  ApplicationProfile writable(profile.Path());
  const std::optional<OrganisationBook> book = LoadBook(places, writable, errors);
  if (!book) return std::nullopt;
  std::vector<const Organisation*> found;
  for (const Organisation& organisation : book->All())
    if (organisation.inn == *text) found.push_back(&organisation);
  if (found.empty()) {
    const std::string upper = Cp1251ToUpper(*text);
    for (const Organisation& organisation : book->All())
      if (Cp1251ToUpper(organisation.name).find(upper) != std::string::npos) found.push_back(&organisation);
  }
  if (found.size() == 1) return book->FromFile(found.front()->id).value_or(*found.front());
  if (found.empty()) {
    errors << prefix << Utf8("организации «"_w) << wanted << Utf8("» нет в списке (vyr --organisations)"_w) << '\n';
    return std::nullopt;
  }
  errors << prefix << Utf8("под «"_w) << wanted << Utf8("» подходят несколько организаций:"_w);
  for (const Organisation* organisation : found) errors << ' ' << Utf8(organisation->Caption()) << ';';
  errors << ' ' << Utf8("укажите ИНН"_w) << '\n';
  return std::nullopt;
}
