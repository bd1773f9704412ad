// The condition-scheme members of JobStore. Every statement names the user
// it acts for in its key, so no argument can reach another user's scheme.
#include <cctype>
#include <optional>

#include "jobs/JobStore.h"
#include "platform/core/Exception.h"

namespace appserver::jobs {

using storage::Database;

namespace {

// ProviderAnswer copies row values by column position, so this order must match the column list
// that SchemeRecords selects.
const std::vector<qv::Variant> kFieldNames{"NCONDITION", "CREATOR", "PROGRAMME", "SCONDITION", "VCONDITION",
                                           "CREATE_DATE"};

struct SchemeKey {
  std::string Name, User, Program;
};

// Overwrite decides whether InsertScheme replaces an existing scheme with the same key or refuses
// it.
struct SchemeRecord {
  SchemeKey Key;
  std::string Date, Properties, Values;
  bool Overwrite = false;
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The elements of a one-dimensional array of exactly `count` values,
// whatever its low bound; nullopt for anything else.
std::optional<std::vector<qv::Variant>> Elements(const qv::Variant& value, int count) {
  // The count comes from the bounds, so an array with bounds 1 to 3 passes for a count of 3 just
  // as one with bounds 0 to 2 does.
  if (value.DimCount() != 1 || value.HighBound() - value.LowBound() + 1 != count) return std::nullopt;
  std::vector<qv::Variant> elements;
  for (int i = value.LowBound(); i <= value.HighBound(); ++i) elements.push_back(value[i]);
  return elements;
}

// Texts and numbers read as text; anything else (arrays, null) is refused.
std::optional<std::string> TextOf(const qv::Variant& value) {
  // Numbers are turned into their text form, so a numeric name or user is compared as text.
  if (!value.IsText() && !value.IsNumeric()) return std::nullopt;
  return value.ToString();
}

// Reads [name, user, program] into key; answers an error text.
std::string ReadKey(const qv::Variant& value, SchemeKey& key) {
  static const std::string kShape = "A scheme key must be an array of 3 texts: name, user, program";
  auto elements = Elements(value, 3);
  if (!elements) return kShape;
  // Any element that is neither text nor a number gives the same shape message as a wrong length.
  auto name = TextOf((*elements)[0]), user = TextOf((*elements)[1]), program = TextOf((*elements)[2]);
  if (!name || !user || !program) return kShape;
  key = {*name, *user, *program};
  return "";
}

std::string ReadRecord(const qv::Variant& value, SchemeRecord& record) {
  static const std::string kShape =
      "A scheme record must be an array of 7 values: name, user, date, program, property list, value text, "
      "overwrite";
  auto elements = Elements(value, 7);
  if (!elements) return kShape;
  const auto& e = *elements;
  // The record holds the date between user and program, so the key is built from elements 0, 1 and
  // 3.
  auto name = TextOf(e[0]), user = TextOf(e[1]), date = TextOf(e[2]), program = TextOf(e[3]),
       properties = TextOf(e[4]), values = TextOf(e[5]);
  if (!name || !user || !date || !program || !properties || !values) return kShape;
  if (e[6].Type() != qv::VarType::Boolean && !e[6].IsNumeric())
    return "The overwrite flag of a scheme record must be a Boolean";
  record = {{*name, *user, *program}, *date, *properties, *values, e[6].ToBool()};
  return "";
}

bool IsCompactDate(const std::string& text) {
  // Only the form is checked: eight characters, each a digit.
  if (text.size() != 8) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// True for an empty text as well as for one made only of white space.
bool IsBlank(const std::string& text) {
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// The checks every key passes: a name, and the session's own user.
std::string CheckKey(const std::string& user, const SchemeKey& key) {
  // The checks run in this order: a missing session user, then a key for another user, then a
  // blank name; the first failure is the answer.
  if (user.empty()) return "No user is given for the scheme";
  if (key.User != user) return "The scheme of user " + Quoted(key.User) + " cannot be used by user " + Quoted(user);
  if (IsBlank(key.Name)) return "The scheme name is empty";
  return "";
}

std::string CheckNameLength(const std::string& name) {
  // For example, "ab" followed by one three-byte Chinese character counts 1 + 1 + 2 = 4, within
  // the limit of 20.
  const int bytes = SchemeNameBytes(name);
  if (bytes <= kMaxSchemeNameBytes) return "";
  return "The scheme name " + Quoted(name) + " is " + std::to_string(bytes) + " bytes long; at most " +
         std::to_string(kMaxSchemeNameBytes) + " are allowed";
}

// The match is on the full key, so a scheme with the same name under another program or user is
// not found.
bool SchemeExists(Database& db, const SchemeKey& key) {
  return !db.Query("SELECT 1 FROM condition_scheme WHERE creator = ? AND programme = ? AND ncondition = ?",
                   {key.User, key.Program, key.Name})
              .Rows.empty();
}

std::string NoSuchScheme(const SchemeKey& key) {
  return "There is no scheme named " + Quoted(key.Name) + " for program " + Quoted(key.Program);
}

// [names, rows [row, column]] as the provider delivers it.
qv::Variant ProviderAnswer(const std::vector<std::vector<qv::Variant>>& rows) {
  const int columns = static_cast<int>(kFieldNames.size());
  // Rows run along the first dimension and fields along the second, both from 0, as the provider's
  // [row, column] layout requires.
  qv::Variant table = qv::Variant::Array2(0, static_cast<int>(rows.size()) - 1, 0, columns - 1);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < columns; ++c) table.At(r, c) = rows[r][c];
  return qv::Variant::ArrayOf({qv::Variant::ArrayOf(kFieldNames), table});
}

}  // namespace

int SchemeNameBytes(std::string_view utf8) {
  int bytes = 0;
  // Only lead bytes count: continuation bytes of the form 10xxxxxx add nothing, so each non-ASCII
  // character counts 2 whatever its encoded length.
  for (unsigned char c : utf8) {
    if (c < 0x80) ++bytes;                 // ASCII
    else if ((c & 0xC0) != 0x80) bytes += 2;  // the first byte of any other character
  }
  return bytes;
}

qv::Variant JobStore::SchemeRecords(const std::string& user, const std::string& program) {
  // Only the session user's schemes for the given program are read, ordered by name, with the six
  // columns in kFieldNames order.
  return ProviderAnswer(db_->Query("SELECT ncondition, creator, programme, scondition, vcondition, create_date "
                                   "FROM condition_scheme WHERE creator = ? AND programme = ? ORDER BY ncondition",
                                   {user, program})
                            .Rows);
}

std::string JobStore::InsertScheme(const std::string& user, const qv::Variant& value) {
  SchemeRecord record;
  // Shape, then ownership, then date are checked before anything is written, and each failure
  // answers its own text.
  if (std::string error = ReadRecord(value, record); !error.empty()) return error;
  if (std::string error = CheckKey(user, record.Key); !error.empty()) return error;
  if (!IsCompactDate(record.Date)) return "The scheme date " + Quoted(record.Date) + " is not a date YYYYMMDD";
  // With overwrite, an existing key has its conditions and date replaced; without it, the insert
  // is skipped for an existing key.
  const std::string conflict =
      record.Overwrite ? "DO UPDATE SET scondition = excluded.scondition, vcondition = excluded.vcondition, "
                         "create_date = excluded.create_date"
                       : "DO NOTHING";
  const std::int64_t changed = db_->Execute(
      "INSERT INTO condition_scheme (ncondition, creator, programme, scondition, vcondition, create_date) "
      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (creator, programme, ncondition) " +
          conflict,
      {record.Key.Name, record.Key.User, record.Key.Program, record.Properties, record.Values, record.Date});
  // Zero changed rows means the DO NOTHING branch skipped an existing scheme; an overwrite that
  // updates counts as a change.
  if (changed == 0)
    return "A scheme named " + Quoted(record.Key.Name) + " already exists; save it with overwrite to replace it";
  return "";
}

std::string JobStore::DeleteScheme(const std::string& user, const qv::Variant& value) {
  SchemeKey key;
  if (std::string error = ReadKey(value, key); !error.empty()) return error;
  if (std::string error = CheckKey(user, key); !error.empty()) return error;
  const std::int64_t deleted =
      db_->Execute("DELETE FROM condition_scheme WHERE creator = ? AND programme = ? AND ncondition = ?",
                   {key.User, key.Program, key.Name});
  // Zero deleted rows means no scheme of this user had that key.
  return deleted == 0 ? NoSuchScheme(key) : "";
}

std::string JobStore::RenameScheme(const std::string& user, const qv::Variant& oldValue,
                                   const qv::Variant& newValue) {
  SchemeKey from, to;
  // Both keys are read and checked before the database is touched, and only the new name's length
  // is checked.
  if (std::string error = ReadKey(oldValue, from); !error.empty()) return error;
  if (std::string error = ReadKey(newValue, to); !error.empty()) return error;
  if (std::string error = CheckKey(user, from); !error.empty()) return error;
  if (std::string error = CheckKey(user, to); !error.empty()) return error;
  if (to.Program != from.Program) return "A scheme cannot move to another program when it is renamed";
  if (std::string error = CheckNameLength(to.Name); !error.empty()) return error;
  return db_->RunInTransaction([&](Database& tx) -> std::string {
    // The existence checks and the update share one transaction. An unchanged name succeeds
    // without a write once the scheme is found, and a new name that is taken is refused rather
    // than overwritten.
    if (!SchemeExists(tx, from)) return NoSuchScheme(from);
    if (to.Name == from.Name) return "";
    if (SchemeExists(tx, to)) return "A scheme named " + Quoted(to.Name) + " already exists";
    tx.Execute("UPDATE condition_scheme SET ncondition = ? WHERE creator = ? AND programme = ? AND ncondition = ?",
               {to.Name, from.User, from.Program, from.Name});
    return "";
  });
}

}  // namespace appserver::jobs
