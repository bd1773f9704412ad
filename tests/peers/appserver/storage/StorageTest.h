#pragma once
// Fresh databases for the storage tests: an SQLite file in a temporary folder,
// or a schema of its own on the private PostgreSQL server that scripts/test
// starts (scripts/postgres) and names in PQLR_TEST_POSTGRES.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "storage/Database.h"
#include "support/TestSupport.h"

namespace appserver::storage {
// Names the engine in the messages of failed cases.
inline void PrintTo(Engine engine, std::ostream* out) {
  *out << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL");
}
}  // namespace appserver::storage

namespace appserver::storage::test {

// The server's connection string, or nullopt when none is configured.
std::optional<std::string> PostgreSQLServer();
// Whether the PostgreSQL server programs are installed on this machine.
bool PostgreSQLInstalled();

// One fresh, empty database; every Open connects to the same one.
class FreshDatabase {
 public:
  virtual ~FreshDatabase() = default;
  virtual std::unique_ptr<Database> Open(const Schema& schema = {}) = 0;
  // For messages.
  virtual std::string Describe() const = 0;
};

class FreshSQLite : public FreshDatabase {
 public:
  explicit FreshSQLite(SQLiteOptions options = {}) : options_(options) {}
  std::unique_ptr<Database> Open(const Schema& schema = {}) override {
    return Database::OpenSQLite(Path(), schema, options_);
  }
  std::string Describe() const override { return Path(); }
  std::string Path() const { return folder_ / "store.db"; }

 private:
  qv::test::TempDir folder_;
  SQLiteOptions options_;
};

// A schema created for the test on the server and dropped afterwards.
class FreshPostgreSQL : public FreshDatabase {
 public:
  explicit FreshPostgreSQL(const std::string& server);
  ~FreshPostgreSQL() override;
  std::unique_ptr<Database> Open(const Schema& schema = {}) override {
    return Database::OpenPostgreSQL(connection_, schema);
  }
  std::string Describe() const override { return connection_; }

 private:
  std::unique_ptr<Database> admin_;
  std::string schema_;
  std::string connection_;
};

// The PostgreSQL cases skip, saying why, only on a machine without the
// server; where it is installed, a missing server is a failure.
#define STORAGE_REQUIRE_POSTGRESQL()                                                           \
  do {                                                                                         \
    if (!::appserver::storage::test::PostgreSQLServer()) {                                     \
      if (::appserver::storage::test::PostgreSQLInstalled())                                   \
        FAIL() << "PostgreSQL is installed but PQLR_TEST_POSTGRES is not set: run the tests "  \
                  "through scripts/test, or eval \"$(scripts/postgres start)\" first";         \
      GTEST_SKIP() << "PostgreSQL cases skipped: the PostgreSQL server is not installed "      \
                      "(scripts/bootstrap installs it)";                                       \
    }                                                                                          \
  } while (false)

// The same cases on each engine.
class StorageTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override;
  std::unique_ptr<Database> Open(const Schema& schema = {}) { return fresh_->Open(schema); }
  Engine Kind() const { return GetParam(); }

  std::unique_ptr<FreshDatabase> fresh_;
};

std::string EngineName(const ::testing::TestParamInfo<Engine>& info);

}  // namespace appserver::storage::test
