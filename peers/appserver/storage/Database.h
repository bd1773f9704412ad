#pragma once
// The storage of the application server: one connection to an SQLite file
// (the default: one file, WAL journal, every commit synced) or to a
// PostgreSQL database through libpq (several server daemons on several
// machines sharing one database).
//
// SQL is written once for both engines with "?" for every value; values are
// always bound, never spliced into the text. Every failure raises
// qv::EDatabaseError naming the database, what failed and the engine's own
// message. A connection belongs to one thread at a time.
//
//   auto db = Database::OpenSQLite("/var/lib/server/jobs.db", kSchema);
//   db->RunInTransaction([&](Database& tx) {
//     qv::Variant id = tx.QueryValue("INSERT INTO job (name) VALUES (?) RETURNING id", {name});
//     tx.Execute("INSERT INTO job_log (job_id, text) VALUES (?, ?)", {id, "queued"});
//   });

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Variant.h"

namespace appserver::storage {

// A transaction that lost against another one (SQLite busy or locked beyond
// the busy timeout, a PostgreSQL serialization failure or deadlock): running
// it again may succeed.
class EStorageConflict : public qv::EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
  const char* ClassName() const override { return "EStorageConflict"; }
};

enum class Engine { SQLite, PostgreSQL };

using Params = std::vector<qv::Variant>;

// Values come back as integers (64 bits), reals, Unicode text or null.
struct QueryResult {
  std::vector<std::string> Columns;
  std::vector<std::vector<qv::Variant>> Rows;
};

// One step of a schema: one or more statements, the same for both engines or
// one text for each. Step n of a list brings the schema to version n.
struct Migration {
  Migration(std::string portable) : SQLite(portable), PostgreSQL(std::move(portable)) {}
  Migration(const char* portable) : Migration(std::string(portable)) {}
  Migration(std::string sqlite, std::string postgresql)
      : SQLite(std::move(sqlite)), PostgreSQL(std::move(postgresql)) {}

  std::string SQLite;
  std::string PostgreSQL;
};

using Schema = std::vector<Migration>;

struct SQLiteOptions {
  // How long a statement waits for another connection's lock before it
  // fails with EStorageConflict.
  std::chrono::milliseconds BusyTimeout{5000};
};

class Database {
 public:
  // Opens (creating it when missing) the SQLite file, then brings its schema
  // up to date.
  static std::unique_ptr<Database> OpenSQLite(const std::string& path, const Schema& schema = {},
                                              SQLiteOptions options = {});
  // Connects with a libpq connection string ("host=… dbname=…" or a URI),
  // then brings the schema up to date. Gives up connecting after 10 s unless
  // the string sets its own connect_timeout.
  static std::unique_ptr<Database> OpenPostgreSQL(const std::string& connection,
                                                  const Schema& schema = {});

  virtual ~Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  virtual Engine Kind() const = 0;
  // The database as error messages name it.
  const std::string& Name() const { return name_; }

  // Runs one statement with one value for each "?"; returns the number of
  // rows it changed.
  virtual std::int64_t Execute(std::string_view sql, const Params& params = {}) = 0;
  virtual QueryResult Query(std::string_view sql, const Params& params = {}) = 0;
  // The first column of the first row, e.g. of "INSERT … RETURNING id";
  // raises when the statement gives no row.
  qv::Variant QueryValue(std::string_view sql, const Params& params = {});

  // Applies the steps the database lacks, each in a transaction of its own,
  // holding a lock so that processes opening one fresh database at once
  // apply each step once. Raises for a database of a newer version.
  //
  // Each schema keeps its version in a table of its own, "schema_version"
  // unless named (a plain lower-case name), so that two schemas can share
  // one database.
  void Migrate(const Schema& schema, std::string_view versionTable = kVersionTable);
  // The number of steps applied; 0 for a database without the table.
  int SchemaVersion(std::string_view versionTable = kVersionTable);

  static constexpr std::string_view kVersionTable = "schema_version";

  bool InTransaction() const { return inTransaction_; }

  // Runs work(*this) in a transaction and commits it; when it conflicts with
  // another transaction, rolls back and runs it again, at most `attempts`
  // times in all and none starting later than the retry window after the
  // first, then raises the last conflict. Other errors roll back and
  // propagate at once.
  template <class Work>
  std::invoke_result_t<Work&, Database&> RunInTransaction(Work&& work, int attempts = 5);
  // 10 s unless set: on SQLite each attempt may wait out the busy timeout,
  // and a caller should hear of a database locked for good well before it
  // gives up waiting for the answer.
  void SetRetryWindow(std::chrono::milliseconds window) { retryWindow_ = window; }

 protected:
  explicit Database(std::string name) : name_(std::move(name)) {}

  enum class TransactionKind {
    Writing,    // serializable; on SQLite the write lock is taken at once
    Migration,  // also holds the lock that serialises migrations
  };
  // Statements without values, several allowed (migration steps).
  virtual void ExecuteScript(std::string_view sql) = 0;
  virtual void Begin(TransactionKind kind) = 0;
  // Ends the transaction; never raises (the connection may be gone).
  virtual void RollbackQuietly() noexcept = 0;
  virtual bool TableExists(std::string_view table) = 0;

  [[noreturn]] void Fail(std::string_view what, std::string_view engineMessage,
                         bool conflict = false) const;
  void Rename(std::string name) { name_ = std::move(name); }

 private:
  friend class Transaction;
  bool ApplyNextStep(const Schema& schema, std::string_view versionTable);
  static void PauseBeforeRetry(int attempt);

  std::string name_;
  bool inTransaction_ = false;
  std::chrono::milliseconds retryWindow_{10000};
};

// A transaction that rolls back when it goes away without Commit, as when
// an exception leaves its scope. One at a time per connection.
class Transaction {
 public:
  explicit Transaction(Database& database) : Transaction(database, Database::TransactionKind::Writing) {}
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();

 private:
  friend class Database;
  Transaction(Database& database, Database::TransactionKind kind);

  Database& database_;
  bool open_ = true;
};

template <class Work>
std::invoke_result_t<Work&, Database&> Database::RunInTransaction(Work&& work, int attempts) {
  using Result = std::invoke_result_t<Work&, Database&>;
  const auto lastStart = std::chrono::steady_clock::now() + retryWindow_;
  for (int attempt = 1;; ++attempt) {
    try {
      Transaction transaction(*this);
      if constexpr (std::is_void_v<Result>) {
        work(*this);
        transaction.Commit();
        return;
      } else {
        Result result = work(*this);
        transaction.Commit();
        return result;
      }
    } catch (const EStorageConflict&) {
      if (attempt >= attempts || std::chrono::steady_clock::now() >= lastStart) throw;
    }
    PauseBeforeRetry(attempt);
  }
}

}  // namespace appserver::storage
