// A daemon killed with SIGKILL at any moment loses no job whose number it
// answered, and answers no number for a job it did not store: clients submit
// requests as fast as they can while the daemon is killed at random points,
// again and again; afterwards every answered number is a stored job. On
// SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DaemonProcess.h"
#include "OwnPostgreSQLDatabase.h"
#include "jobs/JobSchema.h"
#include "jobs/JobStore.h"
#include "peers/appserver/service/RequestFixture.h"
#include "platform/automation/SocketConnection.h"
#include "platform/core/Exception.h"
#include "server/JobService.h"
#include "server/ServerSettings.h"
#include "server/ServiceFactory.h"
#include "support/TestSupport.h"

namespace appserver::server {
namespace {

constexpr int kRounds = 6;
constexpr int kClients = 8;

// Submits requests until the connection dies; keeps every number answered.
void Submit(int port, std::set<std::string>& answered, std::mutex& mutex, std::atomic<long>& refused) {
  try {
    qv::TSocketConnection connection(nullptr);
    connection.SetPort(port);
    connection.SetServerName(kJobServiceProgID);
    connection.SetCallTimeout(5000);
    qv::AutomationPtr session = connection.AppServer().ToObject();
    const qv::Variant request = service::test::QueueRequest();
    for (;;) {
      const std::string number = session->Call("Request", {request}).ToString();
      if (number == "ERROR") {
        ++refused;
        continue;
      }
      std::lock_guard lock(mutex);
      answered.insert(number);
    }
  } catch (const qv::ESocketError&) {
    // the daemon was killed
  }
}

class ReportCounterKill : public ::testing::TestWithParam<storage::Engine> {
 protected:
  void SetUp() override {
    if (GetParam() != storage::Engine::PostgreSQL) return;
    STORAGE_REQUIRE_POSTGRESQL();
    database_ = std::make_unique<test::OwnPostgreSQLDatabase>();
    database_->Install(folder_);
  }

  qv::test::TempDir folder_;
  std::unique_ptr<test::OwnPostgreSQLDatabase> database_;
};

TEST_P(ReportCounterKill, EveryAnsweredJobSurvivesTheDaemonBeingKilled) {
  const qv::test::TempDir& folder = folder_;
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::set<std::string> answered;
  std::mutex mutex;
  std::atomic<long> refused{0};
  for (int round = 0; round < kRounds; ++round) {
    test::RunningDaemon daemon(folder.Path());
    ASSERT_GT(daemon.Port(), 0) << "round " << round;
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
      clients.emplace_back(Submit, daemon.Port(), std::ref(answered), std::ref(mutex), std::ref(refused));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<>(20, 400)(random)));
    EXPECT_EQ(daemon.Stop(SIGKILL), 128 + SIGKILL);
    for (std::thread& client : clients) client.join();
  }
  jobs::JobStore store(OpenJobStore(ServerSettings::InFolder(folder.Path())));
  jobs::JobFilter all;
  all.Limit = 1 << 30;
  std::set<std::string> stored;
  for (const jobs::Job& job : store.List(all)) stored.insert(job.Number);
  std::vector<std::string> lost;
  for (const std::string& number : answered)
    if (!stored.count(number)) lost.push_back(number);
  EXPECT_TRUE(lost.empty()) << lost.size() << " answered jobs are not stored, the first " << lost.front();
  EXPECT_EQ(refused, 0);
  EXPECT_GT(answered.size(), 0u);
  if (GetParam() == storage::Engine::SQLite)
    EXPECT_EQ(store.Connection().QueryValue("PRAGMA integrity_check").ToString(), "ok");
  std::printf("%s, seed %u: %d kills, %zu numbers answered, %zu jobs stored\n",
              GetParam() == storage::Engine::SQLite ? "SQLite" : "PostgreSQL", seed, kRounds, answered.size(),
              stored.size());
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportCounterKill,
                         ::testing::Values(storage::Engine::SQLite, storage::Engine::PostgreSQL),
                         storage::test::EngineName);

}  // namespace
}  // namespace appserver::server
