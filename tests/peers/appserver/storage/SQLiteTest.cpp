// What only the SQLite file has: its journal and sync settings, a commit that
// outlives a killed process, waiting out another connection's lock.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "StorageTest.h"

namespace appserver::storage::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One row whose value starts at 0.
const Schema kCounterSchema = {"CREATE TABLE counter (value INTEGER NOT NULL); INSERT INTO counter VALUES (0)"};

TEST(SQLiteStorageTest, RunsOnAWriteAheadLogSyncedAtEveryCommit) {
  FreshSQLite fresh;
  // A fresh file with no schema is enough: the connection's settings come from the opening itself.
  auto db = fresh.Open();
  EXPECT_EQ(db->QueryValue("PRAGMA journal_mode").TextRef(), "wal");
  EXPECT_EQ(db->QueryValue("PRAGMA synchronous").ToInt(), 2);  // FULL
}

TEST(SQLiteStorageTest, ACommitOutlivesAProcessKilledRightAfterIt) {
  FreshSQLite fresh;
  // The schema is migrated before the fork, and the temporary connection closes at once, so the
  // child inherits no open connection.
  fresh.Open(kCounterSchema);
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The connection is never closed: the process dies holding it.
    auto db = fresh.Open(kCounterSchema);
    Transaction transaction(*db);
    db->Execute("UPDATE counter SET value = ?", {42});
    transaction.Commit();
    // SIGKILL runs no destructors, so the committed row is all the parent can rely on.
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // This confirms the child died by the signal and not by a failed assertion or a normal exit.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(fresh.Open(kCounterSchema)->QueryValue("SELECT value FROM counter").ToInt(), 42);
}

TEST(SQLiteStorageTest, ALockedDatabaseFailsClearlyOnceTheBusyTimeoutIsOver) {
  // The busy timeout is 200 ms; the lower bound below checks that most of it was actually waited.
  FreshSQLite fresh(SQLiteOptions{200ms});
  auto holder = fresh.Open(kCounterSchema);
  auto waiter = fresh.Open();
  Transaction holding(*holder);
  holder->Execute("UPDATE counter SET value = 1");

  Clock::time_point start = Clock::now();
  try {
    waiter->Execute("UPDATE counter SET value = 2");
    FAIL() << "no error";
  } catch (const EStorageConflict& error) {
    EXPECT_NE(error.Message().find(fresh.Path()), std::string::npos) << error.Message();
    EXPECT_NE(error.Message().find("locked"), std::string::npos) << error.Message();
  }
  auto waited = Clock::now() - start;
  EXPECT_GE(waited, 150ms);
  EXPECT_LT(waited, 3s);
}

TEST(SQLiteStorageTest, ATransactionRetriedUntilAnotherConnectionsLockIsGone) {
  // The holder keeps its lock for about 300 ms against a 50 ms busy timeout, so the waiter needs
  // several retries within its 100 attempts.
  FreshSQLite fresh(SQLiteOptions{50ms});
  auto waiter = fresh.Open(kCounterSchema);
  auto holder = fresh.Open();
  auto holding = std::make_unique<Transaction>(*holder);
  std::thread release([&] {
    std::this_thread::sleep_for(300ms);
    holder->Execute("UPDATE counter SET value = value + 1");
    holding->Commit();
  });
  int attempts = 0;
  waiter->RunInTransaction(
      [&](Database& tx) {
        ++attempts;
        tx.Execute("UPDATE counter SET value = value + 10");
      },
      100);
  release.join();
  // 11 is the holder's +1 followed by the waiter's +10.
  EXPECT_EQ(waiter->QueryValue("SELECT value FROM counter").ToInt(), 11);
  EXPECT_EQ(attempts, 1);  // the lock is taken before the work runs
}

TEST(SQLiteStorageTest, OneStatementPerCallAndQuestionMarksOnly) {
  FreshSQLite fresh;
  auto db = fresh.Open(kCounterSchema);
  EXPECT_THROW(db->Execute("UPDATE counter SET value = 1; DELETE FROM counter"), qv::EDatabaseError);
  EXPECT_THROW(db->Execute("UPDATE counter SET value = :value", {1}), qv::EDatabaseError);
  // The row is still 0, so neither refused statement ran in part.
  EXPECT_EQ(db->QueryValue("SELECT COUNT(*) FROM counter WHERE value = 0").ToInt(), 1);
}

}  // namespace
}  // namespace appserver::storage::test
