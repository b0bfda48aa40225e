#include "commands/OfficeCommand.h"

#include <ostream>

#include "core/CodePage.h"
#include "core/Settings.h"
#include "office/OfficeJournal.h"
#include "office/OfficeSchema.h"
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
