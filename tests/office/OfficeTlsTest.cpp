// The connection as libpq's TLS settings say: a server with a certificate of a CA the test
// makes, reached with sslmode=verify-full; a certificate of another CA, or no TLS, refused.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "office/OfficeJournal.h"
#include "office/OfficeSchema.h"
#include "office/PgConnection.h"
#include "tests/common/PostgresCluster.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace {

// A TCP port of the loopback nobody listens on now.
int FreePort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no free port");
  ::close(probe);
  return ntohs(address.sin_port);
}

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// A CA (name.crt, name.key) in `folder`.
void MakeAuthority(const std::filesystem::path& folder, const std::string& name) {
  ASSERT_EQ(Shell("cd " + folder.string() + " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                  "-nodes -keyout " + name + ".key -out " + name + ".crt -days 30 -subj /CN=" + name),
            0);
}

TEST(OfficeTls, TheServerIsReachedOnlyWithTheCertificateOfTheOfficesAuthority) {
  if (const std::string missing = PostgresCluster::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  const int port = FreePort();
  PostgresCluster cluster({}, port);
  const std::filesystem::path folder = cluster.Folder();
  TemporaryFolder client;
  MakeAuthority(folder, "office-ca");
  MakeAuthority(client.Path(), "other-ca");
  WriteBytes(folder / "server.ext", "subjectAltName=DNS:localhost\n");
  ASSERT_EQ(Shell("cd " + folder.string() + " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                  "-keyout server.key -out server.csr -subj /CN=localhost && openssl x509 -req -in server.csr "
                  "-CA office-ca.crt -CAkey office-ca.key -CAcreateserial -out server.crt -days 30 -extfile server.ext"),
            0);
  for (const char* file : {"server.key", "server.crt"}) cluster.GiveToServer(folder / file);
  std::filesystem::copy_file(folder / "office-ca.crt", client / "office-ca.crt");
  ASSERT_TRUE(cluster.Stop());
  cluster.Configure({"listen_addresses = '127.0.0.1'", "ssl = on", "ssl_cert_file = '" + (folder / "server.crt").string() + "'",
                     "ssl_key_file = '" + (folder / "server.key").string() + "'"});
  cluster.ReplaceAccessRules("local all all trust\nhostssl all all 127.0.0.1/32 trust\n");
  ASSERT_TRUE(cluster.Start()) << cluster.ReadLog();
  ASSERT_EQ(cluster.Psql("postgres", "CREATE DATABASE office"), 0);
  std::string error;
  {
    auto owner = PgConnection::Open(cluster.Connection("office"), &error);
    ASSERT_TRUE(owner) << error;
    ASSERT_TRUE(InitOfficeDatabase(*owner).ok);
  }

  const std::string tcp = "host=localhost port=" + std::to_string(port) + " dbname=office user=postgres ";
  auto journal =
      OfficeJournal::Connect(tcp + "sslmode=verify-full sslrootcert=" + (client / "office-ca.crt").string(), "ws", &error);
  ASSERT_TRUE(journal) << U(error);
  PgResult secured = journal->Connection().Exec("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
  EXPECT_EQ(secured.Value(0, 0), "t");

  struct Refused {
    std::string settings;
    const char* why;
  };
  const Refused refusals[] = {
      {"sslmode=verify-full sslrootcert=" + (client / "other-ca.crt").string(), "certificate"},
      {"sslmode=disable", "no encryption"},
      {"host=127.0.0.1 sslmode=verify-full sslrootcert=" + (client / "office-ca.crt").string(), "127.0.0.1"},
  };
  for (const Refused& refused : refusals) {
    error.clear();
    EXPECT_FALSE(OfficeJournal::Connect(tcp + refused.settings, "ws", &error)) << refused.settings;
    EXPECT_NE(U(error).find(refused.why), std::string::npos) << U(error);
  }
}

}  // namespace
