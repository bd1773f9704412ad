// What only PostgreSQL has: serialization failures between connections.
#include "StorageTest.h"

namespace appserver::storage::test {
namespace {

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

}  // namespace
}  // namespace appserver::storage::test
