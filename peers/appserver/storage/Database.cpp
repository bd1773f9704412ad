/*
 * Holds the engine-independent part of Database: error raising, single-value queries, schema
 * migration, retry pauses and the Transaction guard, with statements and transaction starts left
 * to the engine subclasses. Migrate calls ApplyNextStep until it returns false. Each call opens
 * its own migration Transaction, reads the highest recorded version, runs that step's text for the
 * current engine and records the next number. Transaction and Database share inTransaction_, which
 * is set only after Begin succeeds and cleared by Commit or the destructor.
 */
#include "storage/Database.h"

#include <algorithm>
#include <random>
#include <thread>

namespace appserver::storage {

void Database::Fail(std::string_view what, std::string_view engineMessage, bool conflict) const {
  // Trailing newlines and spaces are cut, so an engine message that ends in a newline does not
  // leave one at the end of the combined message.
  while (!engineMessage.empty() && (engineMessage.back() == '\n' || engineMessage.back() == ' '))
    engineMessage.remove_suffix(1);
  std::string message = name_ + ": " + std::string(what);
  if (!engineMessage.empty()) message += ": " + std::string(engineMessage);
  // Only callers that pass conflict get EStorageConflict, the one failure RunInTransaction
  // retries; everything else is a plain EDatabaseError.
  if (conflict) throw EStorageConflict(message);
  throw qv::EDatabaseError(message);
}

qv::Variant Database::QueryValue(std::string_view sql, const Params& params) {
  QueryResult result = Query(sql, params);
  if (result.Rows.empty() || result.Rows.front().empty())
    Fail("the statement gave no value", std::string(sql));
  return result.Rows.front().front();
}

// ---- schema ----

namespace {

// The name goes into the SQL text (a name cannot be bound), so it is held to
// lower-case letters, digits and "_".
std::string VersionTable(std::string_view name) {
  // Example: "schema_version" passes, "Jobs" fails on its capital letter and "2x" on its leading
  // digit.
  const bool plain = !name.empty() && name.size() <= 63 && !(name[0] >= '0' && name[0] <= '9') &&
                     name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos;
  if (!plain) throw qv::EDatabaseError("'" + std::string(name) + "' is not a plain name for a version table");
  return std::string(name);
}

}  // namespace

int Database::SchemaVersion(std::string_view versionTable) {
  const std::string table = VersionTable(versionTable);
  if (!TableExists(table)) return 0;
  qv::Variant version = QueryValue("SELECT MAX(version) FROM " + table);
  // MAX over an empty table is NULL, so a table created but never written to reads as version 0.
  return version.IsNull() ? 0 : version.ToInt();
}

void Database::Migrate(const Schema& schema, std::string_view versionTable) {
  VersionTable(versionTable);
  while (ApplyNextStep(schema, versionTable)) {
  }
}

// Applies the first missing step, under the migration lock; false when
// there was none.
bool Database::ApplyNextStep(const Schema& schema, std::string_view versionTable) {
  const std::string table = VersionTable(versionTable);
  Transaction transaction(*this, TransactionKind::Migration);
  ExecuteScript("CREATE TABLE IF NOT EXISTS " + table + " (version INTEGER PRIMARY KEY)");
  int known = static_cast<int>(schema.size());
  // Read inside the locked transaction, so a process that waited for the lock sees the steps
  // another process has just committed.
  int current = SchemaVersion(table);
  if (current > known)
    Fail("the schema is at version " + std::to_string(current) + ", newer than version " +
             std::to_string(known) + " this program knows; refusing to use it",
         "");
  if (current == known) {
    transaction.Commit();
    return false;
  }
  // Example: with three steps and version 1 recorded, schema[1] runs and version 2 is inserted.
  const Migration& step = schema[current];
  try {
    ExecuteScript(Kind() == Engine::SQLite ? step.SQLite : step.PostgreSQL);
  } catch (const EStorageConflict&) {
    // Conflicts pass through unwrapped so they stay recognisable as retryable; other failures are
    // rewrapped with the 1-based step number.
    throw;
  } catch (const qv::EDatabaseError& error) {
    throw qv::EDatabaseError("schema step " + std::to_string(current + 1) + " failed: " +
                             error.Message());
  }
  Execute("INSERT INTO " + table + " (version) VALUES (?)", {current + 1});
  transaction.Commit();
  return true;
}

// ---- transactions ----

void Database::PauseBeforeRetry(int attempt) {
  // Growing, with jitter, so that two losers do not collide again in step.
  thread_local std::minstd_rand random{std::random_device{}()};
  // Example: attempt 1 gives a ceiling of 20, so a pause of 10 to 20 ms; from attempt 5 on, the
  // ceiling stays at 320, so a pause of 160 to 320 ms.
  int ceiling = 10 << std::min(attempt, 5);
  std::uniform_int_distribution<int> milliseconds(ceiling / 2, ceiling);
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(random)));
}

Transaction::Transaction(Database& database, Database::TransactionKind kind) : database_(database) {
  if (database_.inTransaction_) database_.Fail("cannot start a transaction", "one is already open");
  database_.Begin(kind);
  // Set only after Begin succeeds; if Begin throws, the constructor fails, no destructor runs and
  // the flag stays clear.
  database_.inTransaction_ = true;
}

Transaction::~Transaction() {
  if (!open_) return;
  database_.RollbackQuietly();
  database_.inTransaction_ = false;
}

void Transaction::Commit() {
  if (!open_) database_.Fail("cannot commit", "the transaction has ended");
  try {
    database_.ExecuteScript("COMMIT");
  } catch (...) {
    // A commit that fails leaves nothing behind; the transaction is over.
    open_ = false;
    database_.RollbackQuietly();
    database_.inTransaction_ = false;
    throw;
  }
  open_ = false;
  database_.inTransaction_ = false;
}

}  // namespace appserver::storage
