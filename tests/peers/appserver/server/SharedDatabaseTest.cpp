// Daemons on several machines share one PostgreSQL database, which holds the
// job store and the company database: two daemon programs, each with an
// installation of its own naming that database, hand out every job number
// once and keep one set of condition schemes per user; the tool loads the
// company demo data into the database the installation names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DaemonProcess.h"
#include "DemoData.h"
#include "OwnPostgreSQLDatabase.h"
#include "peers/appserver/service/RequestFixture.h"
#include "peers/appserver/storage/StorageTest.h"
#include "platform/automation/SocketConnection.h"
#include "platform/core/Exception.h"
#include "server/JobService.h"
#include "server/ServerSettings.h"
#include "server/ServiceFactory.h"
#include "storage/Database.h"
#include "support/TestSupport.h"

namespace appserver::server {
namespace {

using qv::Variant;
using test::Outcome;
using test::RunningDaemon;
using test::RunProgram;

// A session of the job service on the daemon, over a connection of its own.
class Client {
 public:
  explicit Client(int port) : connection_(nullptr) {
    connection_.SetPort(port);
    connection_.SetServerName(kJobServiceProgID);
    connection_.SetCallTimeout(5000);
    session_ = connection_.AppServer().ToObject();
  }
  qv::AutomationPtr& operator->() { return session_; }

 private:
  qv::TSocketConnection connection_;
  qv::AutomationPtr session_;
};

// Installations of servers on a PostgreSQL database of the test's own.
class SharedDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    STORAGE_REQUIRE_POSTGRESQL();
    database_ = std::make_unique<test::OwnPostgreSQLDatabase>();
  }

  std::string Install(const qv::test::TempDir& folder) const { return database_->Install(folder); }

  // Daemons A and B, each on an installation of its own, started at the same
  // moment, so both bring the fresh database's schemas up at once.
  void StartBoth() {
    std::thread startA([this] { daemons_[0] = std::make_unique<RunningDaemon>(Install(folders_[0])); });
    daemons_[1] = std::make_unique<RunningDaemon>(Install(folders_[1]));
    startA.join();
    for (const auto& daemon : daemons_) ASSERT_GT(daemon->Port(), 0) << "a daemon did not start";
  }
  int Port(int daemon) const { return daemons_[daemon]->Port(); }
  const std::string& Folder(int daemon) const { return folders_[daemon].Path(); }

 private:
  std::unique_ptr<test::OwnPostgreSQLDatabase> database_;
  qv::test::TempDir folders_[2];
  std::unique_ptr<RunningDaemon> daemons_[2];  // stopped before the database is dropped
};

// The numbers of the jobs the tool lists through the installation.
std::set<std::string> ListedJobs(const std::string& folder) {
  const Outcome listed = RunProgram({"--folder", folder, "jobs", "--limit", "100000"});
  EXPECT_EQ(listed.status, 0) << listed.output;
  std::set<std::string> numbers;
  std::istringstream lines(listed.output);
  for (std::string line; std::getline(lines, line);) numbers.insert(line.substr(0, line.find(' ')));
  return numbers;
}

bool IsJobNumber(const std::string& text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

TEST_F(SharedDatabaseTest, TwoDaemonsNumberEveryJobOnceAndStoreThemAll) {
  constexpr int kClients = 6, kRequests = 10;
  StartBoth();
  if (HasFatalFailure()) return;
  std::vector<std::string> answered;
  std::mutex mutex;
  std::latch ready(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] {
      Client client(Port(c % 2));  // alternately on A and B
      const Variant request = service::test::QueueRequest();
      ready.arrive_and_wait();  // all connected, so the requests meet
      for (int r = 0; r < kRequests; ++r) {
        const std::string number = client->Call("Request", {request}).ToString();
        std::lock_guard lock(mutex);
        answered.push_back(IsJobNumber(number) ? number : number + ": " + client->Call("ErrorDescript").ToString());
      }
    });
  for (std::thread& client : clients) client.join();

  const std::set<std::string> distinct(answered.begin(), answered.end());
  for (const std::string& number : distinct) EXPECT_TRUE(IsJobNumber(number)) << number;
  EXPECT_EQ(distinct.size(), answered.size()) << "a number was answered twice";
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kClients * kRequests));
  // Either installation's tool lists the jobs of both daemons, and no others.
  EXPECT_EQ(ListedJobs(Folder(0)), distinct);
  EXPECT_EQ(ListedJobs(Folder(1)), distinct);
}

Variant Scheme(const std::string& name, const std::string& user, const std::string& value) {
  return Variant::ArrayOf(
      {Variant::Unicode(name), user, "20250314", "PQLR52", "edYear;edMonth", Variant::Unicode(value), false});
}

// The user's schemes as the daemon delivers them: name to value.
std::map<std::string, std::string> Schemes(int port, const std::string& user) {
  Client client(port);
  client->Call("LoadTable", {Variant::ArrayOf({user, "PQLR52"})});
  const Variant records = client->Call("AS_GetRecords", {"pvdConSave"});
  std::map<std::string, std::string> schemes;
  for (int row = records[1].LowBound(1); row <= records[1].HighBound(1); ++row)
    schemes[records[1].At(row, 0).ToString()] = records[1].At(row, 4).ToString();
  return schemes;
}

TEST_F(SharedDatabaseTest, ASchemeStoredThroughOneDaemonIsDeliveredByTheOther) {
  StartBoth();
  if (HasFatalFailure()) return;
  const struct {
    int daemon;
    const char* user;
    const char* name;
    const char* value;
  } stored[] = {
      {0, "U01", "月报", "2025;03"},
      {1, "U01", "季报", "2025;Q1"},
      {1, "U02", "年报", "2024;12"},
  };
  for (const auto& s : stored) {
    Client client(Port(s.daemon));
    client->Call("LoadTable", {Variant::ArrayOf({s.user, "PQLR52"})});
    EXPECT_EQ(client->Call("InsertConTable", {Scheme(s.name, s.user, s.value)}).ToString(), "") << s.name;
  }
  const struct {
    int daemon;
    const char* user;
    std::map<std::string, std::string> schemes;  // each user's own, from either daemon
  } delivered[] = {
      {1, "U01", {{"月报", "2025;03"}, {"季报", "2025;Q1"}}},
      {0, "U01", {{"月报", "2025;03"}, {"季报", "2025;Q1"}}},
      {0, "U02", {{"年报", "2024;12"}}},
  };
  for (const auto& d : delivered) {
    SCOPED_TRACE(std::string(d.user) + " on daemon " + "AB"[d.daemon]);
    EXPECT_EQ(Schemes(Port(d.daemon), d.user), d.schemes);
  }
}

TEST_F(SharedDatabaseTest, DemoDataLoadedByTheToolGivesTheDemoUsersTheirRightsOnADaemon) {
  qv::test::TempDir installation;
  const std::string folder = Install(installation);
  qv::test::WriteFile(installation / "demo.sql", test::MakeDemoData(installation));
  const Outcome loaded = RunProgram({"--folder", folder, "load-demo", installation / "demo.sql"});
  ASSERT_EQ(loaded.status, 0) << loaded.output;
  EXPECT_NE(loaded.output.find("loaded into the company database"), std::string::npos) << loaded.output;
  // A failing statement undoes the rows before it in PostgreSQL's one transaction too.
  const auto company = OpenCompany(ServerSettings::InFolder(folder));
  const auto rows = [&] { return company->QueryValue("SELECT COUNT(*) FROM QVXINTMA").ToInt64(); };
  const long long before = rows();
  qv::test::WriteFile(installation / "broken.sql",
                      "INSERT INTO QVXINTMA (MA001) VALUES ('K1');\nINSERT INTO NOSUCH VALUES (1);\n");
  const Outcome broken = RunProgram({"--folder", folder, "load-demo", installation / "broken.sql"});
  EXPECT_EQ(broken.status, 1) << broken.output;
  EXPECT_NE(broken.output.find("statement 2 (line 2)"), std::string::npos) << broken.output;
  EXPECT_EQ(rows(), before);

  RunningDaemon daemon(folder);
  ASSERT_GT(daemon.Port(), 0);
  for (const test::DemoUser& u : test::DemoUsers()) {
    SCOPED_TRACE(u.user);
    Client client(daemon.Port());  // a session acts for one user
    test::ExpectRights(client->Call("GetPower", {test::PowerQuery(u)}), u);
  }
}

}  // namespace
}  // namespace appserver::server
