// The job service as the forms call it, on a real SQLite store below a
// server installation folder.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jobs/JobSchema.h"
#include "jobs/JobStore.h"
#include "platform/core/Exception.h"
#include "platform/data/ClientDataSet.h"
#include "platform/system/CodePages.h"
#include "server/CompanySchema.h"
#include "server/JobService.h"
#include "server/ServiceFactory.h"
#include "peers/appserver/service/RequestFixture.h"
#include "support/TestSupport.h"

namespace appserver::server {
namespace {

using qv::Variant;
using service::test::QueueRequest;
using service::test::TimedRequest;

// Identifies one scheme by its name (as Unicode text), its user and its program; it is the key for
// deleting and renaming.
Variant Key(const std::string& name, const std::string& user, const std::string& program) {
  return Variant::ArrayOf({Variant::Unicode(name), user, program});
}

// Builds a scheme record: the name, the creating user, then fixed values. The sixth element is
// what a data set later reads as VCONDITION. The last element decides whether an insert may
// replace an existing scheme of the same name; with false, a second insert under that name is
// refused.
Variant Record(const std::string& name, const std::string& user, bool overwrite = false) {
  return Variant::ArrayOf({Variant::Unicode(name), user, "20250314", "PQLR52", "edYear;edMonth",
                           Variant::Unicode("2025;03"), overwrite});
}

// Every Unicode text of value as narrow text of the code page, as an older
// client sends it.
Variant InCodePage(Variant value, int codePage) {
  // Only Unicode text is converted; narrow text, numbers and empty values pass through as they
  // are.
  if (value.Type() == qv::VarType::UString) {
    std::string narrow;
    EXPECT_TRUE(qv::TryEncodeCodePage(value.TextRef(), codePage, narrow));
    return Variant(narrow);
  }
  // Recurses into every element, so texts inside nested arrays of a request are converted too.
  if (value.IsArray())
    for (Variant& element : value.ArrayMut().Elements()) element = InCodePage(element, codePage);
  return value;
}

// A server installation in a temporary folder, on SQLite (no OrvaneS.ini).
class JobServiceTest : public ::testing::Test {
 protected:
  // Each call makes a new session on the same settings, so a test can use one session for another
  // user, or pick up changed settings.
  qv::AutomationPtr Session() { return MakeJobService(settings_); }
  // Opens the job store from the same settings, so it reads what the sessions stored.
  jobs::JobStore Store() { return jobs::JobStore(OpenJobStore(settings_)); }

  qv::test::TempDir folder_;
  // Declared after folder_ so that the folder exists, and its path is known, when the settings are
  // read.
  ServerSettings settings_ = ServerSettings::InFolder(folder_.Path());
};

TEST_F(JobServiceTest, SchemesGoThroughTheMembersAndReachAClientDataSet) {
  qv::AutomationPtr session = Session();
  session->Call("LoadTable", {Variant::ArrayOf({"U01", "PQLR52"})});
  EXPECT_EQ(session->Call("InsertConTable", {Record("月报", "U01")}).ToString(), "");
  EXPECT_NE(session->Call("InsertConTable", {Record("月报", "U01")}).ToString(), "");  // exists, no overwrite
  EXPECT_EQ(session->Call("InsertConTable", {Record("年报", "U01")}).ToString(), "");
  EXPECT_EQ(session->Call("ChangeConName", {Key("年报", "U01", "PQLR52"), Key("全年", "U01", "PQLR52")}).ToString(),
            "");
  EXPECT_EQ(session->Call("DeleteConTable", {Key("月报", "U01", "PQLR52")}).ToString(), "");

  // Opening a client data set on provider pvdConSave with the session as its app server reads the
  // schemes back the way a form does. Only the renamed scheme remains.
  qv::TClientDataSet data(nullptr);
  data.SetAppServer(session);
  data.SetProviderName("pvdConSave");
  data.Open();
  ASSERT_EQ(data.RecordCount(), 1);
  EXPECT_EQ(data.FieldByName("NCONDITION")->AsString(), "全年");
  EXPECT_EQ(data.FieldByName("CREATOR")->AsString(), "U01");
  EXPECT_EQ(data.FieldByName("VCONDITION")->AsString(), "2025;03");
}

// Once a session acts for a user, no member reaches another user's schemes,
// and nothing of that user's changes.
TEST_F(JobServiceTest, ASessionActsForOneUserOnly) {
  // A session that LoadTable has not yet bound to a user stores a scheme for U02; the checks at
  // the end show it is still there, unchanged.
  Session()->Call("InsertConTable", {Record("他的", "U02")});
  qv::AutomationPtr session = Session();
  session->Call("LoadTable", {Variant::ArrayOf({"U01", "PQLR52"})});
  const struct {
    const char* member;
    std::vector<Variant> args;
  } attempts[] = {
      {"InsertConTable", {Record("他的", "U02", true)}},
      {"DeleteConTable", {Key("他的", "U02", "PQLR52")}},
      {"ChangeConName", {Key("他的", "U02", "PQLR52"), Key("我的", "U02", "PQLR52")}},
  };
  // Each member refuses by returning the same message instead of throwing, and changes nothing.
  for (const auto& attempt : attempts) {
    SCOPED_TRACE(attempt.member);
    EXPECT_EQ(session->Call(attempt.member, attempt.args).ToString(),
              "此连接代表用户 U01，不能代表用户 U02。");
  }
  // Rebinding the session with LoadTable, and GetPower for another user, throw instead of
  // returning a message.
  EXPECT_THROW(session->Call("LoadTable", {Variant::ArrayOf({"U02", "PQLR52"})}), qv::EOleError);
  EXPECT_THROW(session->Call("GetPower", {Variant::ArrayOf({"DEMO", "U02", "PQLR52", ""})}), qv::EOleError);
  // A high bound of 0 in dimension 1 means exactly one scheme row.
  EXPECT_EQ(Store().SchemeRecords("U02", "PQLR52")[1].HighBound(1), 0);  // still there, unchanged
  EXPECT_EQ(Store().SchemeRecords("U02", "PQLR52")[1].At(0, 0).ToString(), "他的");
}

TEST_F(JobServiceTest, AnAcceptedRequestIsStoredBeforeItsNumberIsAnswered) {
  qv::AutomationPtr session = Session();
  const std::string queued = session->Call("Request", {QueueRequest()}).ToString();
  const std::string timed = session->Call("Request1", {TimedRequest(), "PC-7"}).ToString();
  ASSERT_EQ(queued.size(), 8u) << session->Call("ErrorDescript").ToString();
  ASSERT_EQ(timed.size(), 8u) << session->Call("ErrorDescript").ToString();
  // The store is read right after the calls return, so both jobs were stored by the time their
  // numbers were answered. They are listed in the order they were requested.
  const std::vector<jobs::Job> stored = Store().List();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].Number, queued);
  EXPECT_TRUE(qv::Identical(stored[0].Request, QueueRequest()));
  EXPECT_EQ(stored[1].Number, timed);
  EXPECT_EQ(stored[1].Computer, "PC-7");
  EXPECT_TRUE(stored[1].Start.has_value());

  // The status update returns an empty text on success and adds exactly one status row to the
  // queued job.
  EXPECT_EQ(session->Call("UpdateStatus1", {queued, Variant::Unicode("已完成"), Variant::FromDate(45730.5)}).ToString(),
            "");
  ASSERT_EQ(Store().Statuses(queued).size(), 1u);
  EXPECT_EQ(Store().Statuses(queued)[0].Text, "已完成");
}

TEST_F(JobServiceTest, ARefusedRequestAnswersErrorWithTheReasonAndStoresNothing) {
  qv::AutomationPtr session = Session();
  // An empty value, an array of two numbers and a bare text are each answered "ERROR", with a
  // non-empty reason left for ErrorDescript.
  for (const Variant& request : {Variant(), Variant::ArrayOf({1, 2}), Variant::Unicode("请求")}) {
    EXPECT_EQ(session->Call("Request", {request}).ToString(), "ERROR");
    EXPECT_FALSE(session->Call("ErrorDescript").ToString().empty());
  }
  // A session bound to another user does not register jobs in the request's user's name.
  session->Call("LoadTable", {Variant::ArrayOf({"U99", "PQLR52"})});
  EXPECT_EQ(session->Call("Request", {QueueRequest()}).ToString(), "ERROR");
  EXPECT_EQ(session->Call("ErrorDescript").ToString(), "此连接代表用户 U99，不能代表用户 U01。");
  // None of the refused requests, including the one refused for the bound user, left a job in the
  // store.
  EXPECT_TRUE(Store().List().empty());
}

// Narrow text in the server's code page (936 unless OrvaneS.ini says
// otherwise) is stored as UTF-8; text that is neither that nor UTF-8 is
// refused before anything is stored.
TEST_F(JobServiceTest, NarrowTextIsStoredAsUtf8AndUnreadableTextIsRefused) {
  qv::AutomationPtr session = Session();
  session->Call("LoadTable", {Variant::ArrayOf({"U01", "PQLR52"})});
  // The scheme record and the request arrive as narrow text of code page 936 and are stored as
  // UTF-8.
  EXPECT_EQ(session->Call("InsertConTable", {InCodePage(Record("月报", "U01"), 936)}).ToString(), "");
  const std::string number = session->Call("Request", {InCodePage(QueueRequest(), 936)}).ToString();
  ASSERT_EQ(number.size(), 8u) << session->Call("ErrorDescript").ToString();

  const Variant schemes = Store().SchemeRecords("U01", "PQLR52")[1];
  ASSERT_EQ(schemes.HighBound(1), 0);
  EXPECT_EQ(schemes.At(0, 0).ToString(), "月报");
  // Uses == rather than Identical because, as the note says, texts compare by their bytes: the
  // stored UTF-8 equals the Unicode fixture.
  EXPECT_TRUE(Store().List()[0].Request == QueueRequest());  // texts compared by their bytes

  Variant unreadable = QueueRequest();
  // Replaces the request's first element with bytes that the server must read as neither UTF-8 nor
  // code page 936.
  unreadable[unreadable.LowBound()] = Variant(std::string("\xff\xfe"));
  EXPECT_EQ(session->Call("Request", {unreadable}).ToString(), "ERROR");
  EXPECT_EQ(session->Call("ErrorDescript").ToString(),
            "Argument 1 holds a text that is neither UTF-8 nor text of code page 936");
  // DeleteConTable with an unreadable name throws rather than answering a message. The next two
  // checks show neither refusal stored or removed anything.
  EXPECT_THROW(session->Call("DeleteConTable", {Key("\xa1", "U01", "PQLR52")}), qv::EOleError);
  EXPECT_EQ(Store().List().size(), 1u);
  EXPECT_EQ(Store().SchemeRecords("U01", "PQLR52")[1].HighBound(1), 0);

  // The same bytes read as traditional Chinese where the server says so.
  qv::test::WriteFile(folder_ / "OrvaneS.ini", "[CodePage]\nDBCodePage=950\n");
  // Settings are read again after the ini file is written. Only sessions made after this see code
  // page 950; the earlier session is not used again.
  settings_ = ServerSettings::InFolder(folder_.Path());
  qv::AutomationPtr traditional = Session();
  traditional->Call("LoadTable", {Variant::ArrayOf({"U01", "PQLR52"})});
  EXPECT_EQ(traditional->Call("InsertConTable", {InCodePage(Record("月報", "U01"), 950)}).ToString(), "");
  const Variant both = Store().SchemeRecords("U01", "PQLR52")[1];
  ASSERT_EQ(both.HighBound(1), 1);
  // Compared as sets because the order of the two rows is not fixed; both texts are stored, each
  // from its own code page.
  EXPECT_EQ(std::set<std::string>({both.At(0, 0).ToString(), both.At(1, 0).ToString()}),
            std::set<std::string>({"月报", "月報"}));
}

TEST_F(JobServiceTest, MembersRefuseWrongArgumentsAndUnknownProviders) {
  qv::AutomationPtr session = Session();
  // A missing argument or an argument of the wrong shape throws EOleError before the member runs.
  EXPECT_THROW(session->Call("Request"), qv::EOleError);
  EXPECT_THROW(session->Call("Request1", {QueueRequest()}), qv::EOleError);
  EXPECT_THROW(session->Call("ChangeConName", {Key("a", "U01", "P")}), qv::EOleError);
  // Reading schemes needs a user bound by LoadTable first; an unknown provider name throws
  // EDatabaseError instead.
  EXPECT_THROW(session->Call("AS_GetRecords", {"pvdConSave"}), qv::EOleError);  // no LoadTable yet
  session->Call("LoadTable", {Variant::ArrayOf({"U01", "PQLR52"})});
  EXPECT_THROW(session->Call("AS_GetRecords", {"pvdOther"}), qv::EDatabaseError);
  EXPECT_THROW(session->Call("LoadTable", {Variant::ArrayOf({Variant(), "PQLR52"})}), qv::EOleError);
}

// The company database is created with the first session; a company that
// does not use the database name is an error the form shows, a user the
// company does not know gets the record of no rights.
TEST_F(JobServiceTest, RightsComeFromTheCompanyDatabase) {
  qv::AutomationPtr session = Session();
  // The company database exists once the session is made, but with no company row for DEMO the
  // call throws.
  EXPECT_THROW(session->Call("GetPower", {Variant::ArrayOf({"DEMO", "U01", "PQLR52", ""})}), qv::Exception);
  // Inserts the company row directly, leaving out MA005, which the demo rows fill.
  OpenCompany(settings_)
      ->Execute("INSERT INTO ADMMA (MA001, MA002, MA003, MA004) VALUES (?, ?, ?, ?)",
                {"C01", Variant::Unicode("示范公司"), Variant::Unicode("示范"), "DEMO"});
  const Variant rights = session->Call("GetPower", {Variant::ArrayOf({"DEMO", "U01", "PQLR52", ""})});
  ASSERT_TRUE(rights.IsArray());
  // U01 has no rights rows, so the second element is the record of no rights.
  EXPECT_EQ(rights[rights.LowBound() + 1].ToString(), ",N,N,NNNNNNNN,,");
}

TEST(ServerSettingsTest, OrvaneSiniChoosesTheDatabaseAndThePort) {
  const struct {
    const char* label;
    const char* ini;
    storage::Engine engine;
    const char* expected;  // the SQLite company path's file name or the PostgreSQL connection
    // The port comes from ServerPort in [DBPasswordCtrl], and 211 is used when it is not given.
    int port;
  } cases[] = {
      {"no file", nullptr, storage::Engine::SQLite, "Data/company.db", 211},
      {"SQLite, named", "[DBE Setting]\nMainDBType=sqlite\nMainDBName=ERP\n[DBPasswordCtrl]\nServerPort=7211\n",
       storage::Engine::SQLite, "Data/ERP.db", 7211},
      {"PostgreSQL", "[DBE Setting]\nMainDBType=PostgreSQL\nMainServerName=db1:6543\nMainDBName=ERP\nMainUserName=rpt\n",
       storage::Engine::PostgreSQL, "host='db1' port='6543' user='rpt' dbname='ERP'", 211},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    qv::test::TempDir folder;
    if (c.ini) qv::test::WriteFile(folder / "OrvaneS.ini", c.ini);
    const ServerSettings settings = ServerSettings::InFolder(folder.Path());
    EXPECT_EQ(settings.Company.Engine, c.engine);
    EXPECT_EQ(settings.Port, c.port);
    // For SQLite the database file lies below the installation folder; for PostgreSQL,
    // MainServerName "host:port" is split into the quoted host and port of the connection text.
    if (c.engine == storage::Engine::SQLite)
      EXPECT_EQ(settings.Company.Path, folder / c.expected);
    else
      EXPECT_EQ(settings.Company.Connection, c.expected);
  }
  // An engine type the settings do not accept, and a database name that climbs out of the folder,
  // both throw EConvertError while the settings are read.
  for (const char* ini : {"[DBE Setting]\nMainDBType=MSSQL\n", "[DBE Setting]\nMainDBName=../../etc/x\n"}) {
    qv::test::TempDir folder;
    qv::test::WriteFile(folder / "OrvaneS.ini", ini);
    EXPECT_THROW(ServerSettings::InFolder(folder.Path()), qv::EConvertError) << ini;
  }
}

}  // namespace
}  // namespace appserver::server
