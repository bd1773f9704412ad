#pragma once
// A database of its own on the tests' PostgreSQL server (PQLR_TEST_POSTGRES),
// dropped afterwards with whatever is still connected to it, and server
// installations whose OrvaneS.ini names it. Make one after
// STORAGE_REQUIRE_POSTGRESQL().

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>

#include "peers/appserver/storage/StorageTest.h"
#include "platform/core/Exception.h"
#include "server/ServerSettings.h"
#include "storage/Database.h"
#include "support/TestSupport.h"

namespace appserver::server::test {

class OwnPostgreSQLDatabase {
 public:
  OwnPostgreSQLDatabase()
      : server_(*storage::test::PostgreSQLServer()), admin_(storage::Database::OpenPostgreSQL(server_)) {
    static std::atomic<int> counter{0};
    // Names cannot be bound as values; this one is made up here of safe characters.
    name_ = "pqlr_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    admin_->Execute("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    admin_->Execute("CREATE DATABASE " + name_);
  }
  ~OwnPostgreSQLDatabase() {
    try {
      admin_->Execute("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const qv::EDatabaseError& error) {
      ADD_FAILURE() << error.Message();
    }
  }
  OwnPostgreSQLDatabase(const OwnPostgreSQLDatabase&) = delete;
  OwnPostgreSQLDatabase& operator=(const OwnPostgreSQLDatabase&) = delete;

  // Makes the folder the installation of a server on this database; answers
  // its path.
  std::string Install(const qv::test::TempDir& folder) const {
    const std::string port = Keyword("port");
    qv::test::WriteFile(folder / "OrvaneS.ini", "[DBE Setting]\nMainDBType=POSTGRESQL\nMainServerName=" +
                                                    Keyword("host") + (port.empty() ? "" : ":" + port) +
                                                    "\nMainDBName=" + name_ + "\nMainUserName=postgres\n");
    return folder.Path();
  }

  // As when the database server goes away: no connection stays and no new
  // one is taken, until Reachable(true).
  void Reachable(bool reachable) {
    admin_->Execute("ALTER DATABASE " + name_ + " ALLOW_CONNECTIONS " + (reachable ? "true" : "false"));
    if (!reachable)
      admin_->Query("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = ?", {name_});
  }

 private:
  // The value of a keyword of the server's connection string, whose pairs
  // are plain "keyword=value".
  std::string Keyword(const std::string& keyword) const {
    std::istringstream pairs(server_);
    for (std::string pair; pairs >> pair;)
      if (pair.starts_with(keyword + "=")) return pair.substr(keyword.size() + 1);
    return "";
  }

  std::string server_;
  std::unique_ptr<storage::Database> admin_;
  std::string name_;
};

}  // namespace appserver::server::test
