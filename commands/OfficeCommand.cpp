#include "commands/OfficeCommand.h"

#include <unistd.h>

#include <ostream>

#include "core/CodePage.h"
#include "core/Settings.h"
#include "office/OfficeJournal.h"
#include "office/OfficePush.h"
#include "office/OfficeSchema.h"
#include "core/DataPlaces.h"
#include "office/PgConnection.h"
#include "program/CheckCommand.h"

int RunOfficeInitCommand(const ApplicationProfile& profile, std::ostream& out, std::ostream& errors) {
  const std::string conninfo = Cp1251ToUtf8(profile.ReadString(kOfficeSection, kOfficeConnectionKey));
  std::string reason;
  const auto connection = PgConnection::Open(conninfo, &reason);
  if (!connection) {
    errors << "vyr --office-init: " << Cp1251ToUtf8("нет связи с сервером общего журнала: "_w) << reason;
    if (reason.empty() || reason.back() != '\n') errors << '\n';
    return kExitUnusableInput;
  }
  const OfficeInitResult result = InitOfficeDatabase(*connection);
  (result.ok ? out : errors) << (result.ok ? "" : "vyr --office-init: ") << Cp1251ToUtf8(result.message) << '\n';
  return result.ok ? 0 : kExitUnusableInput;
}

namespace {

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "workstation";
  return name;
}

std::string Counts(const OfficePushCount& count) {
  return Cp1251ToUtf8(std::string("новых "_w) + std::to_string(count.added) + std::string(", изменённых "_w) +
                      std::to_string(count.changed) + std::string(", без изменений "_w) +
                      std::to_string(count.unchanged) + std::string(", не принято "_w) +
                      std::to_string(count.refused));
}

}  // namespace

int RunOfficePushCommand(const DataPlaces& places, const ApplicationProfile& profile, std::ostream& out,
                         std::ostream& errors) {
  const std::string conninfo = Cp1251ToUtf8(profile.ReadString(kOfficeSection, kOfficeConnectionKey));
  std::string error;
  const std::string workstation = HostName();
  const auto office = OfficeJournal::Connect(conninfo, workstation, &error);
  if (!office) {
    errors << "vyr --office-push: " << Cp1251ToUtf8(error) << '\n';
    return kExitUnusableInput;
  }
  const OfficePushOutcome outcome =
      PushToOffice(*office,
                   {places.FolderFor(DataKind::Journal), places.FolderFor(DataKind::Groups),
                    places.FolderFor(DataKind::Gallery)},
                   workstation);
  if (!outcome.completed) {
    for (const std::string& message : outcome.messages) errors << "vyr --office-push: " << Cp1251ToUtf8(message) << '\n';
    return kExitUnusableInput;
  }
  out << Cp1251ToUtf8("Документы: "_w) << Counts(outcome.documents) << Cp1251ToUtf8("; нечитаемых "_w)
      << outcome.unreadable << '\n'
      << Cp1251ToUtf8("Действия: "_w) << Counts(outcome.actions) << '\n'
      << Cp1251ToUtf8("Контрагенты: "_w) << Counts(outcome.counterparties) << '\n'
      << Cp1251ToUtf8("Шаблоны: "_w) << Counts(outcome.templates) << '\n';
  for (const std::string& message : outcome.messages) errors << Cp1251ToUtf8(message) << '\n';
  const bool whole = outcome.unreadable == 0 && outcome.documents.refused == 0 && outcome.actions.refused == 0 &&
                     outcome.counterparties.refused == 0 && outcome.templates.refused == 0;
  return whole ? kExitCorrect : kExitFaults;
}
