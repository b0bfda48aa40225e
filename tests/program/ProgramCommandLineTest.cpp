#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/ProgramCommandLine.h"

namespace {

// The command line as main() has it: the raw arguments and their decoded list.
struct Arguments {
  explicit Arguments(std::vector<std::string> given) : strings(std::move(given)) {
    strings.insert(strings.begin(), "vyr");
    for (std::string& argument : strings) {
      pointers.push_back(argument.data());
      decoded << QString::fromLocal8Bit(argument.c_str());
    }
    pointers.push_back(nullptr);
  }
  int Count() const { return static_cast<int>(strings.size()); }
  char** Raw() { return pointers.data(); }

  std::vector<std::string> strings;
  std::vector<char*> pointers;
  QStringList decoded;
};

// Which command a command line asks for decides where it runs (here, the module of the
// commands or the GUI module), so the order in which the options win is the program's.
TEST(ProgramCommandLine, TheCommandAskedForFollowsTheOptionsOrder) {
  struct Case {
    std::vector<std::string> arguments;
    ProgramCommand asked;
    bool headless;
  };
  const Case cases[] = {
      {{}, ProgramCommand::Window, false},
      {{"a.kyd"}, ProgramCommand::Window, false},
      {{"--check", "a.kyd", "b.kyd"}, ProgramCommand::Check, true},
      {{"--pdf", "out.pdf", "a.kyd", "b.kyd", "--copies", "2"}, ProgramCommand::Pdf, true},
      {{"--pdf=out.pdf", "--check", "a.kyd"}, ProgramCommand::Check, true},
      {{"--check", "a.kyd", "--help"}, ProgramCommand::Help, true},
      {{"--help-all"}, ProgramCommand::Help, true},
      {{"-v"}, ProgramCommand::Version, true},
      {{"--reindex", "--check", "a.kyd"}, ProgramCommand::Reindex, true},
      {{"--import-statement", "s.txt"}, ProgramCommand::Statement, true},
      {{"--report", "01.01.2026", "31.01.2026", "--csv", "r.csv"}, ProgramCommand::Report, true},
      {{"--export-1c", "out.txt", "a.kyd", "--check"}, ProgramCommand::Exchange, true},
      {{"--import-1c=in.txt", "--to", "dir"}, ProgramCommand::Exchange, true},
      {{"--import-banks", "ed807.xml", "--pdf", "out.pdf", "a.kyd"}, ProgramCommand::ImportBanks, true},
      {{"--print", "a.kyd", "b.kyd", "--printer", "office", "--copies", "2"}, ProgramCommand::Print, true},
      {{"--pdf", "out.pdf", "--print", "a.kyd"}, ProgramCommand::Pdf, true},
      {{"--print", "--check", "a.kyd"}, ProgramCommand::Check, true},
      {{"--printer", "office", "a.kyd"}, ProgramCommand::Window, true},
      {{"--copies", "3", "a.kyd"}, ProgramCommand::Window, true},
      {{"--style", "fusion", "a.kyd"}, ProgramCommand::Window, true},
      {{"-platform", "offscreen", "--check", "a.kyd", "-reverse"}, ProgramCommand::Check, true},
  };
  for (const Case& c : cases) {
    Arguments arguments(c.arguments);
    const std::string line = arguments.decoded.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(WantsHeadless(arguments.Count(), arguments.Raw()), c.headless) << line;
    ProgramCommandLine commandLine;
    ASSERT_EQ(commandLine.Parse(arguments.decoded), std::nullopt) << line;
    EXPECT_EQ(commandLine.Asked(), c.asked) << line;
  }
}

// Qt's own options are the GUI application's: the command line passes over them and their
// values, and an option of the program's own tells them apart.
TEST(ProgramCommandLine, QtsOwnOptionsAreNeitherDocumentsNorErrors) {
  Arguments arguments({"-platform", "offscreen", "--check", "a.kyd", "--style", "fusion", "-qmljsdebugger=port:1",
                       "b.kyd", "--reverse"});
  ProgramCommandLine commandLine;
  ASSERT_EQ(commandLine.Parse(arguments.decoded), std::nullopt);
  const std::vector<std::filesystem::path> documents = commandLine.Documents(arguments.Count(), arguments.Raw());
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0], "a.kyd");
  EXPECT_EQ(documents[1], "b.kyd");
  EXPECT_TRUE(commandLine.AnyOptionSet());

  Arguments window({"--style", "fusion", "a.kyd"});
  ProgramCommandLine windowLine;
  ASSERT_EQ(windowLine.Parse(window.decoded), std::nullopt);
  EXPECT_FALSE(windowLine.AnyOptionSet());
}

// File names come with the bytes the system gave, also when they are not UTF-8 and when the
// same name is given twice.
TEST(ProgramCommandLine, DocumentsKeepTheirRawBytesAndOrder) {
  Arguments arguments({"--pdf=\xff" "out.pdf", "--check", "b\xe0.kyd", "a.kyd", "b\xe0.kyd", "\xff" "out.pdf"});
  ProgramCommandLine commandLine;
  ASSERT_EQ(commandLine.Parse(arguments.decoded), std::nullopt);
  const std::vector<std::filesystem::path> documents = commandLine.Documents(arguments.Count(), arguments.Raw());
  ASSERT_EQ(documents.size(), 4u);
  EXPECT_EQ(documents[0].string(), "b\xe0.kyd");
  EXPECT_EQ(documents[1].string(), "a.kyd");
  EXPECT_EQ(documents[2].string(), "b\xe0.kyd");
  EXPECT_EQ(documents[3].string(), "\xff" "out.pdf");
  int usage = 0;
  const auto pdf = commandLine.Pdf(arguments.Count(), arguments.Raw(), &usage);
  ASSERT_TRUE(pdf.has_value());
  EXPECT_EQ(pdf->pdf.string(), "\xff" "out.pdf");
  EXPECT_EQ(pdf->copies, std::nullopt);
}

}  // namespace
