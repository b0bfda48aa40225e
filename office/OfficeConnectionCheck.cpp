#include "office/OfficeConnectionCheck.h"

#include "core/CodePage.h"
#include "office/PgConnection.h"

namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string FromUtf8(const std::string& utf8) { return Utf8ToCp1251(utf8).value_or(utf8); }

}  // namespace

OfficeConnectionCheck CheckOfficeConnection(const std::string& conninfo) {
  std::string error;
  const auto connection = PgConnection::Open(conninfo, &error);
  if (!connection) return {false, std::string("Нет подключения к серверу: "_w) + FromUtf8(Trimmed(error))};
  const PgResult version = connection->Exec("SELECT current_setting('server_version')");
  std::string message("Подключено: PostgreSQL "_w);
  message += version.Ok() && version.Rows() == 1 ? FromUtf8(version.Value(0, 0)) : std::string("?");
  message += ", вход "_w;
  message += FromUtf8(connection->User());
  return {true, message};
}
