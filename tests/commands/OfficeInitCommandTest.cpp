// `vyr --office-init` run as a user runs it: the built program, the connection in the
// profile's [Office] section, a PostgreSQL cluster of the test's own.
#include <stdio.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "office/OfficeSchema.h"
#include "office/PgConnection.h"
#include "tests/common/PostgresCluster.h"
#include "tests/common/TempFolder.h"

namespace {

struct ProgramRun {
  int exit = -1;
  std::string output;  // standard output and error together
};

ProgramRun RunProgram(const std::string& command) {
  ProgramRun run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(OfficeInitCommand, MakesTheJournalInAnEmptyDatabaseOnceAndRefusesAnotherOne) {
  if (const std::string missing = PostgresCluster::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  PostgresCluster cluster;
  ASSERT_EQ(cluster.Psql("postgres", "CREATE DATABASE office"), 0);
  ASSERT_EQ(cluster.Psql("postgres", "CREATE DATABASE shop"), 0);
  ASSERT_EQ(cluster.Psql("shop", "CREATE TABLE goods (id integer)"), 0);
  TemporaryFolder config;
  std::filesystem::create_directories(config / "vyr");
  const std::string vyr = std::string(VYR_PROGRAM_DIR) + "/vyr";
  const auto runOn = [&](const std::string& database) {
    WriteBytes(config / "vyr" / "vyr_l.ini", "[Office]\r\nConnection=" + cluster.Connection(database) + "\r\n");
    return RunProgram("XDG_CONFIG_HOME=" + config.Path().string() + " " + vyr + " --office-init");
  };

  const ProgramRun made = runOn("office");
  EXPECT_EQ(made.exit, 0) << made.output;
  EXPECT_NE(made.output.find("Общий журнал создан"), std::string::npos) << made.output;
  const ProgramRun again = runOn("office");
  EXPECT_EQ(again.exit, 0) << again.output;
  EXPECT_NE(again.output.find("уже создана"), std::string::npos) << again.output;
  std::string error;
  auto connection = PgConnection::Open(cluster.Connection("office"), &error);
  ASSERT_TRUE(connection) << error;
  EXPECT_EQ(ReadOfficeSchemaVersion(*connection, &error), OfficeSchemaVersion());
  PgResult roles = connection->Exec("SELECT count(*) FROM pg_roles WHERE rolname IN ($1, $2, $3)",
                                    {std::string(kOfficeAdministratorRole), std::string(kOfficeAccountantRole),
                                     std::string(kOfficeViewerRole)});
  EXPECT_EQ(roles.Value(0, 0), "3");

  const ProgramRun refused = runOn("shop");
  EXPECT_EQ(refused.exit, 2) << refused.output;
  EXPECT_NE(refused.output.find("не пуста"), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("public.goods"), std::string::npos) << refused.output;

  const ProgramRun unreachable = runOn("office port=1");
  EXPECT_EQ(unreachable.exit, 2) << unreachable.output;
  EXPECT_NE(unreachable.output.find("нет связи с сервером"), std::string::npos) << unreachable.output;
}

// vyr --office-push from a program folder of the test's own (its journal, groups and gallery
// there): refused before the schema is made, then the counts of what went in, twice.
TEST(OfficePushCommand, UploadsTheWorkstationsBooksAndSaysWhatWentIn) {
  if (const std::string missing = PostgresCluster::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  PostgresCluster cluster;
  ASSERT_EQ(cluster.Psql("postgres", "CREATE DATABASE office"), 0);
  TemporaryFolder program;
  const std::filesystem::path built(VYR_PROGRAM_DIR);
  std::filesystem::copy_file(built / "vyr", program / "vyr");
  for (const auto& entry : std::filesystem::directory_iterator(built))
    if (entry.path().extension() == ".so") std::filesystem::copy_file(entry.path(), program.Path() / entry.path().filename());
  std::filesystem::create_directories(program / "gallery" / "Аренда");
  std::filesystem::copy_file(std::string(VYR_TEST_DATA_DIR) + "/../resources/samples/payment-order.kyd",
                             program / "gallery" / "Аренда" / "Офис.kyd");
  TemporaryFolder config;
  std::filesystem::create_directories(config / "vyr");
  WriteBytes(config / "vyr" / "vyr_l.ini", "[Office]\r\nConnection=" + cluster.Connection("office") + "\r\n");
  const std::string environment = "XDG_CONFIG_HOME=" + config.Path().string() + " ";
  const std::string vyr = (program / "vyr").string();

  const ProgramRun before = RunProgram(environment + vyr + " --office-push");
  EXPECT_EQ(before.exit, 2) << before.output;
  EXPECT_NE(before.output.find("--office-init"), std::string::npos) << before.output;
  ASSERT_EQ(RunProgram(environment + vyr + " --office-init").exit, 0);
  const ProgramRun first = RunProgram(environment + vyr + " --office-push");
  EXPECT_EQ(first.exit, 0) << first.output;
  EXPECT_NE(first.output.find("Шаблоны: новых 1, изменённых 0, без изменений 0, не принято 0"), std::string::npos)
      << first.output;
  const ProgramRun second = RunProgram(environment + vyr + " --office-push");
  EXPECT_EQ(second.exit, 0) << second.output;
  EXPECT_NE(second.output.find("Шаблоны: новых 0, изменённых 0, без изменений 1, не принято 0"), std::string::npos)
      << second.output;
}

}  // namespace
