// The job service as a client reaches it: created by ProgID through the
// library the registry names, and served over TCP by the daemon program,
// whose tool sub-commands look after the jobs.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/automation/Automation.h"
#include "platform/automation/SocketConnection.h"
#include "server/JobService.h"
#include "peers/appserver/service/RequestFixture.h"
#include "support/Installation.h"
#include "DaemonProcess.h"

namespace appserver::server {
namespace {

using qv::Variant;
using test::RunningDaemon;
using test::RunProgram;
using test::Outcome;

TEST(ReportCounterLibrary, AClientCreatesTheServiceByProgIDOnTheInstalledServer) {
  qv::test::Installation installation;
  const std::string server = installation.Folder("server");
  installation.SetRegistry("ServerPath=" + server + "/\n[HKEY_LOCAL_MACHINE\\Software\\Classes\\" +
                           kJobServiceProgID + "]\nLibrary=" + PQLR_REPORT_COUNTER_LIBRARY + "\n");
  qv::AutomationPtr service = qv::CreateOleObject(kJobServiceProgID);
  const std::string number = service->Call("Request", {service::test::QueueRequest()}).ToString();
  // A job number has eight characters; on any other answer, the failure message shows
  // ErrorDescript's reason.
  ASSERT_EQ(number.size(), 8u) << service->Call("ErrorDescript").ToString();

  // The daemon's tool sees the job the library stored, and cancels it.
  const Outcome listed = RunProgram({"--folder", server, "jobs"});
  // The daemon's tool reads the same server folder the library stored into, so a zero status and a
  // line with the number, two spaces and "queued" show that both see one job store.
  EXPECT_EQ(listed.status, 0) << listed.output;
  EXPECT_NE(listed.output.find(number + "  queued"), std::string::npos) << listed.output;
  EXPECT_EQ(RunProgram({"--folder", server, "cancel", number}).status, 0);
  // The first cancel succeeds; cancelling the same number again exits with status 1 and names the
  // number in its output.
  const Outcome again = RunProgram({"--folder", server, "cancel", number});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.output.find(number), std::string::npos) << again.output;
}

TEST(ReportCounterDaemon, ServesSessionsOverTcpAndStopsOnSigterm) {
  qv::test::TempDir folder;
  // A port of zero or less means the daemon did not start, and the ASSERT stops the test before
  // any connection is tried.
  RunningDaemon daemon(folder.Path());
  ASSERT_GT(daemon.Port(), 0);
  qv::TSocketConnection connection(nullptr);
  connection.SetPort(daemon.Port());
  connection.SetServerName(kJobServiceProgID);
  qv::AutomationPtr session = connection.AppServer().ToObject();
  session->Call("LoadTable", {Variant::ArrayOf({"U01", "PQLR52"})});
  // LoadTable for user U01 and PQLR52 comes first; InsertConTable answers an empty string when the
  // scheme was stored.
  EXPECT_EQ(session->Call("InsertConTable", {Variant::ArrayOf({Variant::Unicode("月报"), "U01", "20250314", "PQLR52",
                                                               "edYear", Variant::Unicode("2025"), false})})
                .ToString(),
            "");
  const Variant records = session->Call("AS_GetRecords", {"pvdConSave"});
  // Element 1 of the records holds the rows; row 0, column 0 is the stored scheme's name, read
  // back through the same session.
  EXPECT_EQ(records[1].At(0, 0).ToString(), "月报");
  const std::string number = session->Call("Request", {service::test::QueueRequest()}).ToString();
  EXPECT_EQ(number.size(), 8u) << session->Call("ErrorDescript").ToString();
  // The connection closes before Stop, which sends the default signal and expects exit status 0,
  // unlike the 128 + SIGKILL a killed daemon returns.
  connection.Close();
  EXPECT_EQ(daemon.Stop(), 0);
}

TEST(ReportCounterTool, AnswersUsageErrorsWithStatusTwo) {
  qv::test::TempDir temp;
  const std::string folder = temp.Path();
  const struct {
    std::vector<std::string> args;
    int status;
    const char* shows;
  } cases[] = {
      {{"--help"}, 0, "usage: ReportCounterS"},
      {{}, 2, "no command given"},
      {{"--folder", folder, "fly"}, 2, "unknown command 'fly'"},
      {{"--folder", folder, "jobs", "--state", "lost"}, 2, "unknown job state 'lost'"},
      {{"--folder", folder, "jobs", "--limit", "0"}, 2, "--limit must be a whole number from 1"},
      {{"--folder", folder, "cancel"}, 2, "cancel takes one job number"},
      {{"--folder", folder, "init"}, 0, "databases ready"},
      {{"--folder", folder, "cancel", "00000009"}, 1, "00000009"},
  };
  // Cases run in array order: "init" prepares the databases, so the last case's cancel of a job
  // that was never made exits 1 rather than 2.
  for (const auto& c : cases) {
    const Outcome outcome = RunProgram(c.args);
    EXPECT_EQ(outcome.status, c.status) << outcome.output;
    EXPECT_NE(outcome.output.find(c.shows), std::string::npos) << outcome.output;
  }
}

}  // namespace
}  // namespace appserver::server
