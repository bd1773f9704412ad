// The plug-in's report form on the real job service: in the shell's process
// through ReportCounterS.so, which the registry names for the ProgID, and
// over the network through the program ReportCounterS. Schemes and jobs the
// form's session hands over are kept in the server's store.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "peers/appserver/service/RequestFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/controls/Button.h"
#include "plugin/JobServiceSite.h"
#include "plugin/PluginHost.h"

namespace qv::test {
namespace {

class PluginJobServiceTest : public PluginHostTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    UseReportForm(true);
  }

  // Clients reach the server in their process, or over the network.
  void Install(bool remote) { site_.Use(remote); }

  // A form of the user, made by the shell's controller; its session opened.
  void OpenForm(const std::string& user = "U01") {
    controller_ = HostController();
    Variant params = HostParams();
    params[0] = Variant(user);
    EXPECT_EQ(controller_->CreateForm(params), 0);
  }

  // The current form's session, in the process or over the network as asked.
  Variant OpenSession(bool remote) {
    Install(remote);
    OpenForm();
    Variant session;
    bool local = !remote;
    ReportFixture().Entry<FixtureSessionFn>("FixtureSession")(&session, &local);
    EXPECT_EQ(local, !remote);
    return session;
  }

  JobServiceSite site_{install};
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

// The scheme panel of the plug-in's form on the real service: message
// dialogs are answered with the button named in `answer`, and their texts kept.
class PluginSchemesTest : public PluginJobServiceTest {
 protected:
  void SetUp() override {
    PluginJobServiceTest::SetUp();
    Application().SetPresenter(std::make_unique<HeadlessPresenter>([this](TCustomForm& dialog) {
      if (auto* text = ObjectAs<TControl>(dialog.FindComponent("Message"))) messages.push_back(text->Caption());
      if (auto* button = ObjectAs<TButton>(dialog.FindComponent(answer))) dialog.SetModalResult(button->ModalResult());
    }));
  }

  std::vector<std::string> Listed() const { return Entry<FixtureListedSchemesFn>("FixtureListedSchemes")(); }
  std::string Act(const std::string& action, const std::string& caption, std::string* text = nullptr) {
    std::string unused;
    return Entry<FixtureSchemeActionFn>("FixtureSchemeAction")(action, caption, text ? text : &unused);
  }
  void SetCondition(const std::string& text) { Entry<FixtureSetConditionFn>("FixtureSetCondition")(text); }
  std::string Condition() const { return Entry<FixtureConditionFn>("FixtureCondition")(); }
  bool Save(const std::string& name) { return Entry<FixtureSaveSchemeFn>("FixtureSaveScheme")(name, false); }

  template <class Fn>
  static Fn Entry(const char* name) {
    return ReportFixture().Entry<Fn>(name);
  }

  std::string answer = "Yes";
  std::vector<std::string> messages;
};

TEST_P(PluginSchemesTest, ASchemeIsSavedListedOpenedRenamedAndDeleted) {
  Install(GetParam());
  OpenForm();
  SetCondition("2025年3月");
  ASSERT_TRUE(Save("月报"));
  EXPECT_EQ(Listed(), std::vector<std::string>{"月报"});

  SetCondition("changed");
  EXPECT_EQ(Act("open", "月报"), "");
  EXPECT_EQ(Condition(), "2025年3月");

  // Ten Chinese characters are the longest name; eleven are refused.
  const std::string ten = "一二三四五六七八九十";
  std::string text = ten + "十";
  EXPECT_EQ(Act("rename", "月报", &text), "");
  EXPECT_EQ(text, "月报");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("方案名长度不可大于20!", 0), 0u) << messages[0];
  text = ten;
  EXPECT_EQ(Act("rename", "月报", &text), "");
  EXPECT_EQ(text, ten);
  ASSERT_TRUE(Save("季报"));  // lists again from the server
  const std::vector<std::string> listed = Listed();
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), (std::set<std::string>{"季报", ten}));
  SetCondition("");
  EXPECT_EQ(Act("open", ten), "");
  EXPECT_EQ(Condition(), "2025年3月");

  EXPECT_EQ(Act("delete", ten), "");
  EXPECT_EQ(Listed(), std::vector<std::string>{"季报"});
}

TEST_P(PluginSchemesTest, UsersWithSchemesOfOneNameSeeOnlyTheirOwn) {
  Install(GetParam());
  const struct {
    const char* user;
    const char* value;
  } users[] = {{"U01", "第一位的值"}, {"U02", "第二位的值"}};
  for (const auto& u : users) {
    OpenForm(u.user);
    SetCondition(u.value);
    ASSERT_TRUE(Save("共用")) << u.user;
  }
  for (const auto& u : users) {
    SCOPED_TRACE(u.user);
    OpenForm(u.user);
    Entry<FixtureSaveSchemeFn>("FixtureSaveScheme")("自己", false);  // lists the user's schemes
    EXPECT_EQ(Listed(), (std::vector<std::string>{"共用", "自己"}));
    SetCondition("");
    EXPECT_EQ(Act("open", "共用"), "");
    EXPECT_EQ(Condition(), u.value);
  }
}

INSTANTIATE_TEST_SUITE_P(InProcessAndRemote, PluginSchemesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Remote" : "InProcess"; });

INSTANTIATE_TEST_SUITE_P(InProcessAndRemote, PluginJobServiceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Remote" : "InProcess"; });

}  // namespace
}  // namespace qv::test
