/*
 * Supplies the storage tests' helpers: finding the PostgreSQL server from the environment, telling
 * whether one is installed, creating and dropping a schema for each test, and choosing the
 * engine's fresh database in SetUp.
 */
#include "StorageTest.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace appserver::storage::test {

std::optional<std::string> PostgreSQLServer() {
  const char* server = std::getenv("PQLR_TEST_POSTGRES");
  // An unset variable and an empty one both mean no server.
  if (!server || !*server) return std::nullopt;
  return std::string(server);
}

bool PostgreSQLInstalled() {
  std::error_code error;
  // The error_code form gives no entries, instead of throwing, when the folder is missing.
  for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
    if (std::filesystem::exists(version.path() / "bin" / "initdb")) return true;
  return false;
}

FreshPostgreSQL::FreshPostgreSQL(const std::string& server) : admin_(Database::OpenPostgreSQL(server)) {
  static std::atomic<int> counter{0};
  // The process id keeps names apart across concurrent test processes, and the shared counter
  // keeps them apart within one process.
  schema_ = "storage_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  // Names cannot be bound as values; this one is made up here.
  admin_->Execute("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
  admin_->Execute("CREATE SCHEMA " + schema_);
  // search_path sends every connection's unqualified tables into this schema.
  connection_ = server + " options='-csearch_path=" + schema_ + "'";
}

FreshPostgreSQL::~FreshPostgreSQL() {
  try {
    admin_->Execute("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
  } catch (const qv::EDatabaseError& error) {
    ADD_FAILURE() << error.Message();
  }
}

void StorageTest::SetUp() {
  if (Kind() == Engine::SQLite) {
    fresh_ = std::make_unique<FreshSQLite>();
    return;
  }
  // The macro skips or fails the test before the optional is dereferenced.
  STORAGE_REQUIRE_POSTGRESQL();
  fresh_ = std::make_unique<FreshPostgreSQL>(*PostgreSQLServer());
}

std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace appserver::storage::test
