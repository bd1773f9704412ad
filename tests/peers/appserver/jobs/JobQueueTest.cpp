// Jobs in the job store: the request stored whole in one transaction, job
// numbers unique across connections, failures that leave nothing behind,
// listing, cancelling and status entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "JobStoreTest.h"
#include "jobs/JobNumber.h"
#include "platform/automation/Automation.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"

namespace appserver::jobs::test {
namespace {

using qv::Variant;

// A request as the report form sends it: 1-based arrays, Chinese texts, a
// date, null and empty values, a two-dimensional schedule.
Variant Request() {
  // Built afresh on each call, so a stored request can be compared with Request() by Identical.
  // The schedule has rows 1..2 and columns 0..1, and only cells (1,0) and (2,1) are assigned,
  // leaving (1,1) and (2,0) untouched.
  Variant env = Variant::Array(1, 3);
  env[1] = "PQLR52";
  env[2] = Variant::Unicode("成本报表");
  env[3] = Variant::FromDate(45730.5);
  Variant schedule = Variant::Array2(1, 2, 0, 1);
  schedule.At(1, 0) = 7;
  schedule.At(2, 1) = Variant::Null();
  return Variant::ArrayOf({env, Variant::ArrayOf({"分类", Variant()}), Variant::ArrayOf({2.5, true}), schedule});
}

// Created and Updated are compared exactly with this, so the tests expect the store to take its
// time from qv::Clock::Now as well.
qv::TDateTime Now() { return qv::Clock::Now(); }

using JobQueueTest = JobStoreTest;
// Runs every TEST_P of the suite once per engine, SQLite and PostgreSQL, each on its own fresh
// database from JobStoreTest.
JOB_STORE_ON_BOTH_ENGINES(JobQueueTest);

TEST_P(JobQueueTest, EnqueuedJobKeepsTheWholeRequestAndWhoSentIt) {
  // The database is fresh, so the first two ids give 00000001 and 00000002. List returns them
  // oldest first, and with no start time given, Start stays empty.
  EXPECT_EQ(Store().Enqueue(Request(), "U01", "PQLR52", "PC-7"), "00000001");
  EXPECT_EQ(Store().Enqueue(Variant("second"), "U02", "PQLR10A", "PC-8"), "00000002");

  const std::vector<Job> jobs = Store().List();
  ASSERT_EQ(jobs.size(), 2u);
  const Job& job = jobs[0];
  EXPECT_EQ(job.Number, "00000001");
  EXPECT_EQ(job.State, JobState::Queued);
  EXPECT_TRUE(qv::Identical(job.Request, Request()));
  EXPECT_EQ(job.User, "U01");
  EXPECT_EQ(job.Program, "PQLR52");
  EXPECT_EQ(job.Computer, "PC-7");
  EXPECT_DOUBLE_EQ(job.Created, Now());
  EXPECT_DOUBLE_EQ(job.Updated, Now());
  EXPECT_FALSE(job.Start);
  EXPECT_EQ(job.LastError, "");
  EXPECT_EQ(jobs[1].Request.ToString(), "second");
}

TEST_P(JobQueueTest, StartTimeAfterNowMakesTheJobScheduled) {
  const double minute = 1.0 / 24 / 60;
  struct Case {
    double offset;
    JobState state;
  };
  for (const Case& c : {Case{minute, JobState::Scheduled}, Case{0, JobState::Queued}, Case{-minute, JobState::Queued}}) {
    const std::string number = Store().Enqueue(Variant(1), "U01", "PQLR52", "PC", Now() + c.offset);
    const Job job = Store().List().back();
    EXPECT_EQ(job.Number, number);
    EXPECT_EQ(job.State, c.state) << c.offset;
    ASSERT_TRUE(job.Start);
    EXPECT_NEAR(*job.Start, Now() + c.offset, 1e-8);
  }
}

// Two connections enqueue 200 jobs each at once. Fixed-width base-36 numbers sort as text in id
// order, since digits precede upper-case letters, so is_sorted with no adjacent duplicate means
// strictly increasing numbers.
TEST_P(JobQueueTest, ConnectionsEnqueueingAtOnceGetDistinctIncreasingNumbers) {
  constexpr int kJobsPerConnection = 200;
  std::vector<std::unique_ptr<JobStore>> stores;
  stores.push_back(Connect());
  stores.push_back(Connect());
  std::vector<std::vector<std::string>> numbers(stores.size());
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < stores.size(); ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kJobsPerConnection; ++i)
        numbers[t].push_back(stores[t]->Enqueue(Variant(i), "U0" + std::to_string(t), "PQLR52", "PC"));
    });
  // Joining before reading numbers makes every thread's results complete and visible.
  for (auto& thread : threads) thread.join();

  std::set<std::string> all;
  for (const auto& own : numbers) {
    ASSERT_EQ(own.size(), static_cast<std::size_t>(kJobsPerConnection));
    EXPECT_TRUE(std::is_sorted(own.begin(), own.end()) &&
                std::adjacent_find(own.begin(), own.end()) == own.end())
        << "each connection's numbers increase";
    all.insert(own.begin(), own.end());
  }
  // There must be 400 distinct numbers overall; the stored set must equal them, and each number
  // must derive from its row's id.
  EXPECT_EQ(all.size(), 2u * kJobsPerConnection);
  std::set<std::string> stored;
  for (const Job& job : Store().List()) {
    EXPECT_EQ(job.Number, JobNumberOf(job.Id));
    stored.insert(job.Number);
  }
  EXPECT_EQ(stored, all);
}

// Each case spoils a fresh connection, expects EDatabaseError and no number, then counts through
// another connection. Only the rows the spoiling added may remain, and none for U01.
TEST_P(JobQueueTest, FailedEnqueueAnswersNoNumberAndLeavesNoRow) {
  struct Case {
    const char* what;
    std::function<void(storage::Database&)> spoil;
    std::int64_t rowsBefore;
  };
  const std::vector<Case> cases{
      {"read-only connection",
       [](storage::Database& db) {
         // Either statement makes the connection refuse writes, so the insert itself fails.
         db.Execute(db.Kind() == storage::Engine::SQLite ? "PRAGMA query_only = ON"
                                                          : "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
       },
       0},
      // A row already holding the number the next id derives: the number
      // cannot be set after the job's row is in.
      {"job number taken",
       [](storage::Database& db) {
         db.Execute(
             "INSERT INTO job (job_number, state, request, user_id, program, computer, created_at, updated_at) "
             "VALUES ('00000002', 'done', '00', 'U09', 'P', 'PC', 'x', 'x')");
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = Connect();
    // Emptying the table first makes rowsBefore the exact count expected after a failed enqueue.
    store->Connection().Execute("DELETE FROM job");
    c.spoil(store->Connection());
    EXPECT_THROW(store->Enqueue(Request(), "U01", "PQLR52", "PC"), qv::EDatabaseError);
    auto checker = Connect();
    EXPECT_EQ(checker->Connection().QueryValue("SELECT COUNT(*) FROM job").ToInt64(), c.rowsBefore);
    EXPECT_EQ(checker->Connection().QueryValue("SELECT COUNT(*) FROM job WHERE user_id = 'U01'").ToInt64(), 0);
  }
}

// A request holding an object cannot be stored. The error is EVariantError, not EDatabaseError,
// and the job table stays empty.
TEST_P(JobQueueTest, RequestWithAnObjectIsRefusedBeforeAnythingIsWritten) {
  class Thing : public qv::DispatchObject {};
  EXPECT_THROW(Store().Enqueue(Variant::ArrayOf({Variant(std::make_shared<Thing>())}), "U01", "P", "PC"),
               qv::EVariantError);
  EXPECT_EQ(Count("job"), 0);
}

TEST_P(JobQueueTest, StoredRequestThatCannotBeReadRaisesADatabaseError) {
  const std::string number = Store().Enqueue(Request(), "U01", "P", "PC");
  for (const char* stored : {"zz", "0", "09"}) {  // not hex, half a byte, an array cut short
    SCOPED_TRACE(stored);
    // Replacing the stored text with one that cannot be read makes List raise EDatabaseError
    // rather than return the job.
    Store().Connection().Execute("UPDATE job SET request = ? WHERE job_number = ?", {stored, number});
    EXPECT_THROW(Store().List(), qv::EDatabaseError);
  }
}

TEST_P(JobQueueTest, ListFiltersByStateAndUserOldestFirst) {
  const std::string a = Store().Enqueue(Variant(1), "U01", "P", "PC");
  const std::string b = Store().Enqueue(Variant(2), "U02", "P", "PC");
  // c starts one day later (Now() + 1), so it is Scheduled; d is cancelled next. Listing is oldest
  // first, so the limit of 2 keeps a and c of U01's three.
  const std::string c = Store().Enqueue(Variant(3), "U01", "P", "PC", Now() + 1);
  const std::string d = Store().Enqueue(Variant(4), "U01", "P", "PC");
  ASSERT_EQ(Store().Cancel(d), "");
  const auto none = std::nullopt;
  struct Case {
    std::optional<JobState> state;
    const char* user;  // nullptr: any
    int limit;
    std::vector<std::string> numbers;
  };
  const std::vector<Case> cases{
      {none, nullptr, 1000, {a, b, c, d}},
      {JobState::Queued, nullptr, 1000, {a, b}},
      {JobState::Scheduled, nullptr, 1000, {c}},
      {JobState::Cancelled, nullptr, 1000, {d}},
      {none, "U01", 1000, {a, c, d}},
      {JobState::Queued, "U01", 1000, {a}},
      {JobState::Running, nullptr, 1000, {}},
      {none, "U01", 2, {a, c}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    JobFilter filter;
    filter.State = cases[i].state;
    if (cases[i].user) filter.User = cases[i].user;
    filter.Limit = cases[i].limit;
    std::vector<std::string> numbers;
    for (const Job& job : Store().List(filter)) numbers.push_back(job.Number);
    EXPECT_EQ(numbers, cases[i].numbers) << "case " << i;
  }
  // A limit of zero is refused with EDatabaseError, not answered with an empty list.
  JobFilter noRows;
  noRows.Limit = 0;
  EXPECT_THROW(Store().List(noRows), qv::EDatabaseError);
}

TEST_P(JobQueueTest, OnlyQueuedOrScheduledJobsCanBeCancelled) {
  struct Case {
    const char* state;  // set directly, as the component running jobs will
    std::string error;
  };
  const std::vector<Case> cases{
      {"queued", ""},
      {"scheduled", ""},
      {"running", "is running"},
      {"done", "already ended (done)"},
      {"failed", "already ended (failed)"},
      {"cancelled", "already ended (cancelled)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    const std::string number = Store().Enqueue(Variant(1), "U01", "P", "PC");
    // The state is forced by SQL and updated_at is set far in the past, so a successful cancel
    // shows by Updated becoming Now(). A refused one leaves the state as set.
    Store().Connection().Execute("UPDATE job SET state = ?, updated_at = '2000-01-01 00:00:00.000' WHERE job_number = ?",
                                 {c.state, number});
    const std::string error = Store().Cancel(number);
    // back() is this iteration's job, the newest one enqueued.
    const Job job = Store().List().back();
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(job.State, JobState::Cancelled);
      EXPECT_DOUBLE_EQ(job.Updated, Now());
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(StateName(job.State), c.state);
    }
  }
}

TEST_P(JobQueueTest, CancellingAnUnknownNumberIsRefused) {
  Store().Enqueue(Variant(1), "U01", "P", "PC");
  // Only 00000001 exists. Each refusal quotes the number asked for, and the one queued job is left
  // queued.
  for (const char* number : {"00000002", "ERROR", "0000000a", ""}) {
    const std::string error = Store().Cancel(number);
    EXPECT_NE(error.find(number), std::string::npos) << error;
  }
  EXPECT_EQ(Store().List(JobFilter{JobState::Queued, std::nullopt, 1000}).size(), 1u);
}

TEST_P(JobQueueTest, StatusEntriesAreKeptPerJobInOrder) {
  const std::string first = Store().Enqueue(Variant(1), "U01", "P", "PC");
  const std::string second = Store().Enqueue(Variant(2), "U01", "P", "PC");
  // The quarter-second in the time must survive storage. Entries come back per job in time order,
  // with the multi-line text intact and the second job's entry kept apart.
  const qv::TDateTime at = qv::EncodeDate(2025, 3, 14) + qv::EncodeTime(10, 0, 1, 250);
  EXPECT_EQ(Store().AddStatus(first, "生成完成\n第2行", at), "");
  EXPECT_EQ(Store().AddStatus(first, "", at + 1), "");
  EXPECT_EQ(Store().AddStatus(second, "other", at), "");

  const auto entries = Store().Statuses(first);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Text, "生成完成\n第2行");
  EXPECT_DOUBLE_EQ(entries[0].Time, at);
  EXPECT_EQ(entries[1].Text, "");
  EXPECT_DOUBLE_EQ(entries[1].Time, at + 1);
}

TEST_P(JobQueueTest, StatusOfAnUnknownJobIsRefusedWithoutARow) {
  Store().Enqueue(Variant(1), "U01", "P", "PC");
  for (const char* number : {"ERROR", "00000009"}) {
    const std::string error = Store().AddStatus(number, "text", Now());
    EXPECT_NE(error.find(number), std::string::npos) << error;
  }
  // kEndDateTime is refused as not a valid date even for a known job, and none of the three calls
  // writes a status row.
  EXPECT_NE(Store().AddStatus("00000001", "text", qv::kEndDateTime).find("not a valid date"), std::string::npos);
  EXPECT_EQ(Count("job_status"), 0);
}

}  // namespace
}  // namespace appserver::jobs::test
