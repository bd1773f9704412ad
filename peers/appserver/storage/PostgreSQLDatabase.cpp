// The PostgreSQL connection through libpq. Values travel as text with the
// type of numbers given, so that the server reads them exactly; transactions
// are serializable, as an SQLite transaction is by its single writer.
#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "storage/Database.h"
#include "storage/Placeholders.h"

namespace appserver::storage {
namespace {

// Type numbers of the server's catalogue (pg_type), fixed since long.
constexpr Oid kBoolOid = 16;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kOidOid = 26;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;

// Makes Result clear its PGresult on every path, including when Check or Fail throws.
struct ResultClearer {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

// Serialization failure, deadlock, lock not available.
bool IsConflict(const PGresult* result) {
  // A null result carries no SQLSTATE and is never treated as a conflict.
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0 ||
                   std::strcmp(state, "55P03") == 0);
}

std::string FormatReal(double value) {
  // Non-finite values get the spellings the server accepts for float8; to_chars writes the
  // shortest text that reads back as the same double.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse: an empty string, a fraction or a value beyond 64 bits gives
  // nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

double ParseReal(std::string_view text) {
  if (text == "NaN") return std::nan("");
  if (text == "Infinity") return INFINITY;
  if (text == "-Infinity") return -INFINITY;
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A numeric column: whole numbers within 64 bits as integers (sums and
// counts of integers), the rest as reals.
qv::Variant NumericValue(std::string_view text) {
  // Example: "42" becomes the integer 42, while "42.50", or a whole number too large for 64 bits,
  // falls through to a real.
  if (auto integer = ParseInteger(text)) return qv::Variant(static_cast<long long>(*integer));
  return qv::Variant(ParseReal(text));
}

qv::Variant ReadValue(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return qv::Variant::Null();
  // Results are requested in text format, so every value arrives as text and is converted
  // according to its column type.
  std::string_view text(PQgetvalue(result, row, column), PQgetlength(result, row, column));
  switch (PQftype(result, column)) {
    case kBoolOid: return qv::Variant(text == "t" ? 1 : 0);
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid:
    case kOidOid:
    case kNumericOid: return NumericValue(text);
    case kFloat4Oid:
    case kFloat8Oid: return qv::Variant(ParseReal(text));
    // Dates, times and every other type come back as their text.
    default: return qv::Variant::Unicode(std::string(text));
  }
}

// Installed as the notice processor, so server notices are dropped instead of being printed by
// libpq's default handler.
void IgnoreNotice(void*, const char*) {}

// The values of one statement as libpq takes them.
struct BoundValues {
  std::vector<std::string> Texts;
  std::vector<const char*> Pointers;
  // Each parameter has one entry in all three vectors. Pointers point into Texts, so they are
  // valid only while this object lives.
  std::vector<Oid> Types;
};

class PostgreSQLDatabase final : public Database {
 public:
  explicit PostgreSQLDatabase(const std::string& connection) : Database("PostgreSQL database") {
    // The string's own connect_timeout, coming later, wins over this one.
    const char* const keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* const values[] = {"10", connection.c_str(), nullptr};
    // The last argument lets libpq expand the dbname value as a full connection string or URI.
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
      // The destructor does not run when the constructor throws, so the connection is finished
      // here first.
      PQfinish(conn_);
      Fail("cannot connect", message);
    }
    // Renamed after connecting, so later errors name the actual database, host and port.
    Rename("PostgreSQL database '" + std::string(PQdb(conn_)) + "' on " + PQhost(conn_) + ":" + PQport(conn_));
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
    if (PQsetClientEncoding(conn_, "UTF8") != 0) {
      std::string message = PQerrorMessage(conn_);
      PQfinish(conn_);
      Fail("cannot use UTF-8", message);
    }
  }

  // A connection the server dropped (a restart, a terminated backend) is
  // made again before the next statement outside a transaction; inside one,
  // the transaction is lost anyway and fails.
  void Reconnect() {
    if (PQstatus(conn_) != CONNECTION_BAD) return;
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) Fail("cannot reconnect", PQerrorMessage(conn_));
    if (PQsetClientEncoding(conn_, "UTF8") != 0) Fail("cannot use UTF-8", PQerrorMessage(conn_));
  }

  ~PostgreSQLDatabase() override { PQfinish(conn_); }

  Engine Kind() const override { return Engine::PostgreSQL; }

  std::int64_t Execute(std::string_view sql, const Params& params) override {
    Result result = Run(sql, params);
    // PQcmdTuples is empty for statements that report no row count, and that reads as 0 here.
    return ParseInteger(PQcmdTuples(result.get())).value_or(0);
  }

  QueryResult Query(std::string_view sql, const Params& params) override {
    Result result = Run(sql, params);
    QueryResult out;
    int columns = PQnfields(result.get());
    for (int column = 0; column < columns; ++column) out.Columns.emplace_back(PQfname(result.get(), column));
    int rows = PQntuples(result.get());
    out.Rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
      std::vector<qv::Variant>& values = out.Rows.emplace_back();
      values.reserve(columns);
      for (int column = 0; column < columns; ++column) values.push_back(ReadValue(result.get(), row, column));
    }
    return out;
  }

 protected:
  void ExecuteScript(std::string_view sql) override {
    // Called without parameters, PQexec can run several statements separated by semicolons in one
    // call.
    if (!InTransaction()) Reconnect();
    Check(Result(PQexec(conn_, std::string(sql).c_str())), sql);
  }

  void Begin(TransactionKind kind) override {
    // Nothing has run yet, so a start that finds the connection dropped is
    // tried once more on a new one.
    try {
      // inTransaction_ is still false at this point, so ExecuteScript may reconnect first; a retry
      // after a dropped connection therefore runs on a reset one.
      StartTransaction(kind);
    } catch (const qv::EDatabaseError&) {
      if (PQstatus(conn_) != CONNECTION_BAD) throw;
      StartTransaction(kind);
    }
  }

  void RollbackQuietly() noexcept override { PQclear(PQexec(conn_, "ROLLBACK")); }

  bool TableExists(std::string_view table) override {
    // to_regclass yields null for an unknown name, and ReadValue returns the boolean as 1 or 0.
    return QueryValue("SELECT to_regclass(?) IS NOT NULL", {std::string(table)}).ToInt() != 0;
  }

 private:
  void StartTransaction(TransactionKind kind) {
    if (kind == TransactionKind::Writing) {
      ExecuteScript("BEGIN ISOLATION LEVEL SERIALIZABLE");
      return;
    }
    // Read committed, so that each statement sees what a migration that held
    // the lock before committed; the lock belongs to the current schema.
    ExecuteScript("BEGIN");
    try {
      // The advisory lock lasts until the transaction ends and is keyed on the current schema's
      // name, so migrations in different schemas do not wait on each other.
      Query("SELECT pg_advisory_xact_lock(hashtext('schema_version:' || COALESCE(current_schema(), '')))", {});
    } catch (...) {
      // BEGIN has already run but the Transaction guard is not yet marked open, so the transaction
      // is ended here.
      RollbackQuietly();
      throw;
    }
  }

  static std::string Abbreviated(std::string_view sql) {
    return sql.size() <= 200 ? std::string(sql) : std::string(sql.substr(0, 200)) + "…";
  }

  Result Run(std::string_view sql, const Params& params) {
    PlaceholderSql translated = TranslatePlaceholders(sql, true);
    // Mismatched counts are refused before anything is sent, and the message shortens the
    // statement to 200 bytes.
    if (static_cast<size_t>(translated.Count) != params.size())
      Fail("cannot run \"" + Abbreviated(sql) + "\"", "it takes " + std::to_string(translated.Count) +
                                                          " values, " + std::to_string(params.size()) + " given");
    BoundValues values = Bind(params);
    if (!InTransaction()) Reconnect();
    // Null parameter formats and result format 0 mean text in both directions, which Bind and
    // ReadValue rely on.
    Result result(PQexecParams(conn_, translated.Text.c_str(), static_cast<int>(params.size()), values.Types.data(),
                               values.Pointers.data(), nullptr, nullptr, 0));
    return Check(std::move(result), sql);
  }

  BoundValues Bind(const Params& params) {
    BoundValues out;
    out.Texts.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const qv::Variant& value = params[i];
      // Null and empty values keep type 0 and an empty text; the second loop turns them into null
      // pointers.
      Oid type = 0;  // the server infers it from where the value goes
      switch (value.Type()) {
        case qv::VarType::Empty:
        case qv::VarType::Null: break;
        case qv::VarType::Integer:
        case qv::VarType::Boolean:
          // Booleans travel like integers, as int8 text produced by ToInt64.
          out.Texts[i] = std::to_string(value.ToInt64());
          type = kInt8Oid;
          break;
        case qv::VarType::Real:
          out.Texts[i] = FormatReal(value.ToDouble());
          type = kFloat8Oid;
          break;
        case qv::VarType::String:
        case qv::VarType::UString:
          // libpq reads each value as a C string, so an embedded NUL would silently cut the text;
          // such values are refused.
          if (value.TextRef().find('\0') != std::string::npos)
            Fail("cannot store value " + std::to_string(i + 1), "text holds a NUL character");
          out.Texts[i] = value.TextRef();
          break;
        default:
          Fail("cannot store value " + std::to_string(i + 1),
               std::string("a value of type ") + qv::VarTypeName(value.Type()) + " has no column type");
      }
      out.Types.push_back(type);
    }
    // Pointers are taken only after Texts has its final size, so no later growth can move the
    // strings they point to.
    for (size_t i = 0; i < params.size(); ++i) {
      bool null = params[i].IsNull() || params[i].IsEmpty();
      out.Pointers.push_back(null ? nullptr : out.Texts[i].c_str());
    }
    return out;
  }

  Result Check(Result result, std::string_view sql) {
    // A null result is treated as a fatal error, and the connection's message stands in when the
    // result carries none.
    ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) return result;
    std::string message = result ? PQresultErrorMessage(result.get()) : "";
    if (message.empty()) message = PQerrorMessage(conn_);
    // The conflict flag comes from the SQLSTATE, so only those failures reach RunInTransaction's
    // retry as EStorageConflict.
    Fail("cannot run \"" + Abbreviated(sql) + "\"", message, IsConflict(result.get()));
  }

  PGconn* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<Database> Database::OpenPostgreSQL(const std::string& connection, const Schema& schema) {
  auto database = std::make_unique<PostgreSQLDatabase>(connection);
  // With an empty schema nothing is migrated and no version table is created.
  if (!schema.empty()) database->Migrate(schema);
  return database;
}

}  // namespace appserver::storage
