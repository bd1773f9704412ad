#pragma once
// The job store on a fresh database of each engine (the storage tests'
// fresh SQLite file or PostgreSQL schema).

#include <memory>
#include <string>

#include "jobs/JobSchema.h"
#include "jobs/JobStore.h"
#include "peers/appserver/storage/StorageTest.h"

namespace appserver::jobs::test {

class JobStoreTest : public storage::test::StorageTest {
 protected:
  // A store on a connection of its own to the test's database.
  std::unique_ptr<JobStore> Connect() { return std::make_unique<JobStore>(Open(JobSchema())); }
  JobStore& Store() {
    if (!store_) store_ = Connect();
    return *store_;
  }
  std::int64_t Count(const std::string& table) {
    return Store().Connection().QueryValue("SELECT COUNT(*) FROM " + table).ToInt64();
  }

 private:
  std::unique_ptr<JobStore> store_;
};

#define JOB_STORE_ON_BOTH_ENGINES(Suite)                                                                  \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                              \
                           ::testing::Values(storage::Engine::SQLite, storage::Engine::PostgreSQL), \
                           storage::test::EngineName)

}  // namespace appserver::jobs::test
