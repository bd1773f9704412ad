// The job service when things go wrong around it: a client that leaves in
// the middle of a request, a store that cannot grow, a database that cannot
// be reached. A request is stored whole or not at all, its number is
// answered only once it is stored, and the service goes on serving.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OwnPostgreSQLDatabase.h"
#include "jobs/JobStore.h"
#include "peers/appserver/service/RequestFixture.h"
#include "peers/appserver/storage/StorageTest.h"
#include "platform/automation/ServerDaemon.h"
#include "platform/automation/SocketConnection.h"
#include "platform/core/Exception.h"
#include "server/JobService.h"
#include "server/ServerSettings.h"
#include "server/ServiceFactory.h"
#include "support/TestSupport.h"

namespace appserver::server {
namespace {

using qv::Variant;
using service::test::QueueRequest;
using Clock = std::chrono::steady_clock;

constexpr const char* kNotStored = "作业未能保存：";

std::set<std::string> StoredNumbers(const ServerSettings& settings) {
  std::set<std::string> numbers;
  for (const jobs::Job& job : jobs::JobStore(OpenJobStore(settings)).List()) numbers.insert(job.Number);
  return numbers;
}

bool IsJobNumber(const std::string& answer) { return answer.size() == 8 && answer != "ERROR"; }

// The job service served by a daemon on a free loopback port.
class ServedJobService {
 public:
  explicit ServedJobService(const ServerSettings& settings) {
    PrepareDatabases(settings);
    daemon_.RegisterObject(kJobServiceProgID, [settings] { return MakeJobService(settings); });
    daemon_.SetLog([](const std::string&) {});
    port_ = daemon_.Listen();
    daemon_.Start();
  }
  ~ServedJobService() { daemon_.Stop(); }

  std::unique_ptr<qv::TSocketConnection> Connect() const {
    auto connection = std::make_unique<qv::TSocketConnection>(nullptr);
    connection->SetPort(port_);
    connection->SetServerName(kJobServiceProgID);
    connection->SetConnected(true);
    return connection;
  }

 private:
  qv::ServerDaemon daemon_;
  int port_ = 0;
};

// The client goes while its request waits for the store's write lock. The
// daemon still finishes the request it began, stores the job whole, drops
// the answer nobody reads, and serves the next client.
TEST(ServiceFaultTest, AClientThatLeavesMidRequestLeavesAWholeJobAndOthersAreServed) {
  qv::test::TempDir folder;
  const ServerSettings settings = ServerSettings::InFolder(folder.Path());
  ServedJobService service(settings);
  auto leaving = service.Connect();
  const qv::AutomationPtr session = leaving->AppServer().ToObject();

  auto lockHolder = OpenJobStore(settings);
  auto writeLock = std::make_unique<storage::Transaction>(*lockHolder);
  std::atomic<bool> callFailed = false;
  std::thread caller([&] {
    try {
      session->Call("Request", {QueueRequest()});
    } catch (const qv::Exception&) {
      callFailed = true;
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the request reaches the daemon and waits
  leaving->Close();
  caller.join();
  EXPECT_TRUE(callFailed);
  writeLock.reset();  // rolled back: the waiting request goes on

  const auto until = Clock::now() + std::chrono::seconds(10);
  while (StoredNumbers(settings).empty() && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::set<std::string> left = StoredNumbers(settings);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(IsJobNumber(*left.begin())) << *left.begin();

  auto next = service.Connect();
  const std::string number = next->AppServer().ToObject()->Call("Request", {QueueRequest()}).ToString();
  ASSERT_TRUE(IsJobNumber(number)) << number;
  EXPECT_EQ(StoredNumbers(settings).size(), 2u);
}

// Why the store behaved wrongly, or "" when it behaved: requests while the
// job store's files cannot grow past their size (as on a full disk) are
// refused with the reason and leave nothing; once there is room again,
// requests are stored.
std::string RequestsWhileTheStoreCannotGrow(const ServerSettings& settings) {
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing the process
  const qv::AutomationPtr session = MakeJobService(settings);
  std::set<std::string> answered;
  for (int i = 0; i < 3; ++i) answered.insert(session->Call("Request", {QueueRequest()}).ToString());

  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit original = limit;
  // A commit appends to the write-ahead log; the store's other files are not
  // written until a checkpoint.
  limit.rlim_cur = std::filesystem::file_size(settings.Jobs.Path + "-wal");
  setrlimit(RLIMIT_FSIZE, &limit);
  for (int i = 0; i < 3; ++i) {
    const std::string answer = session->Call("Request", {QueueRequest()}).ToString();
    const std::string reason = session->Call("ErrorDescript").ToString();
    if (answer != "ERROR") return "a request with no room was answered " + answer;
    if (reason.rfind(kNotStored, 0) != 0) return "the refusal says " + reason;
  }
  setrlimit(RLIMIT_FSIZE, &original);

  const std::string number = session->Call("Request", {QueueRequest()}).ToString();
  if (!IsJobNumber(number))
    return "with room again, the request was answered " + number + ": " +
           session->Call("ErrorDescript").ToString();
  answered.insert(number);
  if (StoredNumbers(settings) != answered) return "the stored jobs are not the answered ones";
  return "";
}

TEST(ServiceFaultTest, AStoreThatCannotGrowRefusesRequestsWholeUntilThereIsRoom) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  qv::test::TempDir folder;
  const ServerSettings settings = ServerSettings::InFolder(folder.Path());
  PrepareDatabases(settings);
  EXPECT_EXIT(
      {
        const std::string fault = RequestsWhileTheStoreCannotGrow(settings);
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::_Exit(fault.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ServiceFaultTest, AnUnreachableDatabaseRefusesRequestsUntilItIsBack) {
  STORAGE_REQUIRE_POSTGRESQL();
  test::OwnPostgreSQLDatabase database;
  qv::test::TempDir folder;
  const ServerSettings settings = ServerSettings::InFolder(database.Install(folder));
  const qv::AutomationPtr session = MakeJobService(settings);
  std::set<std::string> answered = {session->Call("Request", {QueueRequest()}).ToString()};

  database.Reachable(false);
  EXPECT_EQ(session->Call("Request", {QueueRequest()}).ToString(), "ERROR");
  const std::string reason = session->Call("ErrorDescript").ToString();
  EXPECT_EQ(reason.rfind(kNotStored, 0), 0u) << reason;
  EXPECT_NE(reason.find("PostgreSQL database"), std::string::npos) << reason;

  database.Reachable(true);
  const std::string number = session->Call("Request", {QueueRequest()}).ToString();
  ASSERT_TRUE(IsJobNumber(number)) << session->Call("ErrorDescript").ToString();
  answered.insert(number);
  EXPECT_EQ(StoredNumbers(settings), answered);
}

}  // namespace
}  // namespace appserver::server
