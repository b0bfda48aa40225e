#pragma once
// The office journal's schema on the server: the schema `vyr` with its version table, made
// by migrations in order, and the program's three group roles. Made once per database by
// `vyr --office-init`, by a login that may create roles; a database that holds anything
// else is refused.

#include <string>
#include <string_view>

class PgConnection;

// The group roles the office's logins are made members of.
inline constexpr std::string_view kOfficeAdministratorRole = "vyr_administrator";
inline constexpr std::string_view kOfficeAccountantRole = "vyr_accountant";
inline constexpr std::string_view kOfficeViewerRole = "vyr_viewer";

// The version the program's migrations lead to.
int OfficeSchemaVersion();

struct OfficeInitResult {
  bool ok = false;
  bool created = false;   // false: the schema was there and is brought to the current version
  int fromVersion = 0;    // the version found, 0 for an empty database
  std::string message;    // for the user, Windows-1251
};

// Creates the schema in an empty database (or brings the program's own schema up to date),
// and the roles when missing; refuses a database with tables, views or schemas of others.
OfficeInitResult InitOfficeDatabase(PgConnection& connection);

// The version of the office schema in the database, 0 when there is none, -1 when it cannot
// be read (with the server's reason, UTF-8, in `error`).
int ReadOfficeSchemaVersion(PgConnection& connection, std::string* error);
