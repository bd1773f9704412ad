// The job service's main paths on each storage engine, PostgreSQL included:
// schemes through the members, requests stored and listed, a session bound
// to one user, and sessions on connections of their own registering at once.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "jobs/JobSchema.h"
#include "jobs/JobStore.h"
#include "peers/appserver/service/RequestFixture.h"
#include "peers/appserver/storage/StorageTest.h"
#include "platform/core/Exception.h"
#include "server/CompanySchema.h"
#include "server/JobService.h"

namespace appserver::server {
namespace {

using qv::Variant;
using service::test::QueueRequest;
using service::test::TimedRequest;

Variant Key(const std::string& name, const std::string& user) {
  return Variant::ArrayOf({Variant::Unicode(name), user, "PQLR52"});
}

Variant Record(const std::string& name, const std::string& user, bool overwrite = false) {
  return Variant::ArrayOf({Variant::Unicode(name), user, "20250314", "PQLR52", "edYear;edMonth",
                           Variant::Unicode("2025;03"), overwrite});
}

// The job store and the company database in one fresh database of the
// engine, as the server keeps them on PostgreSQL; every session connects to
// it afresh, as in the daemon.
class JobServiceEnginesTest : public storage::test::StorageTest {
 protected:
  qv::AutomationPtr Session() {
    std::unique_ptr<storage::Database> company = Open();
    company->Migrate(CompanySchema(), kCompanyVersionTable);
    return std::make_shared<JobService>(Open(jobs::JobSchema()), std::move(company));
  }
  jobs::JobStore Store() { return jobs::JobStore(Open(jobs::JobSchema())); }
};

TEST_P(JobServiceEnginesTest, SchemesGoThroughTheMembers) {
  qv::AutomationPtr session = Session();
  session->Call("LoadTable", {Variant::ArrayOf({"U01", "PQLR52"})});
  EXPECT_EQ(session->Call("InsertConTable", {Record("月报", "U01")}).ToString(), "");
  EXPECT_NE(session->Call("InsertConTable", {Record("月报", "U01")}).ToString(), "");  // exists, no overwrite
  EXPECT_EQ(session->Call("InsertConTable", {Record("年报", "U01")}).ToString(), "");
  EXPECT_EQ(session->Call("ChangeConName", {Key("年报", "U01"), Key("全年", "U01")}).ToString(), "");
  EXPECT_EQ(session->Call("DeleteConTable", {Key("月报", "U01")}).ToString(), "");
  const Variant records = session->Call("AS_GetRecords", {"pvdConSave"});
  ASSERT_EQ(records[1].HighBound(1), 0);  // one scheme left
  EXPECT_EQ(records[1].At(0, 0).ToString(), "全年");
}

TEST_P(JobServiceEnginesTest, AcceptedRequestsAreStoredAndListed) {
  qv::AutomationPtr session = Session();
  const std::string queued = session->Call("Request", {QueueRequest()}).ToString();
  const std::string timed = session->Call("Request1", {TimedRequest(), "PC-7"}).ToString();
  ASSERT_EQ(queued.size(), 8u) << session->Call("ErrorDescript").ToString();
  ASSERT_EQ(timed.size(), 8u) << session->Call("ErrorDescript").ToString();
  EXPECT_EQ(session->Call("UpdateStatus1", {queued, Variant::Unicode("已完成"), Variant::FromDate(45730.5)}).ToString(),
            "");
  const std::vector<jobs::Job> stored = Store().List();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].Number, queued);
  EXPECT_TRUE(qv::Identical(stored[0].Request, QueueRequest()));
  EXPECT_EQ(stored[1].Number, timed);
  EXPECT_EQ(stored[1].Computer, "PC-7");
  ASSERT_EQ(Store().Statuses(queued).size(), 1u);
  EXPECT_EQ(Store().Statuses(queued)[0].Text, "已完成");
}

TEST_P(JobServiceEnginesTest, ASessionActsForOneUserOnly) {
  Session()->Call("InsertConTable", {Record("他的", "U02")});
  qv::AutomationPtr session = Session();
  session->Call("LoadTable", {Variant::ArrayOf({"U01", "PQLR52"})});
  EXPECT_EQ(session->Call("DeleteConTable", {Key("他的", "U02")}).ToString(), "此连接代表用户 U01，不能代表用户 U02。");
  EXPECT_THROW(session->Call("GetPower", {Variant::ArrayOf({"DEMO", "U02", "PQLR52", ""})}), qv::EOleError);
  EXPECT_EQ(Store().SchemeRecords("U02", "PQLR52")[1].At(0, 0).ToString(), "他的");
}

// Sessions on connections of their own, as several daemons or a daemon's
// threads have them, never hand out one number twice nor lose a job.
TEST_P(JobServiceEnginesTest, ConcurrentSessionsGetDistinctNumbersAllStored) {
  constexpr int kSessions = 2, kRequests = 15;
  std::vector<qv::AutomationPtr> sessions;
  for (int s = 0; s < kSessions; ++s) sessions.push_back(Session());
  std::vector<std::vector<std::string>> numbers(kSessions);
  std::vector<std::thread> threads;
  for (int s = 0; s < kSessions; ++s)
    threads.emplace_back([&, s] {
      for (int r = 0; r < kRequests; ++r) numbers[s].push_back(sessions[s]->Call("Request", {QueueRequest()}).ToString());
    });
  for (std::thread& thread : threads) thread.join();

  std::set<std::string> distinct;
  for (const auto& answered : numbers)
    for (const std::string& number : answered) {
      EXPECT_EQ(number.size(), 8u) << number;
      distinct.insert(number);
    }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kSessions * kRequests));
  std::set<std::string> stored;
  for (const jobs::Job& job : Store().List()) stored.insert(job.Number);
  EXPECT_EQ(stored, distinct);
}

INSTANTIATE_TEST_SUITE_P(Engines, JobServiceEnginesTest,
                         ::testing::Values(storage::Engine::SQLite, storage::Engine::PostgreSQL),
                         storage::test::EngineName);

}  // namespace
}  // namespace appserver::server
