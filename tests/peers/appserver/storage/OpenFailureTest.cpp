// A database that cannot be reached is a clear error, quickly.
#include <chrono>

#include "StorageTest.h"

namespace appserver::storage::test {
namespace {

using namespace std::chrono_literals;

void ExpectOpenFails(const std::function<void()>& open, const std::string& expected) {
  auto start = std::chrono::steady_clock::now();
  try {
    open();
    ADD_FAILURE() << "no error";
  } catch (const qv::EDatabaseError& error) {
    EXPECT_NE(error.Message().find(expected), std::string::npos) << error.Message();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(OpenFailureTest, AnSQLiteFileInAMissingFolder) {
  qv::test::TempDir folder;
  std::string path = folder / "missing/store.db";
  ExpectOpenFails([&] { Database::OpenSQLite(path); }, "SQLite database '" + path + "': cannot open");
}

TEST(OpenFailureTest, APostgreSQLServerThatIsNotThere) {
  // A socket folder without a server, and a bad connection string.
  qv::test::TempDir folder;
  ExpectOpenFails([&] { Database::OpenPostgreSQL("host=" + folder.Path() + " port=5 dbname=none"); },
                  "PostgreSQL database: cannot connect: ");
  ExpectOpenFails([&] { Database::OpenPostgreSQL("host=" + folder.Path() + " nonsense"); },
                  "PostgreSQL database: cannot connect: ");
}

}  // namespace
}  // namespace appserver::storage::test
