// A connection to a server that never answers gives up within its bound instead of waiting for
// ever: a TCP port that takes connections into its backlog but never accepts them, so libpq's
// first packet goes unanswered.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <utility>

#include "office/OfficeConnectionCheck.h"
#include "office/PgConnection.h"
#include "tests/common/SilentPort.h"
#include "tests/common/TestText.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long opening the connection took, and whether it failed as it must.
struct Attempt {
  double seconds = 0;
  bool failed = false;
  std::string error;
};

Attempt Open(const std::string& conninfo) {
  const auto start = Clock::now();
  std::string error;
  const auto connection = PgConnection::Open(conninfo, &error);
  return {std::chrono::duration<double>(Clock::now() - start).count(), connection == nullptr, error};
}

TEST(PgConnectionTest, AServerThatNeverAnswersIsGivenUpWithinTheTimeout) {
  if (std::getenv("PGCONNECT_TIMEOUT") != nullptr) GTEST_SKIP() << "PGCONNECT_TIMEOUT is set here";
  SilentPort silent;
  ASSERT_NE(silent.Port(), 0);
  // All at once, so that the test waits for the longest of them only.
  auto byDefault = std::async(std::launch::async, Open, silent.Connection());
  auto ownTimeout = std::async(std::launch::async, Open, silent.Connection() + " connect_timeout=2");
  // The settings page's «Проверить подключение» goes the same way and comes back with the reason.
  auto checked = std::async(std::launch::async, [&silent] {
    const auto start = Clock::now();
    const OfficeConnectionCheck check = CheckOfficeConnection(silent.Connection());
    return std::pair{std::chrono::duration<double>(Clock::now() - start).count(), check};
  });
  const Attempt own = ownTimeout.get();
  const Attempt fallback = byDefault.get();
  const auto [checkSeconds, check] = checked.get();

  EXPECT_TRUE(fallback.failed);
  EXPECT_GE(fallback.seconds, kDefaultConnectTimeoutSeconds - 1.0) << "it did wait for the server a while";
  EXPECT_LT(fallback.seconds, kDefaultConnectTimeoutSeconds + 3.0) << "the default bound, not libpq's none";
  EXPECT_NE(fallback.error.find("timeout"), std::string::npos) << fallback.error;

  EXPECT_TRUE(own.failed);
  EXPECT_LT(own.seconds, kDefaultConnectTimeoutSeconds - 1.0) << "the connection string's own timeout holds";

  EXPECT_LT(checkSeconds, kDefaultConnectTimeoutSeconds + 3.0);
  EXPECT_FALSE(check.connected);
  EXPECT_EQ(check.message.rfind(W("Нет подключения к серверу: "), 0), 0u) << U(check.message);
}

TEST(PgConnectionTest, AConnectionStringThatCannotBeReadIsRefusedAtOnce) {
  const Attempt attempt = Open("host=127.0.0.1 port='unterminated");
  EXPECT_TRUE(attempt.failed);
  EXPECT_LT(attempt.seconds, 1.0);
  EXPECT_FALSE(attempt.error.empty());
}

}  // namespace
