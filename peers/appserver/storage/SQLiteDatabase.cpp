// The SQLite connection: one file in WAL mode, every commit synced
// (synchronous=FULL), so that a committed transaction survives a crash of the
// process or the machine; a lock held by another connection is waited for
// up to the busy timeout.
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "storage/Database.h"
#include "storage/Placeholders.h"

namespace appserver::storage {
namespace {

// Deleter for Statement: sqlite3_finalize runs on every exit from Prepare and Run, including when
// Fail throws between steps.
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Masks off the extended part, since extended codes are switched on in the constructor, so codes
// such as SQLITE_BUSY_SNAPSHOT still count; the result goes to Fail, and SwitchToWal retries on
// the EStorageConflict that follows.
bool IsConflict(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Checks the text sqlite3_prepare_v2 left unparsed: only semicolons and whitespace may follow the
// first statement, so "SELECT 1; \n" passes while "SELECT 1; DELETE FROM t" does not; an empty
// tail passes.
bool OnlySeparatorsLeft(const char* tail) {
  for (; *tail; ++tail)
    if (*tail != ';' && *tail != ' ' && *tail != '\n' && *tail != '\r' && *tail != '\t') return false;
  return true;
}

class SQLiteDatabase final : public Database {
 public:
  // The busy timeout is set before Configure, so the statements Configure runs already wait for
  // other connections' locks.
  SQLiteDatabase(const std::string& path, SQLiteOptions options)
      : Database("SQLite database '" + path + "'") {
    int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
      // sqlite3_open_v2 usually returns a handle even when it fails, and that handle carries the
      // specific message, so the message is taken before closing; without a handle only the
      // generic text for the code is left.
      std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
      sqlite3_close(db_);
      db_ = nullptr;
      Fail("cannot open", message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(options.BusyTimeout.count()));
    // A throw from Configure leaves the constructor, so the destructor never runs; the handle is
    // closed here before rethrowing.
    try {
      Configure(options.BusyTimeout);
    } catch (...) {
      sqlite3_close(db_);
      throw;
    }
  }

  ~SQLiteDatabase() override {
    // Statements are finalised where they are used, so the close succeeds.
    sqlite3_close(db_);
  }

  Engine Kind() const override { return Engine::SQLite; }

  // sqlite3_changes64 counts rows changed by the most recent INSERT, UPDATE or DELETE, so for
  // other statements it reports the count left by an earlier one.
  std::int64_t Execute(std::string_view sql, const Params& params) override {
    Run(sql, params, nullptr);
    return sqlite3_changes64(db_);
  }

  QueryResult Query(std::string_view sql, const Params& params) override {
    QueryResult result;
    Run(sql, params, &result);
    return result;
  }

 protected:
  // Unlike Run, this accepts several statements and binds no values; the std::string copy supplies
  // the terminating zero that sqlite3_exec needs and a string_view does not guarantee.
  void ExecuteScript(std::string_view sql) override {
    std::string text(sql);
    char* error = nullptr;
    int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    if (code == SQLITE_OK) return;
    // The message is allocated by sqlite3_exec, so it is copied first and then released with
    // sqlite3_free.
    std::string message = error ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    Fail("cannot run \"" + Abbreviated(sql) + "\"", message, IsConflict(code));
  }

  // The write lock is taken at the start: a transaction that first reads and
  // then writes would otherwise fail at once, without waiting, when another
  // connection wrote in between.
  void Begin(TransactionKind) override { ExecuteScript("BEGIN IMMEDIATE"); }

  void RollbackQuietly() noexcept override {
    // SQLite itself rolls back on some errors (a full disk, a lost lock).
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  // Only entries of type 'table' match, so a view or index with that name gives false.
  bool TableExists(std::string_view table) override {
    return !Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {std::string(table)})
                .Rows.empty();
  }

 private:
  void Configure(std::chrono::milliseconds busyTimeout) {
    QueryResult mode = SwitchToWal(busyTimeout);
    std::string journal = mode.Rows.empty() ? "" : mode.Rows.front().front().ToString();
    if (journal != "wal") Fail("cannot switch to the WAL journal", "journal mode is '" + journal + "'");
    ExecuteScript("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON");
  }

  // Switching a fresh file to WAL needs it to itself. When another
  // connection switches it at the same moment, SQLite answers "locked" at
  // once rather than wait (waiting could deadlock the two), so the switch is
  // tried again within the busy timeout.
  QueryResult SwitchToWal(std::chrono::milliseconds busyTimeout) {
    // Retries every 5 ms; after the deadline the last conflict is rethrown, and any other failure
    // leaves at once. With a zero busy timeout the first conflict is rethrown.
    const auto until = std::chrono::steady_clock::now() + busyTimeout;
    for (;;) {
      try {
        return Query("PRAGMA journal_mode=WAL", {});
      } catch (const EStorageConflict&) {
        if (std::chrono::steady_clock::now() >= until) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  }

  // Keeps messages bounded: SQL longer than 200 bytes is cut to its first 200 and marked with an
  // ellipsis.
  static std::string Abbreviated(std::string_view sql) {
    return sql.size() <= 200 ? std::string(sql) : std::string(sql.substr(0, 200)) + "…";
  }

  // Shared by Execute and Query: prepare, bind, then step until SQLITE_DONE. Column names are read
  // before the first step, so a query with no rows still reports its columns; with a null result
  // the rows are stepped over and discarded.
  void Run(std::string_view sql, const Params& params, QueryResult* result) {
    Statement statement = Prepare(sql, params);
    Bind(statement.get(), params);
    if (result) ReadColumns(statement.get(), *result);
    for (;;) {
      int code = sqlite3_step(statement.get());
      if (code == SQLITE_DONE) return;
      if (code != SQLITE_ROW)
        Fail("cannot run \"" + Abbreviated(sql) + "\"", sqlite3_errmsg(db_), IsConflict(code));
      if (result) result->Rows.push_back(ReadRow(statement.get()));
    }
  }

  // Passing the size plus one includes the terminating zero, which lets SQLite use the text
  // without copying it; tail points into translated.Text, which lives until Prepare returns.
  Statement Prepare(std::string_view sql, const Params& params) {
    PlaceholderSql translated = TranslatePlaceholders(sql, false);
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int code = sqlite3_prepare_v2(db_, translated.Text.c_str(), static_cast<int>(translated.Text.size() + 1),
                                  &raw, &tail);
    // Wrapped before any check, so the statement is finalised whichever check below fails.
    Statement statement(raw);
    if (code != SQLITE_OK)
      Fail("cannot prepare \"" + Abbreviated(sql) + "\"", sqlite3_errmsg(db_), IsConflict(code));
    // Text holding only comments or whitespace compiles with SQLITE_OK to no statement, hence this
    // separate check.
    if (!statement) Fail("cannot run \"" + Abbreviated(sql) + "\"", "it holds no statement");
    if (!OnlySeparatorsLeft(tail)) Fail("cannot run \"" + Abbreviated(sql) + "\"", "it holds more than one statement");
    int expected = sqlite3_bind_parameter_count(statement.get());
    // The counts differ when SQLite found parameters the translation did not count, which the
    // message attributes to markers other than "?"; binding below is by position only.
    if (expected != translated.Count)
      Fail("cannot run \"" + Abbreviated(sql) + "\"", "values are marked with \"?\" only");
    // Example: "a = ? AND b = ?" with one value fails with "it takes 2 values, 1 given".
    if (static_cast<size_t>(expected) != params.size())
      Fail("cannot run \"" + Abbreviated(sql) + "\"", "it takes " + std::to_string(expected) +
                                                          " values, " + std::to_string(params.size()) + " given");
    return statement;
  }

  // Positions start at 1. Empty and Null both bind as NULL, Boolean as an integer, and text is
  // copied by SQLite (SQLITE_TRANSIENT), so the variant need not outlive the statement; any other
  // type fails before the statement runs.
  void Bind(sqlite3_stmt* statement, const Params& params) {
    for (size_t i = 0; i < params.size(); ++i) {
      int index = static_cast<int>(i + 1);
      const qv::Variant& value = params[i];
      int code = SQLITE_OK;
      switch (value.Type()) {
        case qv::VarType::Empty:
        case qv::VarType::Null: code = sqlite3_bind_null(statement, index); break;
        case qv::VarType::Integer:
        case qv::VarType::Boolean: code = sqlite3_bind_int64(statement, index, value.ToInt64()); break;
        case qv::VarType::Real: code = sqlite3_bind_double(statement, index, value.ToDouble()); break;
        case qv::VarType::String:
        case qv::VarType::UString:
          code = sqlite3_bind_text64(statement, index, value.TextRef().data(), value.TextRef().size(),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
          break;
        default:
          Fail("cannot store value " + std::to_string(index),
               std::string("a value of type ") + qv::VarTypeName(value.Type()) + " has no column type");
      }
      if (code != SQLITE_OK) Fail("cannot bind value " + std::to_string(index), sqlite3_errmsg(db_));
    }
  }

  static void ReadColumns(sqlite3_stmt* statement, QueryResult& result) {
    int count = sqlite3_column_count(statement);
    for (int column = 0; column < count; ++column) result.Columns.emplace_back(sqlite3_column_name(statement, column));
  }

  std::vector<qv::Variant> ReadRow(sqlite3_stmt* statement) {
    int count = sqlite3_column_count(statement);
    std::vector<qv::Variant> row;
    row.reserve(count);
    for (int column = 0; column < count; ++column) row.push_back(ReadValue(statement, column));
    return row;
  }

  // Goes by the type of each stored value, not the declared column type, so one column can give
  // different variant types from row to row; a BLOB fails the whole run.
  qv::Variant ReadValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
      case SQLITE_NULL: return qv::Variant::Null();
      case SQLITE_INTEGER: return qv::Variant(static_cast<long long>(sqlite3_column_int64(statement, column)));
      case SQLITE_FLOAT: return qv::Variant(sqlite3_column_double(statement, column));
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        // column_text is called before column_bytes, the order in which the byte count matches the
        // returned text; passing the length keeps any zero bytes inside the text.
        return qv::Variant::Unicode(std::string(text, sqlite3_column_bytes(statement, column)));
      }
      default:
        Fail("cannot read column '" + std::string(sqlite3_column_name(statement, column)) + "'",
             "binary values are not stored here");
    }
  }

  sqlite3* db_ = nullptr;
};

}  // namespace

// An empty schema opens the file as it stands, without Migrate.
std::unique_ptr<Database> Database::OpenSQLite(const std::string& path, const Schema& schema,
                                               SQLiteOptions options) {
  auto database = std::make_unique<SQLiteDatabase>(path, options);
  if (!schema.empty()) database->Migrate(schema);
  return database;
}

}  // namespace appserver::storage
