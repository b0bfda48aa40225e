#pragma once
// Whether the office's server can be reached with a connection string, for the settings page:
// the server's version and the login it knows us by, or libpq's reason.

#include <string>

struct OfficeConnectionCheck {
  bool connected = false;
  std::string message;  // for the user, Windows-1251
};

// Connects once and closes the connection again.
OfficeConnectionCheck CheckOfficeConnection(const std::string& conninfo);
