#pragma once
// The exchange with bank clients from the command line:
//   vyr --export-1c OUT.txt FILE.kyd...   documents checked, then one exchange file written
//   vyr --import-1c FILE.txt --to DIR     each payment section of the file a document in DIR
//   vyr --from-qr FILE... --to DIR        each payment QR code of the pictures and PDFs a payment order in DIR
// Exit 0 when done, 1 when a document has faults (export) or a section could not be read
// (import), 2 when a file cannot be read or written or is not the format. No display needed.

#include <QCommandLineOption>
#include <QStringList>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "exchange/ExchangeFiles.h"

struct CheckSources;
class ApplicationProfile;
class DataPlaces;
class QCommandLineParser;
struct Organisation;

// The options are in ExchangeOptions.cpp, the commands (Run) in ExchangeCommandLine.cpp: the
// executable reads the command line and links none of the journal.
class ExchangeCommandLine {
 public:
  // Adds --export-1c, --import-1c, --from-qr and --to to the parser.
  explicit ExchangeCommandLine(QCommandLineParser& parser);
  // True for an argument that asks for one of the commands (they run without a display).
  static bool Wants(const char* argument);
  // True when the parsed command line asks for one of them.
  bool Asked(const QCommandLineParser& parser) const;
  // The command's exit code when one was asked for; nullopt otherwise. `documents` are the
  // positional arguments as the system gave their bytes; the options' file names are taken
  // from `argv` byte for byte too. The export checks the documents against `sources`, the
  // import takes its VAT rate from `profile`; both record what they did in the journal of
  // `places`. With `organisation` (--organisation) the export takes its documents only, the
  // import its VAT rate, and the orders made from QR codes its requisites as the payer's.
  std::optional<int> Run(const QCommandLineParser& parser, const std::vector<std::filesystem::path>& documents,
                         int argc, char* argv[], const DataPlaces& places, const ApplicationProfile& profile,
                         const CheckSources& sources, std::ostream& out, std::ostream& errors,
                         const Organisation* organisation = nullptr) const;

 private:
  QCommandLineOption export_;
  QCommandLineOption import_;
  QCommandLineOption fromQr_;
  QCommandLineOption to_;
};

// What the export and import say, and their messages, as the command line prints them (UTF-8).
// `organisationInn`: every document must be of that organisation (empty: of one, whichever).
int RunExportCommand(const DataPlaces& places, const std::filesystem::path& file,
                     std::span<const std::filesystem::path> documents, const CheckSources& sources, std::ostream& out,
                     std::ostream& errors, std::string_view organisationInn = {});
// `vatRate`: the rate of documents whose purpose names none; empty for the profile's.
int RunImportCommand(const DataPlaces& places, const ApplicationProfile& profile, const std::filesystem::path& file,
                     const std::filesystem::path& folder, std::ostream& out, std::ostream& errors,
                     std::string_view vatRate = {});

// The header of files the program writes: its name as the sender, the time now.
ExchangeHeader ProgramExchangeHeader();
// The VAT rate of imported documents whose purpose names none: the payment order's setting.
std::string ImportedVatRate(const ApplicationProfile& profile);
