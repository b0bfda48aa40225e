// The headless commands behind one switch: the module of the commands runs them, the tests
// call them. Apart from ProgramCommandLine.cpp, so that the executable, which reads the
// command line, links none of the journal and the imports.
#include "program/ProgramCommandLine.h"

#include <iostream>

#include "commands/BankImportCommand.h"
#include "vocab/BankDirectory.h"
#include "forms/CheckSources.h"
#include "forms/SingleTaxPayment.h"
#include "program/CheckCommand.h"
#include "core/CodePage.h"
#include "commands/OrganisationsCommand.h"
#include "commands/ReindexCommand.h"
#include "commands/ReportCommand.h"
#include "commands/StatementCommand.h"
#include "commands/OfficeCommand.h"

int ProgramCommandLine::RunHeadless(int argc, char* argv[], const DataPlaces& places,
                                    const ApplicationProfile& profile) const {
  const QStringList documents = parser_.positionalArguments();
  // --organisation: the organisation the report, the export and the imports are for.
  std::optional<Organisation> organisation;
  const ProgramCommand asked = Asked();
  if (const std::optional<int> misplaced = MisplacedOrganisation()) return *misplaced;
  if (parser_.isSet(organisation_)) {
    organisation = OrganisationForCommand(places, profile, OrganisationWanted(), std::cerr);
    if (!organisation) return kExitUnusableInput;
  }
  switch (asked) {
    case ProgramCommand::Organisations:
      return RunOrganisationsCommand(places, profile, std::cout, std::cerr);
    case ProgramCommand::Reindex:
      return RunReindexCommand(places, Documents(argc, argv), std::cout, std::cerr);
    case ProgramCommand::Statement:
      return RunStatementCommand(places, Documents(argc, argv), std::cout, std::cerr);
    case ProgramCommand::Report:
      if (documents.size() != 2) {
        std::cerr << "vyr --report: " << Cp1251ToUtf8("укажите начало и конец периода: С ПО (ДД.ММ.ГГГГ)"_w) << '\n';
        return kExitUnusableInput;
      }
      return RunReportCommand(places, documents[0].toStdString(), documents[1].toStdString(),
                              parser_.isSet(csv_) ? RawPath(parser_.value(csv_), argc, argv) : std::filesystem::path(),
                              std::cout, std::cerr, organisation ? std::string_view(organisation->inn) : std::string_view());
    case ProgramCommand::Exchange: {
      // The export checks the documents as it always has, without a bank directory: a BIK
      // is not looked up.
      const BankDirectory noDirectory;
      const std::optional<SingleTaxPaymentRules> rules = ReadProgramSingleTaxPaymentRules(places);
      return exchange_
          ->Run(parser_, Documents(argc, argv), argc, argv, places, profile,
                {noDirectory, rules ? &*rules : nullptr, &profile}, std::cout, std::cerr,
                organisation ? &*organisation : nullptr)
          .value_or(kExitUnusableInput);
    }
    case ProgramCommand::Check:
      return RunCheck(argc, argv, places, profile);
    case ProgramCommand::ImportBanks:
      return RunBankImportCommand(places, RawPath(parser_.value(importBanks_), argc, argv), std::cout, std::cerr);
    case ProgramCommand::OfficeInit:
      return RunOfficeInitCommand(profile, std::cout, std::cerr);
    case ProgramCommand::OfficePush:
      return RunOfficePushCommand(places, profile, std::cout, std::cerr);
    case ProgramCommand::Window:
      return NoCommand();
    case ProgramCommand::Help:
    case ProgramCommand::Version:
    case ProgramCommand::Pdf:
      break;
  }
  return kExitUnusableInput;
}
