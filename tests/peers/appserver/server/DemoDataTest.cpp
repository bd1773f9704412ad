// The company demo data loaded through the server's tool: "ReportCounterS
// load-demo" runs the file make-demo-data writes into the company database
// in one transaction, or nothing of it.
#include <gtest/gtest.h>

#include <string>

#include "DemoData.h"
#include "server/CompanySchema.h"
#include "server/ServerSettings.h"
#include "server/ServiceFactory.h"
#include "support/TestSupport.h"

namespace appserver::server {
namespace {

using test::MakeDemoData;
using test::Outcome;
using test::Quoted;
using test::RunProgram;
using test::RunCommand;

// Runs load-demo on the file, with the folder as the installation the program works in; RunProgram
// quotes each argument and collects the status and the merged stdout and stderr.
Outcome LoadDemo(const std::string& folder, const std::string& file) {
  return RunProgram({"--folder", folder, "load-demo", file});
}

// Opens the company database afresh from the settings for each count, so it reads what the
// separate load-demo process left behind; the table name goes into the SQL unquoted.
long long Count(const ServerSettings& settings, const std::string& table) {
  return OpenCompany(settings)->QueryValue("SELECT COUNT(*) FROM " + table).ToInt64();
}

const char* const kCompanyRow =
    "INSERT INTO ADMMA (MA001, MA002, MA003, MA004, MA005)\nVALUES ('Q1', 'a', 'b', 'DEMO', 'CNY');\n";

TEST(LoadDemo, GeneratedDemoDataGivesTheDemoUsersTheirRights) {
  qv::test::TempDir folder;
  qv::test::WriteFile(folder / "demo.sql", MakeDemoData(folder));
  // Gives "-" as the file and redirects the generated file into standard input, so this test
  // covers loading from stdin rather than from a named file.
  const Outcome loaded = RunCommand(Quoted(PQLR_REPORT_COUNTER_PROGRAM) + " --folder " + Quoted(folder.Path()) +
                               " load-demo - < " + Quoted(folder / "demo.sql"));
  ASSERT_EQ(loaded.status, 0) << loaded.output;
  EXPECT_NE(loaded.output.find("loaded into the company database"), std::string::npos) << loaded.output;

  const ServerSettings settings = ServerSettings::InFolder(folder.Path());
  // Each demo user is checked through a job service built on the loaded folder's settings, so the
  // rights come from the rows load-demo committed.
  for (const test::DemoUser& u : test::DemoUsers()) {
    SCOPED_TRACE(u.user);
    test::ExpectRights(MakeJobService(settings)->Call("GetPower", {test::PowerQuery(u)}), u);
  }
}

TEST(LoadDemo, ABrokenFileLoadsNothingAndSaysWhere) {
  qv::test::TempDir temp;
  const std::string demo = MakeDemoData(temp);
  // Each case pairs its SQL with a fragment the error must contain. Cutting the demo data at its
  // last COMMIT leaves its transaction open. Cutting at its last ')' leaves the final row
  // unterminated; because the statement number depends on the generated file, only "statement " is
  // expected.
  const struct {
    const char* label;
    std::string sql;
    const char* shows;
  } cases[] = {
      {"unknown table", std::string("BEGIN;\n") + kCompanyRow + "INSERT INTO NOSUCH VALUES (1);\nCOMMIT;\n",
       "statement 3 (line 4)"},
      {"row twice", std::string(kCompanyRow) + kCompanyRow, "statement 2 (line 3)"},
      {"rollback inside", std::string(kCompanyRow) + "ROLLBACK;\n" + kCompanyRow,
       "statement 2 (line 3): ROLLBACK would break the one transaction"},
      {"open quote", std::string(kCompanyRow) + "INSERT INTO ADMMA (MA001) VALUES ('Q2;\n",
       "ends inside a quoted text begun on line 3"},
      {"open comment", std::string(kCompanyRow) + "/* ;\n", "ends inside a comment begun on line 3"},
      {"demo data without its COMMIT", demo.substr(0, demo.rfind("COMMIT;")), "is never committed"},
      {"demo data cut inside its last row", demo.substr(0, demo.rfind(')')), "statement "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh folder per case means the zero counts below can only mean the statements before the
    // faulty one were rolled back, not rows left from an earlier case.
    qv::test::TempDir folder;
    qv::test::WriteFile(folder / "broken.sql", c.sql);
    const Outcome outcome = LoadDemo(folder.Path(), folder / "broken.sql");
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find(c.shows), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("nothing was loaded"), std::string::npos) << outcome.output;
    const ServerSettings settings = ServerSettings::InFolder(folder.Path());
    // Every case inserts into ADMMA before its fault, so an empty ADMMA shows the earlier
    // statements did not survive.
    EXPECT_EQ(Count(settings, "ADMMA"), 0);
    EXPECT_EQ(Count(settings, "CSTMB"), 0);
  }
  // A file that does not exist fails with status 1, like a broken file, and its message names the
  // file as unopenable.
  const Outcome missing = LoadDemo(temp.Path(), temp / "missing.sql");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("cannot open"), std::string::npos) << missing.output;
  // Leaving out the file argument gives status 2, which tells a usage error apart from a failed
  // load.
  EXPECT_EQ(RunProgram({"--folder", temp.Path(), "load-demo"}).status, 2);
}

// Semicolons and quotes inside texts, quoted names and comments are not
// where statements end.
TEST(LoadDemo, QuotesAndCommentsKeepTheirSemicolons) {
  qv::test::TempDir folder;
  qv::test::WriteFile(folder / "demo.sql",
                      "-- header; it's a comment\n"
                      "BEGIN;\n"
                      "/* ; ' \" */ INSERT INTO ADMMA (\"MA001\", MA002, MA003, MA004, MA005)\n"
                      "VALUES ('Q1', 'a;b''c', '-- kept; /* too */', 'DEMO', 'CNY'); -- trailing; '\n"
                      "INSERT INTO ADMMA (MA001, MA002, MA003, MA004, MA005) VALUES ('Q2', '', '', 'DEMO', 'CNY')");
  const Outcome outcome = LoadDemo(folder.Path(), folder / "demo.sql");
  ASSERT_EQ(outcome.status, 1) << outcome.output;  // BEGIN without COMMIT
  // Appending ";\nCOMMIT" ends the second INSERT and commits. The COMMIT has no semicolon, so a
  // statement that runs to the end of the file is still executed.
  qv::test::WriteFile(folder / "demo.sql", qv::test::ReadFile(folder / "demo.sql") + ";\nCOMMIT");
  const Outcome loaded = LoadDemo(folder.Path(), folder / "demo.sql");
  ASSERT_EQ(loaded.status, 0) << loaded.output;
  const auto company = OpenCompany(ServerSettings::InFolder(folder.Path()));
  const auto rows = company->Query("SELECT MA001, MA002, MA003 FROM ADMMA ORDER BY MA001").Rows;
  ASSERT_EQ(rows.size(), 2u);
  // The doubled quote comes back as one quote, which shows that neither '' nor the ';' inside the
  // text ended the string or the statement.
  EXPECT_EQ(rows[0][1].ToString(), "a;b'c");
  EXPECT_EQ(rows[0][2].ToString(), "-- kept; /* too */");
  EXPECT_EQ(rows[1][0].ToString(), "Q2");
}

TEST(LoadDemo, ALongFileReportsProgressEveryFiveThousandStatements) {
  qv::test::TempDir folder;
  std::string sql = "BEGIN;\n";
  // 10001 inserts plus BEGIN and COMMIT make 10003 statements, so progress lines appear after 5000
  // and after 10000. The two lines are matched as adjacent text, which also shows that no other
  // line falls between them.
  for (int i = 0; i < 10001; ++i) sql += "INSERT INTO QVXINTMA (MA001) VALUES ('K" + std::to_string(i) + "');\n";
  qv::test::WriteFile(folder / "long.sql", sql + "COMMIT;\n");
  const Outcome outcome = LoadDemo(folder.Path(), folder / "long.sql");
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("5000 of 10003 statements run\nReportCounterS: 10000 of 10003 statements run\n"),
            std::string::npos)
      << outcome.output;
  EXPECT_EQ(Count(ServerSettings::InFolder(folder.Path()), "QVXINTMA"), 10001);
}

}  // namespace
}  // namespace appserver::server
