// "GetPower"'s rights record, read from a company database of the real
// schema holding a few hand-written users: each kind of user gets the record
// the form's rights reader expects, and what the client cannot go on from
// raises a text for the user.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/Clock.h"
#include "service/Rights.h"
#include "support/TestSupport.h"

namespace appserver::service::test {
namespace {

using qv::Variant;

// Reads the whole file into a string; a path that cannot be opened yields an empty string, not an
// exception.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// One company on database DEMO, two programs, and these users:
// U01 every right on PQLR52; U02 restricted to two categories with part of
// the rights; U03 no row for PQLR52; U04 inactive with a full row; U05 a row
// that expired; U06 a row valid only from next year; ADM an administrator
// without rows; ADX an inactive administrator; E01 English, without rows.
const char* const kData = R"sql(
INSERT INTO ADMMA VALUES ('C01', '示范公司', '示范', 'DEMO', 'CNY');
INSERT INTO ADMMB VALUES ('PQLR52', '存货成本表', '存貨成本表', 'R', 'N', 'Y', 'PQLR52S', 'CST', 'Inventory cost');
INSERT INTO ADMMB VALUES ('PQLR53', '其他报表', '其他報表', 'R', 'N', 'N', 'PQLR53S', 'CST', 'Other report');
INSERT INTO QVXMA VALUES ('U01', '张三', '', '', 'C01', 'N', 'CHS', 'Y');
INSERT INTO QVXMA VALUES ('U02', '李四', '', '', 'C01', 'N', 'CHT', 'Y');
INSERT INTO QVXMA VALUES ('U03', '王五', '', '', 'C01', 'N', 'CHS', 'Y');
INSERT INTO QVXMA VALUES ('U04', '赵六', '', '', 'C01', 'N', 'CHS', 'N');
INSERT INTO QVXMA VALUES ('U05', '钱七', '', '', 'C01', 'N', 'CHS', 'Y');
INSERT INTO QVXMA VALUES ('U06', '孙八', '', '', 'C01', 'N', 'CHS', 'Y');
INSERT INTO QVXMA VALUES ('ADM', '管理员', '', '', 'C01', 'Y', 'CHS', 'Y');
INSERT INTO QVXMA VALUES ('ADX', '前管理员', '', '', 'C01', 'Y', 'CHS', 'N');
INSERT INTO QVXMA VALUES ('E01', 'Eve', '', '', 'C01', 'N', 'ENG', 'Y');
INSERT INTO ADMMC VALUES ('U01', 'PQLR52', 'G1', 'Y', 'Y', 'YYYYYYYY', '', '', '全部', 'X1', '0');
INSERT INTO ADMMC VALUES ('U02', 'PQLR52', 'G2', 'Y', 'N', 'YNNNYNYN', '20250101', '20251231', '仅查询', '', '1');
INSERT INTO ADMMD VALUES ('U02', 'PQLR52', 2, 'C009');
INSERT INTO ADMMD VALUES ('U02', 'PQLR52', 1, 'C001');
INSERT INTO ADMMC VALUES ('U03', 'PQLR53', 'G1', 'Y', 'Y', 'YYYYYYYY', '', '', '', '', '0');
INSERT INTO ADMMC VALUES ('U04', 'PQLR52', 'G1', 'Y', 'Y', 'YYYYYYYY', '', '', '', '', '0');
INSERT INTO ADMMC VALUES ('U05', 'PQLR52', 'G1', 'Y', 'Y', 'YYYYYYYY', '20240101', '20241231', '', '', '0');
INSERT INTO ADMMC VALUES ('U06', 'PQLR52', 'G1', 'Y', 'Y', 'YYYYYYYY', '20260101', '', '', '', '0');
)sql";

// Each test gets its own SQLite company database in a temporary folder, with "today" pinned by the
// clock below.
class Rights : public ::testing::Test {
 protected:
  // The real company schema runs as the first migration and kData as the second, so the inserts
  // find the schema's tables already made.
  Rights()
      : db_(storage::Database::OpenSQLite(
            dir_ / "company.db", {storage::Migration(ReadFile(PQLR_COMPANY_SCHEMA)), storage::Migration(kData)})) {}

  // Asks for the rights record on database DEMO, for program PQLR52 unless another is named.
  Variant Of(const std::string& user, const std::string& program = "PQLR52") {
    return RightsRecord(*db_, "DEMO", user, program);
  }
  // Returns the message of the ERightsError that RightsRecord raises, or "no error" when it
  // returns normally; an exception of any other type escapes and fails the test.
  std::string ErrorOf(const std::string& dbName, const std::string& user, const std::string& program) {
    try {
      RightsRecord(*db_, dbName, user, program);
    } catch (const ERightsError& error) {
      return error.Message();
    }
    return "no error";
  }

  // Pins "today" to a day inside U02's validity, after U05's row ended and before U06's row
  // starts.
  qv::ScopedClock clock_{qv::EncodeDate(2025, 3, 14)};
  qv::test::TempDir dir_;
  // db_ is declared after dir_ because its initializer opens a file inside dir_; members are
  // destroyed in reverse, so the database closes before the folder is removed.
  std::unique_ptr<storage::Database> db_;
};

// The count comes first, then each value as Unicode: Items({}) is [0] and Items({"C001", "C009"})
// is [2, "C001", "C009"].
Variant Items(std::initializer_list<const char*> values) {
  std::vector<Variant> items = {Variant(static_cast<int>(values.size()))};
  for (const char* value : values) items.push_back(Variant::Unicode(value));
  return Variant::ArrayOf(items);
}

// The record is six elements in this order: user, rights string, note, extra, restriction,
// category items.
Variant Record(const char* user, const char* rights, const char* note, const char* extra, const char* restriction,
               Variant items) {
  return Variant::ArrayOf({Variant::Unicode(user), Variant::Unicode(rights), Variant::Unicode(note),
                           Variant::Unicode(extra), Variant::Unicode(restriction), items});
}

// The rights string joins the group, two flags, the eight-flag string and the from and to dates
// with commas. Without a row that counts, the user gets ",N,N,NNNNNNNN,," with restriction "1". An
// active administrator without a row gets "ADMIN" and every flag Y, but only for a program listed
// in ADMMB, which PQLR99 is not.
TEST_F(Rights, EachKindOfUserGetsItsRecord) {
  struct Case {
    const char* name;
    const char* user;
    const char* program;
    Variant record;
  };
  const Variant none = Items({});
  // U02's ADMMD rows are inserted with sequence 2 before sequence 1, yet C001 comes first, so the
  // items follow the sequence column and not the order of insertion.
  const Case cases[] = {
      {"full rights", "U01", "PQLR52", Record("U01", "G1,Y,Y,YYYYYYYY,,", "全部", "X1", "0", none)},
      {"program named in lower case", "U01", "pqlr52", Record("U01", "G1,Y,Y,YYYYYYYY,,", "全部", "X1", "0", none)},
      {"restricted, categories in sequence order", "U02", "PQLR52",
       Record("U02", "G2,Y,N,YNNNYNYN,20250101,20251231", "仅查询", "", "1", Items({"C001", "C009"}))},
      {"rights to another program only", "U03", "PQLR52", Record("U03", ",N,N,NNNNNNNN,,", "", "", "1", none)},
      {"unknown user", "NOBODY", "PQLR52", Record("NOBODY", ",N,N,NNNNNNNN,,", "", "", "1", none)},
      {"inactive user", "U04", "PQLR52", Record("U04", ",N,N,NNNNNNNN,,", "", "", "1", none)},
      {"expired row", "U05", "PQLR52", Record("U05", ",N,N,NNNNNNNN,,", "", "", "1", none)},
      {"row valid from next year", "U06", "PQLR52", Record("U06", ",N,N,NNNNNNNN,,", "", "", "1", none)},
      {"administrator without a row", "ADM", "PQLR52", Record("ADM", "ADMIN,Y,Y,YYYYYYYY,,", "", "", "0", none)},
      {"inactive administrator", "ADX", "PQLR52", Record("ADX", ",N,N,NNNNNNNN,,", "", "", "1", none)},
      {"administrator, unknown program", "ADM", "PQLR99", Record("ADM", ",N,N,NNNNNNNN,,", "", "", "1", none)},
  };
  // Streaming c.name names the case that failed.
  for (const Case& c : cases) EXPECT_TRUE(qv::Identical(Of(c.user, c.program), c.record)) << c.name;
}

// U02's row ends on 20251231; the end date is inclusive.
TEST_F(Rights, ARowCountsOnTheLastDayOfItsValidity) {
  // Each ScopedClock declared later is the one in force, overriding clock_ and then lastDay.
  qv::ScopedClock lastDay(qv::EncodeDate(2025, 12, 31));
  EXPECT_EQ(Of("U02")[1], Variant("G2,Y,N,YNNNYNYN,20250101,20251231"));
  qv::ScopedClock dayAfter(qv::EncodeDate(2026, 1, 1));
  EXPECT_EQ(Of("U02")[1], Variant(",N,N,NNNNNNNN,,"));
}

// The message is in the user's language: U01 (CHS) gets simplified Chinese, U02 (CHT) traditional
// Chinese, E01 (ENG) English. Any database name other than DEMO is refused.
TEST_F(Rights, RaisesWhatTheClientCannotGoOnFrom) {
  EXPECT_EQ(ErrorOf("OTHER", "U01", "PQLR52"), "数据库“OTHER”不是本服务器的公司数据库，无法读取权限。");
  EXPECT_EQ(ErrorOf("OTHER", "U02", "PQLR52"), "資料庫「OTHER」不是本伺服器的公司資料庫，無法讀取權限。");
  EXPECT_EQ(ErrorOf("OTHER", "E01", "PQLR52"),
            "The database \"OTHER\" is not a company database of this server; rights cannot be read.");
  // With an empty user there is no language to look up, and the message comes in simplified
  // Chinese.
  EXPECT_EQ(ErrorOf("DEMO", "", "PQLR52"), "读取权限时没有给出用户代号或程序代号。");
  EXPECT_EQ(ErrorOf("DEMO", "E01", ""), "Rights were asked for without a user or a program.");
}

}  // namespace
}  // namespace appserver::service::test
