// The job form as the user works it, on the real job service in the shell's
// process and over the network: the generation mode, the periodic page with
// its schedule and the date conditions that follow the run, the split OK
// button and the save-scheme dialog. What the form hands over is read back
// from the server's job store and compared whole with the request the form
// is to build.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "jobs/JobSchema.h"
#include "jobs/JobStore.h"
#include "platform/core/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/SpeedButton.h"
#include "plugin/JobServiceSite.h"
#include "plugin/PluginHost.h"
#include "storage/Database.h"

namespace qv::test {
namespace {

constexpr char kSep = '\x03';  // between the fields of a date-shift entry

// The moment the tests build their requests at, a Friday.
const TDateTime kNow = EncodeDate(2025, 3, 14) + EncodeTime(9, 26, 53, 589);

Variant U(const std::string& utf8) { return Variant::Unicode(utf8); }
Variant At(int year, int month, int day, int hour, int minute, int second = 0) {
  return Variant::FromDate(EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0));
}

std::string Printed(const Variant& value) {
  std::ostringstream out;
  PrintTo(value, &out);
  if (value.Type() == VarType::Date) out << " " << value.ToDate();
  return out.str();
}

// The two trees are the same, kinds of value included; the first
// difference is named.
::testing::AssertionResult SameTree(const Variant& actual, const Variant& expected, const std::string& at = "request") {
  if (actual.IsArray() && expected.IsArray() && actual.DimCount() == 1 && expected.DimCount() == 1) {
    if (actual.LowBound() != expected.LowBound() || actual.HighBound() != expected.HighBound())
      return ::testing::AssertionFailure() << at << " has bounds " << actual.LowBound() << ".." << actual.HighBound()
                                           << ", expected " << expected.LowBound() << ".." << expected.HighBound()
                                           << ": " << Printed(actual);
    for (int i = actual.LowBound(); i <= actual.HighBound(); ++i)
      if (auto same = SameTree(actual[i], expected[i], at + "[" + std::to_string(i) + "]"); !same) return same;
    return ::testing::AssertionSuccess();
  }
  if (Identical(actual, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << at << " is " << Printed(actual) << ", expected " << Printed(expected);
}

// The request the fixture report builds: the job form's twelve environment
// entries, then the report's output kind (a file) and extension; its
// options edFixture, edCutoffDate, sign-off, footer, date type and the
// print date; texts in Unicode as the form converts them.
struct ExpectedRequest {
  std::string Kind = "R";
  int Mode = 0;
  Variant Generation = Variant::FromDate(kNow);
  std::string Recipients;
  std::string Condition = "二〇二五年三月";
  std::string Date = "20250314";
  std::string PrintDate = "20250314";

  Variant Environment() const {
    const std::vector<Variant> entries = {U("PQLR52"), Variant(14), Variant(6), U("C01"), U("U01"), U("DB01"),
                                          Variant::FromDate(kNow), U("PQLR52S.Class1"), U(Kind), Variant(Mode),
                                          Generation, U(Recipients), Variant(1), U("")};
    Variant env = Variant::Array(1, static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) env[static_cast<int>(i) + 1] = entries[i];
    return env;
  }
  static Variant Captions() {
    const char* const pairs[][2] = {{"条件", "edFixture"}, {"截止日期", "edCutoffDate"}, {"签核", "grpSignIn"},
                                    {"页脚", "grpNote"},   {"日期类型", "cboDateType"},   {"制表日期", "edPrintDate"}};
    Variant captions = Variant::Array(1, 6);
    for (int i = 0; i < 6; ++i) captions[i + 1] = Variant::ArrayOf({U(pairs[i][0]), U(pairs[i][1])});
    return captions;
  }
  Variant Values() const {
    Variant values = Variant::Array(1, 6);
    values[1] = U(Condition);
    values[2] = U(Date);
    values[3] = Variant::ArrayOf({U("每页打印签核"), Variant(false), U(""), U(""), U(""), U("")});
    values[4] = Variant::ArrayOf({U("每页打印页脚"), Variant(false), U(""), U(""), U(""), U("")});
    values[5] = Variant::ArrayOf({Variant(1), U("公历 YYYYMMDD")});
    values[6] = U(PrintDate);
    return values;
  }
  Variant Request() const { return Variant::ArrayOf({Environment(), Captions(), Values()}); }
  // A periodic job: kind "r", the settings and the list of date shifts.
  Variant Periodic(const Variant& settings, const std::vector<std::string>& shifts) const {
    Variant list = Variant::Array(0, static_cast<int>(shifts.size()));
    list[0] = static_cast<int>(shifts.size());
    for (std::size_t i = 0; i < shifts.size(); ++i) list[static_cast<int>(i) + 1] = U(shifts[i]);
    return Variant::ArrayOf({Environment(), Captions(), Values(), settings, list});
  }
};

// The request of a fixture form, changed from the queued job's.
ExpectedRequest Expect(const std::function<void(ExpectedRequest&)>& change) {
  ExpectedRequest expected;
  change(expected);
  return expected;
}

// The single-date entry of edCutoffDate: switch, count, unit (0 weeks,
// 1 months), mode (0 add days), days, the field kind, then the indexes the
// form appended (its option index 2, once per request built).
std::string DateEntry(const std::string& rule, int indexes = 1) {
  std::string entry = std::string("1") + kSep + "edCutoffDate" + kSep;
  for (char c : rule) entry += c == ',' ? kSep : c;
  entry += std::string(1, kSep) + "D";
  for (int i = 0; i < indexes; ++i) entry += std::string(1, kSep) + "2";
  return entry;
}

// The members are public: the tables of cases work the form through them.
class PluginJobOptionsTest : public PluginHostTest, public ::testing::WithParamInterface<bool> {
 public:
  void SetUp() override {
    PluginHostTest::SetUp();
    UseReportForm(true);
    host->Templates["I;000004"] = "作业已提交：%s";
    host->Templates["E;000013"] = "作业未能提交：%s";
    // Message dialogs are answered with OK and their texts kept; the
    // save-scheme dialog is worked by dialogResponse.
    Application().SetPresenter(std::make_unique<HeadlessPresenter>([this](TCustomForm& form) {
      if (form.FindComponent("edConName")) {
        if (dialogResponse) dialogResponse(form);
        return;
      }
      if (auto* text = ObjectAs<TControl>(form.FindComponent("Message"))) messages.push_back(text->Caption());
      if (auto* ok = ObjectAs<TButton>(form.FindComponent("OK"))) form.SetModalResult(ok->ModalResult());
    }));
    Install(GetParam());
  }
  void TearDown() override {
    controller_.reset();
    PluginHostTest::TearDown();
  }

  // Clients reach the server in their process, or over the network.
  void Install(bool remote) { site_.Use(remote); }

  // A shown form of the user U01 that submits on OK, its conditions filled.
  void OpenForm() {
    resultCode = -1;
    resultValue = Variant();
    controller_ = HostController();
    controller_->OnEvent = [this](std::int32_t event, TDLLBaseController* sender) {
      events.push_back(event);
      if (event != FormDestroyedEvent) return;
      resultCode = sender->ResultCode;
      resultValue = sender->ResultValue;
    };
    ASSERT_EQ(controller_->CreateForm(HostParams()), 0);
    controller_->SetVisible(1);
    ASSERT_NE(FormOf(*controller_), nullptr);
    ReportFixture().Entry<FixtureRecordFn>("FixtureRecord")()->Submits = true;
    SetText("edFixture", "二〇二五年三月");
    SetText("edCutoffDate", "2025/03/14");
    SetText("edPrintDate", "2025/03/14");
  }
  bool FormOpen() {
    Application().ProcessMessages();
    return controller_ && !controller_->FormGone();
  }

  template <class T = TControl>
  T& Find(const char* name) {
    TCustomForm* form = controller_ ? FormOf(*controller_) : nullptr;
    T* found = form ? ObjectAs<T>(form->FindComponent(name)) : nullptr;
    if (!found) throw std::runtime_error(std::string("the form has no ") + name);
    return *found;
  }
  void SetText(const char* name, const std::string& text) { Find(name).SetText(text); }
  void Click(const char* name) { input::Click(Find(name)); }
  void ShowPage(const char* name) { Find<TPageControl>("pgOption").SetActivePage(&Find<TTabSheet>(name)); }
  // A setting of a date-shift row as the user types it: entering the control first.
  void TypeSetting(const char* name, const std::string& text) {
    ASSERT_TRUE(input::Focus(Find<TWinControl>(name))) << name;
    SetText(name, text);
  }
  // The next item of a list, chosen with the arrow key.
  void ChooseNext(const char* name) {
    ASSERT_TRUE(input::Focus(Find<TWinControl>(name))) << name;
    input::Key(Find<TWinControl>(name), VK_DOWN);
  }

  std::vector<appserver::jobs::Job> StoredJobs() const {
    const std::string path = site_.ServerFolder() + "/Data/ReportCounterS.db";
    appserver::jobs::JobStore store(appserver::storage::Database::OpenSQLite(path, appserver::jobs::JobSchema()));
    return store.List();
  }
  // Why the session refused its last request, as the server tells it.
  static std::string ServerReason() {
    Variant session;
    bool local = false;
    ReportFixture().Entry<FixtureSessionFn>("FixtureSession")(&session, &local);
    return session.ToObject()->Call("ErrorDescript", {}).ToString();
  }

  // The job arrived whole after storedBefore others, the user was told its
  // number, the host got the number as the result and the form closed.
  void ExpectAcceptedAndClosed(const Variant& expected, std::size_t storedBefore) {
    const std::vector<appserver::jobs::Job> jobs = StoredJobs();
    ASSERT_EQ(jobs.size(), storedBefore + 1) << (messages.empty() ? "" : messages.back());
    const appserver::jobs::Job& job = jobs.back();
    EXPECT_TRUE(SameTree(job.Request, expected));
    EXPECT_EQ(job.User, "U01");
    EXPECT_EQ(job.Program, "PQLR52");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "作业已提交：" + job.Number);
    EXPECT_FALSE(FormOpen());
    EXPECT_EQ(resultCode, ResultRequestAccepted);
    EXPECT_EQ(resultValue, Variant(job.Number));
  }

  ScopedClock clock{kNow};
  JobServiceSite site_{install};
  ControllerPtr controller_;
  std::vector<std::string> messages;
  std::function<void(TCustomForm&)> dialogResponse;
  int resultCode = -1;
  Variant resultValue;
};

TEST_P(PluginJobOptionsTest, JobsOfEachGenerationModeArriveAsTheFormBuildsThem) {
  const struct {
    const char* label;
    std::function<void(PluginJobOptionsTest&)> work;
    ExpectedRequest expected;
  } cases[] = {
      {"queue", [](PluginJobOptionsTest&) {}, {}},
      {"at once",
       [](PluginJobOptionsTest& t) {
         t.ShowPage("tsOption2");
         t.Click("rdoRealTime");
       },
       Expect([](auto& e) { e.Mode = 1; })},
      {"timed, notifying the user",
       [](PluginJobOptionsTest& t) {
         t.ShowPage("tsOption2");
         t.Click("rdoExceptTime");
         t.SetText("edDate", "2025/03/20");
         t.SetText("edHour", "8");
         t.SetText("edMin", "30");
         t.SetText("edSec", "15");
         t.Click("chkNotify");
       },
       Expect([](auto& e) {
         e.Mode = 2;
         e.Generation = At(2025, 3, 20, 8, 30, 15);
         e.Recipients = R"(<?xml version="1.0" encoding="GB2312"?><Root>)"
                        R"(<R1 ID="U01" Name="" Type="5" Msg="YNN"/></Root>)";
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    OpenForm();
    const std::size_t before = StoredJobs().size();
    c.work(*this);
    Click("btnOk");
    ExpectAcceptedAndClosed(c.expected.Request(), before);
  }
}

// The periodic toggle: weekly and both monthly schedules, each range, and
// the date condition shifted relative to the first run by the rule set on
// the periodic page.
TEST_P(PluginJobOptionsTest, PeriodicJobsCarryTheirScheduleAndShiftTheirDateCondition) {
  const ExpectedRequest periodic = Expect([](auto& e) {
    e.Kind = "r";
    e.Mode = 2;
  });
  const struct {
    const char* label;
    std::function<void(PluginJobOptionsTest&)> work;
    Variant generation;
    Variant settings;
    std::string entry;
    std::string shiftedDate;
  } cases[] = {
      {"every 2 weeks on Wednesday, 12 runs, a month back and 5 days on",
       [](PluginJobOptionsTest& t) {
         t.SetText("sePeriodHour", "7");
         t.SetText("sePeriodMin", "5");
         t.Click("rdoEveryWeek");
         t.SetText("meWeek", "2");
         t.Find<TComboBox>("cboDayofWeek").SetItemIndex(3);
         t.Click("rbCycleRang_2");
         t.SetText("meCycleRang_2", "12");
         t.Click("edChangeDate");
         t.TypeSetting("seDay1", "-1");
         t.ChooseNext("cboDay1");  // months
         t.TypeSetting("seDay2", "5");
       },
       // The first Wednesday from Friday the 14th is the 19th; the second week's the 26th.
       At(2025, 3, 26, 7, 5),
       Variant::ArrayOf({U("Y"), U("07:05"), Variant::ArrayOf({Variant(1), Variant::ArrayOf({U("2"), Variant(3)})}),
                         Variant::ArrayOf({U("20250314"), Variant(1), U("12")})}),
       DateEntry("Y,-1,1,0,5"), "20250303"},
      {"day 31 of every month from April 5th until the year's end, on the run day itself",
       [](PluginJobOptionsTest& t) {
         t.SetText("sePeriodHour", "23");
         t.SetText("sePeriodMin", "59");
         t.SetText("meStartDate", "2025/04/05");
         t.Click("rdoEveryMonth");
         t.SetText("meMonth_M1", "1");
         t.SetText("meMonth_D", "31");
         t.Click("rbCycleRang_3");
         t.SetText("meEndDate", "2025/12/31");
         t.Click("edChangeDate");
       },
       // April has 30 days: its last one.
       At(2025, 4, 30, 23, 59),
       Variant::ArrayOf({U("Y"), U("23:59"),
                         Variant::ArrayOf({Variant(2), Variant::ArrayOf({Variant(0), U("1"), U("31")})}),
                         Variant::ArrayOf({U("20250405"), Variant(2), U("20251231")})}),
       DateEntry("Y,0,0,0,0"), "20250430"},
      {"the last Friday of every 3 months, no end, the day before",
       [](PluginJobOptionsTest& t) {
         t.Click("rdoEveryMonth");
         t.Click("rdomonth_2");
         t.SetText("meMonth_M2", "3");
         t.Find<TComboBox>("cbo1Month_M2").SetItemIndex(4);
         t.Find<TComboBox>("cbo2Month_M2").SetItemIndex(5);
         t.Click("edChangeDate");
         t.TypeSetting("seDay2", "-1");
       },
       // The first month of a cycle of 3 is the third from the start's: the last Friday of May.
       At(2025, 5, 30, 0, 0),
       Variant::ArrayOf({U("Y"), U("00:00"),
                         Variant::ArrayOf({Variant(2), Variant::ArrayOf({Variant(1), U("3"), Variant(4), Variant(5)})}),
                         Variant::ArrayOf({U("20250314"), Variant(0)})}),
       DateEntry("Y,0,0,0,-1"), "20250529"},
      {"every 1.5 hours, starting now, the day before",
       [](PluginJobOptionsTest& t) {
         t.Click("rbEveryHour");
         t.SetText("edEveryHour", "1.5");
         t.Click("edChangeDate");
         t.TypeSetting("seDay2", "-1");
       },
       // The hourly cycle runs from now: the date follows today's run.
       Variant::FromDate(kNow),
       Variant::ArrayOf({U("Y"), U("00:00"), Variant::ArrayOf({Variant(3), Variant(1.5)}),
                         Variant::ArrayOf({U("20250314"), Variant(0)})}),
       DateEntry("Y,0,0,0,-1"), "20250313"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    OpenForm();
    const std::size_t before = StoredJobs().size();
    Click("btnPeriod");
    ASSERT_TRUE(Find<TSpeedButton>("btnPeriod").Down());
    ASSERT_TRUE(Find<TTabSheet>("tsPeriodOption").TabVisible());
    EXPECT_EQ(Find<TComboBox>("cbocondition").Items().Strings(0), "截止日期");
    c.work(*this);
    Click("btnOk");
    ExpectedRequest expected = periodic;
    expected.Generation = c.generation;
    expected.Date = c.shiftedDate;
    ExpectAcceptedAndClosed(expected.Periodic(c.settings, {c.entry}), before);
  }
}

// The server's check refuses a print date that is no day; the user reads
// the server's reason, the form stays open, and the corrected request goes.
TEST_P(PluginJobOptionsTest, ARefusedRequestShowsTheServersReasonAndKeepsTheFormOpen) {
  OpenForm();
  SetText("edPrintDate", "2025/02/30");
  Click("btnOk");
  EXPECT_TRUE(StoredJobs().empty());
  EXPECT_TRUE(Asked("E;000013"));
  const std::string reason = ServerReason();
  EXPECT_EQ(reason.rfind("任务请求不合格", 0), 0u) << reason;
  EXPECT_NE(reason.find("20250230"), std::string::npos) << reason;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "作业未能提交：" + reason);
  EXPECT_TRUE(FormOpen());
  EXPECT_EQ(resultCode, -1);

  messages.clear();
  SetText("edPrintDate", "2025/02/28");
  Click("btnOk");
  ExpectAcceptedAndClosed(Expect([](auto& e) { e.PrintDate = "20250228"; }).Request(), 0);
}

// "处理后并不退出作业" submits and keeps the form; a plain OK afterwards
// submits once more and still keeps it. A periodic job built twice carries
// its date condition's index twice; the server reads the first.
TEST_P(PluginJobOptionsTest, ProcessingWithoutLeavingKeepsTheFormForASecondJob) {
  OpenForm();
  Click("btnPeriod");
  Click("rdoEveryWeek");
  Find<TComboBox>("cboDayofWeek").SetItemIndex(5);
  Click("edChangeDate");
  TypeSetting("seDay2", "-7");
  auto& stay = Find<TMenuItem>("miOKNoExit");
  EXPECT_EQ(stay.Caption(), "处理后并不退出作业(&B)");
  stay.Click();
  EXPECT_TRUE(FormOpen());
  SetText("edFixture", "第二份");
  Click("btnOk");
  EXPECT_TRUE(FormOpen());

  const std::vector<appserver::jobs::Job> jobs = StoredJobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_NE(jobs[0].Number, jobs[1].Number);
  // The first Friday from Friday the 14th is the day itself.
  ExpectedRequest expected = Expect([](auto& e) {
    e.Kind = "r";
    e.Mode = 2;
    e.Generation = At(2025, 3, 14, 0, 0);
    e.Date = "20250307";
  });
  const Variant settings =
      Variant::ArrayOf({U("Y"), U("00:00"), Variant::ArrayOf({Variant(1), Variant::ArrayOf({U("1"), Variant(5)})}),
                        Variant::ArrayOf({U("20250314"), Variant(0)})});
  EXPECT_TRUE(SameTree(jobs[0].Request, expected.Periodic(settings, {DateEntry("Y,0,0,0,-7")})));
  expected.Condition = "第二份";
  EXPECT_TRUE(SameTree(jobs[1].Request, expected.Periodic(settings, {DateEntry("Y,0,0,0,-7", 2)})));
  EXPECT_EQ(messages, (std::vector<std::string>{"作业已提交：" + jobs[0].Number, "作业已提交：" + jobs[1].Number}));

  controller_->FreeForm();
  EXPECT_EQ(resultCode, ResultRequestAccepted);
  EXPECT_EQ(resultValue, Variant(jobs[1].Number));
}

// The save-scheme dialog from the scheme save button: the scheme keeps the
// date condition shifted by the rule chosen in the dialog, and opens with it.
TEST_P(PluginJobOptionsTest, ASchemeSavedWithAShiftedDateReopensWithTheShiftedDate) {
  OpenForm();
  std::vector<std::string> offered;
  dialogResponse = [&](TCustomForm& dialog) {
    const auto find = [&](const char* name) -> TControl& {
      auto* control = ObjectAs<TControl>(dialog.FindComponent(name));
      if (!control) throw std::runtime_error(std::string("the dialog has no ") + name);
      return *control;
    };
    auto& conditions = *ObjectAs<TComboBox>(&find("cbodatecondition"));
    for (int i = 0; i < conditions.Items().Count(); ++i) offered.push_back(conditions.Items().Strings(i));
    find("edConName").SetText("两周后");
    input::Click(find("edSetDate"));
    for (auto [name, text] : {std::pair{"seSetDay1", "2"}, std::pair{"seSetDay2", "3"}}) {
      auto& spin = *ObjectAs<TWinControl>(&find(name));
      ASSERT_TRUE(input::Focus(spin)) << name;
      spin.SetText(text);
    }
    input::Click(find("btnOk"));
  };
  Click("btnInsert");
  EXPECT_EQ(offered, std::vector<std::string>{"截止日期"});
  EXPECT_EQ(ReportFixture().Entry<FixtureListedSchemesFn>("FixtureListedSchemes")(),
            std::vector<std::string>{"两周后"});

  SetText("edFixture", "");
  SetText("edCutoffDate", "");
  std::string unused;
  ASSERT_EQ(ReportFixture().Entry<FixtureSchemeActionFn>("FixtureSchemeAction")("open", "两周后", &unused), "");
  EXPECT_EQ(Find<TCustomEdit>("edFixture").Text(), "二〇二五年三月");
  // Two weeks and three days after the 14th.
  EXPECT_EQ(Find<TCustomEdit>("edCutoffDate").Text(), "2025/03/31");
}

INSTANTIATE_TEST_SUITE_P(InProcessAndRemote, PluginJobOptionsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Remote" : "InProcess"; });

}  // namespace
}  // namespace qv::test
