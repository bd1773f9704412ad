// The rights record of "GetPower".

#include "service/Rights.h"

#include <cstdio>
#include <optional>

#include "platform/core/AsciiText.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "service/RequestCheck.h"

namespace appserver::service {

using qv::Variant;

namespace {

// The user's flags and language as FindUser reads them; the defaults describe an inactive
// non-administrator who speaks simplified Chinese.
struct UserRow {
  bool Administrator = false, Active = false;
  Language Speaks = Language::SimplifiedChinese;
};

// Non-text values, null included, read as an empty string, so comparisons with "Y" simply fail.
std::string Text(const Variant& value) { return value.IsText() ? value.TextRef() : std::string(); }

std::optional<UserRow> FindUser(storage::Database& company, const std::string& user) {
  const storage::QueryResult result = company.Query("SELECT MA006, MA007, MA008 FROM QVXMA WHERE MA001 = ?", {user});
  if (result.Rows.empty()) return std::nullopt;
  const auto& row = result.Rows.front();
  // Columns are read by position: the first and third are compared with "Y", and the second names
  // the language.
  return UserRow{Text(row[0]) == "Y", Text(row[2]) == "Y", LanguageNamed(Text(row[1]))};
}

std::string Today() {
  const qv::DateParts today = qv::DecodeDate(qv::Clock::Date());
  char text[16];
  // Eight digits for year, month and day, so comparing strings in this form orders them by time.
  std::snprintf(text, sizeof text, "%04d%02d%02d", today.Year, today.Month, today.Day);
  return text;
}

Variant Record(const std::string& user, const std::string& rights, const std::string& note, const std::string& extra,
               const std::string& restriction, std::vector<Variant> items) {
  // Prefixes the value list with its count: the two values "A" and "B" become [2, "A", "B"], and
  // no values give [0].
  items.insert(items.begin(), Variant(static_cast<long long>(items.size())));
  return Variant::ArrayOf({Variant::Unicode(user), Variant::Unicode(rights), Variant::Unicode(note),
                           Variant::Unicode(extra), Variant::Unicode(restriction), Variant::ArrayOf(std::move(items))});
}

// Nothing allowed, and the data restricted to no category at all.
Variant NoRights(const std::string& user) { return Record(user, ",N,N,NNNNNNNN,,", "", "", "1", {}); }

// An administrator without a row of his own: everything, no restriction.
Variant AdministratorRights(const std::string& user) { return Record(user, "ADMIN,Y,Y,YYYYYYYY,,", "", "", "0", {}); }

bool ProgramKnown(storage::Database& company, const std::string& program) {
  return !company.Query("SELECT MB001 FROM ADMMB WHERE MB001 = ?", {program}).Rows.empty();
}

bool DatabaseKnown(storage::Database& company, const std::string& dbName) {
  return !company.Query("SELECT MA001 FROM ADMMA WHERE MA004 = ?", {dbName}).Rows.empty();
}

std::vector<Variant> RestrictedValues(storage::Database& company, const std::string& user, const std::string& program) {
  std::vector<Variant> items;
  for (const auto& row :
       company.Query("SELECT MD004 FROM ADMMD WHERE MD001 = ? AND MD002 = ? ORDER BY MD003", {user, program}).Rows)
    items.push_back(Variant::Unicode(Text(row[0])));
  return items;
}

// The user's own row, or nothing when there is none or it is not valid today.
std::optional<Variant> RowRights(storage::Database& company, const std::string& user, const std::string& program,
                                 bool& hasRow) {
  const storage::QueryResult result = company.Query(
      "SELECT MC003, MC004, MC005, MC006, MC007, MC008, MC009, MC010, MC011 FROM ADMMC WHERE MC001 = ? AND MC002 = ?",
      {user, program});
  hasRow = !result.Rows.empty();
  if (!hasRow) return std::nullopt;
  std::vector<std::string> f;
  for (const Variant& value : result.Rows.front()) f.push_back(Text(value));
  const std::string today = Today();
  // Dates are compared as eight-digit strings, and an empty start or end leaves that side open. A
  // row outside its range is treated as absent, although hasRow stays true.
  if ((!f[4].empty() && f[4] > today) || (!f[5].empty() && f[5] < today)) return std::nullopt;
  // The first six columns joined by commas, in the same layout as the fixed strings of NoRights
  // and AdministratorRights.
  const std::string rights = f[0] + "," + f[1] + "," + f[2] + "," + f[3] + "," + f[4] + "," + f[5];
  return Record(user, rights, f[6], f[7], f[8], RestrictedValues(company, user, program));
}

[[noreturn]] void Fail(Language language, const std::string& chs, const std::string& cht, const std::string& eng) {
  // English and traditional Chinese are chosen explicitly; any other language gets the simplified
  // Chinese text.
  throw ERightsError(language == Language::English ? eng : language == Language::TraditionalChinese ? cht : chs);
}

}  // namespace

Variant RightsRecord(storage::Database& company, const std::string& dbName, const std::string& user,
                     const std::string& program) {
  // An empty user skips the lookup, so the error below is phrased in the default language.
  const std::optional<UserRow> found = user.empty() ? std::nullopt : FindUser(company, user);
  const Language language = found ? found->Speaks : Language::SimplifiedChinese;
  if (user.empty() || program.empty())
    Fail(language, "读取权限时没有给出用户代号或程序代号。", "讀取權限時沒有給出使用者代號或程式代號。",
         "Rights were asked for without a user or a program.");
  // This check runs even for unknown or inactive users, so a wrong database gives an error rather
  // than a record of no rights.
  if (!DatabaseKnown(company, dbName))
    Fail(language, "数据库“" + dbName + "”不是本服务器的公司数据库，无法读取权限。",
         "資料庫「" + dbName + "」不是本伺服器的公司資料庫，無法讀取權限。",
         "The database \"" + dbName + "\" is not a company database of this server; rights cannot be read.");
  // Only the program id is upper-cased; the user id is matched as given.
  const std::string programId = qv::AsciiUpper(program);
  if (!found || !found->Active || !ProgramKnown(company, programId)) return NoRights(user);
  bool hasRow = false;
  if (std::optional<Variant> rights = RowRights(company, user, programId, hasRow)) return *rights;
  // Administrator rights apply only when the user has no row at all. An administrator whose own
  // row is out of date gets no rights, as does a non-administrator without a row.
  return !hasRow && found->Administrator ? AdministratorRights(user) : NoRights(user);
}

}  // namespace appserver::service
