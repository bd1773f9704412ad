// The storage's behaviour on both engines: values, bound parameters,
// transactions, new row ids and schema migrations.
#include <cstdint>
#include <latch>
#include <limits>
#include <stdexcept>
#include <thread>

#include "StorageTest.h"

namespace appserver::storage::test {
namespace {

using qv::Variant;

// A table whose id the database generates.
const Schema kItemSchema = {
    Migration("CREATE TABLE item (id INTEGER PRIMARY KEY AUTOINCREMENT, number INTEGER, amount REAL, name TEXT)",
              "CREATE TABLE item (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, number BIGINT, "
              "amount DOUBLE PRECISION, name TEXT)"),
};

// Later tests use this to show that a write that failed or was rolled back left no row.
std::int64_t CountItems(Database& db) { return db.QueryValue("SELECT COUNT(*) FROM item").ToInt64(); }

// ---- values ----

struct StoredRow {
  // Bound as given; a null Number marks the row in which every column is null.
  Variant Number;
  Variant Amount;
  Variant Name;
};

// Each row covers a different case: both ends of the 64-bit range, a double that binary cannot
// hold exactly, a huge negative double, empty text, and nulls. Each must come back with the same
// type and value.
TEST_P(StorageTest, EveryValueKindComesBackAsStored) {
  const StoredRow rows[] = {
      {std::numeric_limits<std::int64_t>::max(), 0.1, Variant::Unicode("成本报表 条件方案 (甲)")},
      {std::numeric_limits<std::int64_t>::min(), -1.5e300, "narrow text"},
      {0, 1.0 / 3.0, ""},
      {Variant::Null(), Variant::Null(), Variant::Null()},
  };
  auto db = Open(kItemSchema);
  for (const StoredRow& row : rows)
    db->Execute("INSERT INTO item (number, amount, name) VALUES (?, ?, ?)", {row.Number, row.Amount, row.Name});

  QueryResult result = db->Query("SELECT number, amount, name FROM item ORDER BY id");
  EXPECT_EQ(result.Columns, (std::vector<std::string>{"number", "amount", "name"}));
  // ASSERT rather than EXPECT, because the loop below indexes result.Rows by the number of rows
  // given.
  ASSERT_EQ(result.Rows.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const std::vector<Variant>& got = result.Rows[i];
    // The all-null row is recognised by its null Number and is checked only for nulls.
    if (rows[i].Number.IsNull()) {
      EXPECT_TRUE(got[0].IsNull() && got[1].IsNull() && got[2].IsNull());
      continue;
    }
    EXPECT_TRUE(qv::Identical(got[0], rows[i].Number)) << got[0].ToString();
    EXPECT_TRUE(qv::Identical(got[1], rows[i].Amount)) << got[1].ToString();
    // Text comes back as Unicode text, byte for byte.
    EXPECT_TRUE(qv::Identical(got[2], Variant::Unicode(rows[i].Name.TextRef()))) << got[2].ToString();
  }
}

TEST_P(StorageTest, ValuesAreBoundNeverSplicedIntoTheStatement) {
  // The string holds quotes, a statement terminator, a comment start, and the placeholder forms of
  // both engines, "?" and "$1".
  const std::string hostile = "O'Brien \"x\" '; DROP TABLE item; -- ? $1";
  auto db = Open(kItemSchema);
  db->Execute("INSERT INTO item (name) VALUES (?)", {hostile});
  // Placeholders inside quoted text and comments are text, not values.
  QueryResult found = db->Query("SELECT name, '?' AS mark FROM item /* ? */ WHERE name = ? -- ?\n", {hostile});
  ASSERT_EQ(found.Rows.size(), 1u);
  EXPECT_EQ(found.Rows[0][0].TextRef(), hostile);
  EXPECT_EQ(found.Rows[0][1].TextRef(), "?");
  // A count of 1 shows that the table still exists and that only the bound insert ran.
  EXPECT_EQ(CountItems(*db), 1);
}

TEST_P(StorageTest, AValueCountThatDoesNotMatchIsRefused) {
  struct Case {
    const char* Sql;
    Params Values;
  };
  // In the third case, the '?' inside quotes is text, so the statement has no placeholders and the
  // one value given is too many.
  const Case cases[] = {
      {"INSERT INTO item (number, name) VALUES (?, ?)", {1}},
      {"INSERT INTO item (number) VALUES (?)", {1, 2}},
      {"INSERT INTO item (name) VALUES ('?')", {"x"}},
  };
  auto db = Open(kItemSchema);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    try {
      db->Execute(c.Sql, c.Values);
      ADD_FAILURE() << "no error";
    } catch (const qv::EDatabaseError& error) {
      // The message must name the number of values passed, for example "2 given" for the second
      // case.
      EXPECT_NE(error.Message().find(std::to_string(c.Values.size()) + " given"), std::string::npos)
          << error.Message();
    }
  }
  // No statement inserted a row before being refused.
  EXPECT_EQ(CountItems(*db), 0);
}

TEST_P(StorageTest, AnEngineErrorNamesTheDatabaseAndTheStatement) {
  auto db = Open();
  try {
    db->Query("SELECT * FROM no_such_table");
    FAIL() << "no error";
  } catch (const qv::EDatabaseError& error) {
    // rfind at position 0 checks a prefix: the message starts with the database's name followed by
    // ": cannot ".
    EXPECT_EQ(error.Message().rfind(db->Name() + ": cannot ", 0), 0u) << error.Message();
    EXPECT_NE(error.Message().find("no_such_table"), std::string::npos) << error.Message();
  }
}

TEST_P(StorageTest, InsertReturningGivesEachNewRowItsOwnId) {
  auto db = Open(kItemSchema);
  Variant first = db->QueryValue("INSERT INTO item (name) VALUES (?) RETURNING id", {"a"});
  Variant second = db->QueryValue("INSERT INTO item (name) VALUES (?) RETURNING id", {"b"});
  ASSERT_EQ(first.Type(), qv::VarType::Integer);
  EXPECT_GT(second.ToInt64(), first.ToInt64());
  // The id Variant returned by RETURNING is bound straight back as a parameter.
  EXPECT_EQ(db->QueryValue("SELECT name FROM item WHERE id = ?", {second}).TextRef(), "b");
}

// ---- transactions ----

TEST_P(StorageTest, ATransactionLeftByAnExceptionLeavesNothingWritten) {
  auto db = Open(kItemSchema);
  try {
    // Leaving the try block by the throw destroys the Transaction without a Commit, which rolls
    // back the insert.
    Transaction transaction(*db);
    db->Execute("INSERT INTO item (name) VALUES (?)", {"first half"});
    throw std::runtime_error("the second half failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(db->InTransaction());
  EXPECT_EQ(CountItems(*db), 0);
  // The connection goes on working.
  db->RunInTransaction([](Database& tx) { tx.Execute("INSERT INTO item (name) VALUES (?)", {"next"}); });
  EXPECT_EQ(CountItems(*db), 1);
}

TEST_P(StorageTest, ACommittedTransactionSurvivesReopening) {
  {
    auto db = Open(kItemSchema);
    Transaction transaction(*db);
    db->Execute("INSERT INTO item (name) VALUES (?)", {"kept"});
    // After the Commit, closing the scope closes the connection; the reopened connection reaches
    // the same file or the same PostgreSQL schema.
    transaction.Commit();
  }
  auto reopened = Open(kItemSchema);
  EXPECT_EQ(reopened->QueryValue("SELECT name FROM item").TextRef(), "kept");
}

TEST_P(StorageTest, OneTransactionAtATimePerConnection) {
  auto db = Open();
  Transaction outer(*db);
  // Refusing the second Transaction must not end the outer one.
  EXPECT_THROW(Transaction inner(*db), qv::EDatabaseError);
  EXPECT_TRUE(db->InTransaction());
}

TEST_P(StorageTest, AConflictIsRetriedWithNothingLeftOfTheFailedAttempts) {
  auto db = Open(kItemSchema);
  int attempts = 0;
  // Each attempt binds the current attempts value as the name, and the attempts that threw are
  // rolled back. The surviving row is therefore the third attempt's, named "2", and
  // RunInTransaction returns that attempt's id.
  std::int64_t id = db->RunInTransaction([&](Database& tx) {
    Variant newId = tx.QueryValue("INSERT INTO item (name) VALUES (?) RETURNING id", {attempts});
    if (++attempts < 3) throw EStorageConflict("lost against another transaction");
    return newId.ToInt64();
  });
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(CountItems(*db), 1);
  EXPECT_EQ(db->QueryValue("SELECT name FROM item WHERE id = ?", {id}).TextRef(), "2");
}

TEST_P(StorageTest, RetriesEndAfterTheGivenAttemptsAndOtherErrorsAreNotRetried) {
  auto db = Open(kItemSchema);
  int attempts = 0;
  auto conflicting = [&](Database& tx) {
    ++attempts;
    tx.Execute("INSERT INTO item (name) VALUES ('x')");
    throw EStorageConflict("always");
  };
  // With 4 attempts allowed, all 4 run, and the last conflict reaches the caller.
  EXPECT_THROW(db->RunInTransaction(conflicting, 4), EStorageConflict);
  EXPECT_EQ(attempts, 4);

  // However many attempts are allowed, none starts after the retry window.
  attempts = 0;
  db->SetRetryWindow(std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(db->RunInTransaction(conflicting, 1000), EStorageConflict);
  // The bounds are loose: they show only that the 300 ms window, and not the 1000 attempts, ended
  // the retries.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_GT(attempts, 1);
  EXPECT_LT(attempts, 1000);

  attempts = 0;
  auto failing = [&](Database& tx) {
    ++attempts;
    tx.Execute("INSERT INTO item (no_such_column) VALUES (1)");
  };
  // An error other than EStorageConflict reaches the caller after the first attempt.
  EXPECT_THROW(db->RunInTransaction(failing, 4), qv::EDatabaseError);
  EXPECT_EQ(attempts, 1);
  // Zero rows also shows that the 'x' rows inserted by every conflicting attempt were rolled back.
  EXPECT_EQ(CountItems(*db), 0);
}

// ---- migrations ----

// Each step records itself, and later steps depend on earlier ones.
const Schema kLoggedSchema = {
    "CREATE TABLE step_log (step INTEGER NOT NULL); INSERT INTO step_log (step) VALUES (1)",
    "ALTER TABLE step_log ADD COLUMN note TEXT; INSERT INTO step_log (step, note) VALUES (2, 'second')",
    "INSERT INTO step_log (step, note) SELECT 3, note FROM step_log WHERE step = 2",
};

// A step applied twice would show here as a repeated number.
std::vector<std::int64_t> AppliedSteps(Database& db) {
  std::vector<std::int64_t> steps;
  for (const auto& row : db.Query("SELECT step FROM step_log ORDER BY step").Rows) steps.push_back(row[0].ToInt64());
  return steps;
}

TEST_P(StorageTest, MigrationsApplyOnceAndInOrder) {
  // A fresh database opened without a schema is at version 0.
  EXPECT_EQ(Open()->SchemaVersion(), 0);
  {
    auto db = Open(kLoggedSchema);
    EXPECT_EQ(db->SchemaVersion(), 3);
    EXPECT_EQ(AppliedSteps(*db), (std::vector<std::int64_t>{1, 2, 3}));
  }
  // Reopening with the same schema runs no step again, so there are no duplicates. Adding a step
  // runs only the new step.
  auto again = Open(kLoggedSchema);
  EXPECT_EQ(AppliedSteps(*again), (std::vector<std::int64_t>{1, 2, 3}));

  Schema extended = kLoggedSchema;
  extended.emplace_back("INSERT INTO step_log (step) VALUES (4)");
  auto upgraded = Open(extended);
  EXPECT_EQ(upgraded->SchemaVersion(), 4);
  EXPECT_EQ(AppliedSteps(*upgraded), (std::vector<std::int64_t>{1, 2, 3, 4}));
}

// Two schemas in one database, each with its version table: one's steps do
// not count as the other's.
TEST_P(StorageTest, SchemasWithVersionTablesOfTheirOwnShareADatabase) {
  auto db = Open(kLoggedSchema);
  const Schema other = {"CREATE TABLE other_thing (id INTEGER PRIMARY KEY)"};
  // Naming another version table keeps a separate count, so kLoggedSchema's three steps do not
  // make the other schema's first step look applied.
  db->Migrate(other, "other_schema_version");
  EXPECT_EQ(db->SchemaVersion(), 3);
  EXPECT_EQ(db->SchemaVersion("other_schema_version"), 1);
  db->Migrate(kLoggedSchema);
  EXPECT_EQ(AppliedSteps(*db), (std::vector<std::int64_t>{1, 2, 3}));
  // Refused names: empty, upper case, containing ";" or a space, or starting with a digit.
  for (const char* name : {"", "Upper", "a;b", "x y", "9lives"})
    EXPECT_THROW(db->Migrate(other, name), qv::EDatabaseError) << name;
}

TEST_P(StorageTest, ADatabaseOfANewerSchemaIsRefused) {
  Open(kLoggedSchema);
  // Only the first two steps, one short of what the database already has.
  Schema older(kLoggedSchema.begin(), kLoggedSchema.begin() + 2);
  try {
    Open(older);
    FAIL() << "no error";
  } catch (const qv::EDatabaseError& error) {
    EXPECT_NE(error.Message().find("version 3, newer than version 2"), std::string::npos) << error.Message();
  }
  // Opening with no schema does not refuse the version-3 database, so the check applies only when
  // steps are given; the data is untouched.
  EXPECT_EQ(AppliedSteps(*Open()), (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_P(StorageTest, AFailingStepLeavesTheSchemaAtTheStepBefore) {
  // Step 2's first statement succeeds and its second fails; the whole step is rolled back, so
  // there is no step 2 row and the version stays at 1.
  const Schema broken = {
      kLoggedSchema[0],
      "INSERT INTO step_log (step) VALUES (2); INSERT INTO no_such_table VALUES (1)",
  };
  try {
    Open(broken);
    FAIL() << "no error";
  } catch (const qv::EDatabaseError& error) {
    EXPECT_NE(error.Message().find("schema step 2 failed"), std::string::npos) << error.Message();
  }
  auto db = Open();
  EXPECT_EQ(db->SchemaVersion(), 1);
  EXPECT_EQ(AppliedSteps(*db), (std::vector<std::int64_t>{1}));
}

TEST_P(StorageTest, TwoConnectionsMigratingAFreshDatabaseAtOnceApplyEachStepOnce) {
  // Step 1 fails when run twice: its table exists then.
  constexpr int kOpeners = 4;
  // The latch releases all four threads together, so their migrations overlap.
  std::latch start(kOpeners);
  std::vector<std::string> errors(kOpeners);
  std::vector<std::thread> openers;
  for (int i = 0; i < kOpeners; ++i)
    openers.emplace_back([&, i] {
      start.arrive_and_wait();
      try {
        Open(kLoggedSchema);
      } catch (const qv::EDatabaseError& error) {
        errors[i] = error.Message();
      }
    });
  for (std::thread& opener : openers) opener.join();
  // An empty string means that thread opened without error.
  for (const std::string& error : errors) EXPECT_EQ(error, "");
  EXPECT_EQ(AppliedSteps(*Open()), (std::vector<std::int64_t>{1, 2, 3}));
}

// Each TEST_P runs once per engine, with EngineName supplying the suffix of the case name.
INSTANTIATE_TEST_SUITE_P(Engines, StorageTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), EngineName);

}  // namespace
}  // namespace appserver::storage::test
