// The plug-in's report form on the real job service: in the shell's process
// through ReportCounterS.so, which the registry names for the ProgID, and
// over the network through the program ReportCounterS. Schemes and jobs the
// form's session hands over are kept in the server's store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "peers/appserver/server/DaemonProcess.h"
#include "peers/appserver/service/RequestFixture.h"
#include "platform/ui/Application.h"
#include "plugin/PluginHost.h"

namespace qv::test {
namespace {

constexpr const char* kJobService = "ReportCounterS.dmReportCounter";

class PluginJobServiceTest : public PluginHostTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    UseReportForm(true);
    serverFolder_ = install.Folder("server");
  }

  // The form's session, in the process or over the network as asked.
  Variant OpenSession(bool remote) {
    if (remote) {
      // 127.0.0.1 names the in-process service, so the daemon listens on another loopback address.
      program_ = std::make_unique<appserver::server::test::RunningDaemon>(serverFolder_, "127.0.0.2");
      WriteFile(install.Folder("client") + "/OrvaneC.ini",
                "[Server Information]\nComputerName=127.0.0.2\nServerPort=" + std::to_string(program_->Port()) +
                    "\n");
    } else {
      WriteFile(install.Folder("client") + "/OrvaneC.ini", "[Server Information]\nComputerName=127.0.0.1\n");
      install.SetRegistry("ClientPath=" + install.Folder("client") + "/\nServerPath=" + serverFolder_ +
                          "/\n[HKEY_LOCAL_MACHINE\\Software\\Classes\\" + kJobService + "]\nLibrary=" +
                          PQLR_REPORT_COUNTER_LIBRARY + "\n");
    }
    controller_ = HostController();
    EXPECT_EQ(controller_->CreateForm(HostParams()), 0);
    Variant session;
    bool local = !remote;
    ReportFixture().Entry<FixtureSessionFn>("FixtureSession")(&session, &local);
    EXPECT_EQ(local, !remote);
    return session;
  }

  std::string serverFolder_;
  std::unique_ptr<appserver::server::test::RunningDaemon> program_;
  ControllerPtr controller_;
};

TEST_P(PluginJobServiceTest, TheFormsSessionKeepsSchemesAndJobsInTheServersStore) {
  const Variant session = OpenSession(GetParam());
  AutomationPtr service = session.ToObject();
  ASSERT_NE(service, nullptr);
  service->Call("LoadTable", {Variant::ArrayOf({"U01", "PQLR52"})});
  EXPECT_EQ(service
                ->Call("InsertConTable", {Variant::ArrayOf({Variant::Unicode("月报方案"), "U01", "20250314", "PQLR52",
                                                            "edYear", Variant::Unicode("2025"), false})})
                .ToString(),
            "");
  const Variant records = service->Call("AS_GetRecords", {"pvdConSave"});
  EXPECT_EQ(records[1].At(0, 0).ToString(), "月报方案");
  const std::string number = service->Call("Request", {appserver::service::test::QueueRequest()}).ToString();
  EXPECT_EQ(number.size(), 8u) << service->Call("ErrorDescript").ToString();
  controller_->FreeForm();
  Application().ProcessMessages();

  // The store outlives the session: a form opened afterwards in the shell's
  // process sees the scheme, whichever way the first one reached the server.
  AutomationPtr later = OpenSession(false).ToObject();
  ASSERT_NE(later, nullptr);
  later->Call("LoadTable", {Variant::ArrayOf({"U01", "PQLR52"})});
  EXPECT_EQ(later->Call("AS_GetRecords", {"pvdConSave"})[1].At(0, 0).ToString(), "月报方案");
}

INSTANTIATE_TEST_SUITE_P(InProcessAndRemote, PluginJobServiceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Remote" : "InProcess"; });

}  // namespace
}  // namespace qv::test
