#include "office/PgConnection.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <utility>

PgResult::PgResult(pg_result* result) : result_(result) {}
PgResult::~PgResult() {
  if (result_ != nullptr) PQclear(result_);
}
PgResult::PgResult(PgResult&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
PgResult& PgResult::operator=(PgResult&& other) noexcept {
  if (this != &other) {
    if (result_ != nullptr) PQclear(result_);
    result_ = std::exchange(other.result_, nullptr);
  }
  return *this;
}

bool PgResult::Ok() const {
  if (result_ == nullptr) return false;
  const ExecStatusType status = PQresultStatus(result_);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}
int PgResult::Rows() const { return result_ != nullptr ? PQntuples(result_) : 0; }
std::string PgResult::Value(int row, int column) const {
  if (result_ == nullptr || row >= PQntuples(result_) || column >= PQnfields(result_)) return {};
  return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
}
bool PgResult::IsNull(int row, int column) const {
  return result_ == nullptr || PQgetisnull(result_, row, column) != 0;
}
std::string PgResult::State() const {
  const char* state = result_ != nullptr ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
  return state != nullptr ? state : "";
}
std::string PgResult::Message() const {
  const char* message = result_ != nullptr ? PQresultErrorField(result_, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  return message != nullptr ? message : "";
}

PgConnection::PgConnection(pg_conn* connection) : connection_(connection) {
  if (const char* user = PQuser(connection_)) user_ = user;
}
PgConnection::~PgConnection() { PQfinish(connection_); }

std::unique_ptr<PgConnection> PgConnection::Open(const std::string& conninfo, std::string* error) {
  // The default timeout goes first and the connection string, expanded, after it: a
  // connect_timeout the string gives is the one that holds. A null value leaves it to
  // PGCONNECT_TIMEOUT.
  const std::string timeout = std::to_string(kDefaultConnectTimeoutSeconds);
  const char* const keywords[] = {"connect_timeout", "dbname", nullptr};
  const char* const values[] = {std::getenv("PGCONNECT_TIMEOUT") != nullptr ? nullptr : timeout.c_str(),
                                conninfo.c_str(), nullptr};
  pg_conn* connection = PQconnectdbParams(keywords, values, 1);
  if (connection == nullptr) {
    if (error != nullptr) *error = "out of memory";
    return nullptr;
  }
  if (PQstatus(connection) != CONNECTION_OK) {
    if (error != nullptr) *error = PQerrorMessage(connection);
    PQfinish(connection);
    return nullptr;
  }
  // The texts of this program travel as UTF-8 whatever the server's default.
  PQsetClientEncoding(connection, "UTF8");
  return std::unique_ptr<PgConnection>(new PgConnection(connection));
}

PgResult PgConnection::Exec(std::string_view sql, const PgParameters& parameters) {
  std::vector<const char*> values;
  values.reserve(parameters.size());
  for (const auto& parameter : parameters) values.push_back(parameter ? parameter->c_str() : nullptr);
  const std::string text(sql);
  return PgResult(PQexecParams(connection_, text.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0));
}

PgResult PgConnection::ExecScript(const std::string& script) { return PgResult(PQexec(connection_, script.c_str())); }

bool PgConnection::Alive() {
  if (PQstatus(connection_) == CONNECTION_OK) return true;
  return Reconnect();
}

bool PgConnection::Reconnect() {
  PQreset(connection_);
  if (PQstatus(connection_) != CONNECTION_OK) return false;
  PQsetClientEncoding(connection_, "UTF8");
  return true;
}

std::string PgConnection::ConnectionError() const { return PQerrorMessage(connection_); }
