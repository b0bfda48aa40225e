#pragma once
// One connection to the office's PostgreSQL server (libpq). Every statement goes with its
// values as bound parameters, never spliced into its text. Texts are UTF-8 here; the office
// journal converts at its edge.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

// The answer to one statement: rows of text values, or the server's refusal.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(pg_result* result);
  ~PgResult();
  PgResult(PgResult&& other) noexcept;
  PgResult& operator=(PgResult&& other) noexcept;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;

  bool Ok() const;
  int Rows() const;
  std::string Value(int row, int column) const;
  bool IsNull(int row, int column) const;
  // The SQLSTATE of a refusal ("42501"), empty when none.
  std::string State() const;
  // The server's primary message (UTF-8), empty when none.
  std::string Message() const;

 private:
  pg_result* result_ = nullptr;
};

using PgParameters = std::vector<std::optional<std::string>>;  // nullopt is NULL

// How long a connection waits for a server that does not answer, in seconds, when neither the
// connection string nor PGCONNECT_TIMEOUT says: libpq's own default is to wait for ever.
inline constexpr int kDefaultConnectTimeoutSeconds = 5;

class PgConnection {
 public:
  // `conninfo` as libpq takes it ("service=vyr", "host=a,b dbname=office
  // target_session_attrs=read-write"); libpq finds the password itself (~/.pgpass, PGPASSFILE).
  // A server that does not answer is given up after the connection string's connect_timeout,
  // PGCONNECT_TIMEOUT or kDefaultConnectTimeoutSeconds (each host of a list as long).
  // nullptr with libpq's reason (UTF-8) in `error`.
  static std::unique_ptr<PgConnection> Open(const std::string& conninfo, std::string* error);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  PgResult Exec(std::string_view sql, const PgParameters& parameters = {});
  // A script of the program's own statements, without parameters (the schema's migrations).
  PgResult ExecScript(const std::string& script);
  // Whether the connection still stands; after a lost connection, one attempt to reconnect.
  bool Alive();
  bool Reconnect();
  // libpq's last message about the connection (UTF-8).
  std::string ConnectionError() const;
  // The login role the server knows this session by.
  const std::string& User() const { return user_; }

 private:
  explicit PgConnection(pg_conn* connection);
  pg_conn* connection_ = nullptr;
  std::string user_;
};
