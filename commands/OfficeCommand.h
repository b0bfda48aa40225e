#pragma once
// `vyr --office-init`: the office's shared journal made in an empty PostgreSQL database (the
// schema, its version, the roles vyr_administrator, vyr_accountant and vyr_viewer), through the
// connection of `[Office] Connection` in the profile (libpq's defaults, PGHOST, PGSERVICE...,
// when it is empty). Run again, it brings the schema up to date; a database holding something
// else is refused. Exit 0 made or up to date, 2 refused or the server not reached.

#include <iosfwd>

class ApplicationProfile;
class DataPlaces;

int RunOfficeInitCommand(const ApplicationProfile& profile, std::ostream& out, std::ostream& errors);

// `vyr --office-push`: this workstation's journal (documents and action log), counterparty book
// and own templates uploaded to the office journal (office/OfficePush.h); one line of counts,
// then each refusal. Exit 0 all taken, 1 some refused or unreadable, 2 the server or the local
// journal not reached.
int RunOfficePushCommand(const DataPlaces& places, const ApplicationProfile& profile, std::ostream& out,
                         std::ostream& errors);
