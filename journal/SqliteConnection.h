#pragma once
// A thin RAII layer over the SQLite C interface: a connection and prepared statements with
// bound parameters (no text of the user's ever becomes SQL). Texts are UTF-8 here.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool Prepared() const { return statement_ != nullptr; }
  int PrepareResult() const { return prepareResult_; }
  // Parameters count from 1.
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& BindNull(int index);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  void Reset();
  std::int64_t Integer(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3_stmt* statement_ = nullptr;
  int prepareResult_ = SQLITE_OK;
};

class SqliteConnection {
 public:
  SqliteConnection() = default;
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // sqlite3_open_v2 with a URI allowed; the result code.
  int Open(const std::string& name, int flags);
  void Close();
  sqlite3* Handle() const { return db_; }
  // Runs statements without results; the result code.
  int Execute(std::string_view sql);
  // The first column of the first row, or nullopt on an error or no row.
  std::optional<std::int64_t> QueryInteger(std::string_view sql, int* result = nullptr);
  std::string LastMessage() const;

 private:
  sqlite3* db_ = nullptr;
};

// "file:" URI of a path, with the characters a URI reserves escaped.
std::string SqliteFileUri(const std::string& path, std::string_view query);
// Damage of the file itself, as opposed to a busy or missing database.
bool IsDamageResult(int result);
