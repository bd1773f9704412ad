// What only PostgreSQL has: serialization failures between connections, and
// connections the server drops.
#include "StorageTest.h"

namespace appserver::storage::test {
namespace {

using qv::Variant;

class PostgreSQLStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    STORAGE_REQUIRE_POSTGRESQL();
    fresh_ = std::make_unique<FreshPostgreSQL>(*PostgreSQLServer());
  }
  std::unique_ptr<FreshPostgreSQL> fresh_;
};

TEST_F(PostgreSQLStorageTest, ASerializationFailureIsRetriedOnAFreshSnapshot) {
  const Schema schema = {"CREATE TABLE counter (id INTEGER PRIMARY KEY, value INTEGER); INSERT INTO counter VALUES (1, 0)"};
  auto db = fresh_->Open(schema);
  auto other = fresh_->Open();
  int attempts = 0;
  db->RunInTransaction([&](Database& tx) {
    int seen = tx.QueryValue("SELECT value FROM counter WHERE id = 1").ToInt();
    // The first time, another connection changes the row after this
    // transaction has read it: the write below cannot be serialised.
    if (++attempts == 1) other->Execute("UPDATE counter SET value = value + 1 WHERE id = 1");
    tx.Execute("UPDATE counter SET value = ? WHERE id = 1", {seen + 10});
  });
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(db->QueryValue("SELECT value FROM counter WHERE id = 1").ToInt(), 11);
}

// As when the server restarts: the backend of the connection goes away
// (waited for, so the next statement surely finds it gone).
void DropConnectionOf(Database& victim, Database& admin) {
  const Variant pid = victim.QueryValue("SELECT pg_backend_pid()");
  ASSERT_TRUE(admin.QueryValue("SELECT pg_terminate_backend(CAST(? AS INTEGER), 10000)", {pid}).ToBool());
}

TEST_F(PostgreSQLStorageTest, ADroppedConnectionIsMadeAgain) {
  const Schema schema = {"CREATE TABLE job (id INTEGER PRIMARY KEY)"};
  auto db = fresh_->Open(schema);
  auto admin = fresh_->Open();

  // A transaction's start finds the connection gone: nothing has run, so it
  // starts again on a new one.
  DropConnectionOf(*db, *admin);
  db->RunInTransaction([](Database& tx) { tx.Execute("INSERT INTO job VALUES (1)"); });

  // A statement on its own that finds it gone fails, being unsure whether it
  // ran; the next one runs on a new connection.
  DropConnectionOf(*db, *admin);
  EXPECT_THROW(db->Execute("INSERT INTO job VALUES (2)"), qv::EDatabaseError);
  db->Execute("INSERT INTO job VALUES (3)");

  // Inside a transaction, the work is lost and the transaction fails whole.
  EXPECT_THROW(db->RunInTransaction([&](Database& tx) {
    tx.Execute("INSERT INTO job VALUES (4)");
    DropConnectionOf(tx, *admin);
    tx.Execute("INSERT INTO job VALUES (5)");
  }),
               qv::EDatabaseError);
  EXPECT_EQ(db->QueryValue("SELECT string_agg(CAST(id AS TEXT), ',' ORDER BY id) FROM job").ToString(), "1,3");
}

}  // namespace
}  // namespace appserver::storage::test
