// The job form's own options: when the job is generated, the required
// fields that follow the options, notification, the split OK button, the
// submission to the job service, the controls a scheme keeps and saving a
// scheme through the save-scheme dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/BtChkBox.h"
#include "controls/ExtPage.h"
#include "controls/F2Button.h"
#include "controls/SelectPnl.h"
#include "forms/ConditionFormFixture.h"
#include "forms/options/BaseOpt.h"
#include "platform/automation/SocketConnection.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/BitBtn.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/MaskEdit.h"
#include "platform/ui/controls/Memo.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/RadioButton.h"
#include "platform/ui/controls/SpeedButton.h"
#include "platform/ui/controls/SpinEdit.h"
#include "platform/ui/controls/ToolBar.h"

namespace qv {
namespace {

using test::ConditionFormFixture;
using test::JobServiceDouble;

// A report form with one condition of its own, edCond, before the print date.
class TestJobForm : public TfrmBaseOpt {
 public:
  // Parenting edCond to the first option page puts it among the condition-page controls. That is
  // why a scheme records it as edCond.text;, while edits placed on the system page are left out.
  explicit TestJobForm(TComponent* owner) : TfrmBaseOpt(owner) {
    SetName("frmPQLR52");
    edCond = new TEdit(this);
    edCond->SetName("edCond");
    edCond->SetParent(tsOption1);
  }
  // Sets the flag a test hands in, so the test can see when a released form is actually deleted
  // rather than only asked to close.
  ~TestJobForm() override {
    if (gone) *gone = true;
  }
  // The base setup runs first. The option count then tells the form how many caption and value
  // slots the report fills; subclasses raise ownOptions before initialisation reaches this point.
  void DefineProgram() override {
    TfrmBaseOpt::DefineProgram();
    SetOptionCount(ownOptions);
  }
  // Each caption entry is a pair of display text and control name. The name is what lets the form
  // place a value, such as a date to shift, against its control.
  bool FillOptionCaptions(Variant& captions, int start) override {
    if (!TfrmBaseOpt::FillOptionCaptions(captions, start)) return false;
    captions[start] = Variant::ArrayOf({"条件", "edCond"});
    return true;
  }
  // The value goes into the same slot as its caption. A submitted request carries it in its values
  // part, where later OK clicks show the edited text.
  bool FillOptionValues(Variant& values, int start) override {
    if (!TfrmBaseOpt::FillOptionValues(values, start)) return false;
    values[start] = edCond->Text();
    return true;
  }

  TEdit* edCond = nullptr;
  bool* gone = nullptr;
  // Must be set before DefineProgram runs. DatedJobForm sets it to 2 for its extra date option.
  int ownOptions = 1;
};

class JobOptionsTest : public ConditionFormFixture<TestJobForm> {
 protected:
  JobOptionsTest() {
    // The rights record as the job service double answers it. Its second element's fourth comma
    // field, YYYYYYYY, is what the form keeps as RightsLetters.
    jobService.Service().Rights = Variant::ArrayOf({"", "Y,N,N,YYYYYYYY,,", "", "", "", Variant::ArrayOf({0})});
  }
  // The form initialised and shown on its system page, so that it takes
  // input as a user gives it.
  TestJobForm& Open() {
    // Ready builds and initialises the form. Showing it before filling the edits lets clicks, keys
    // and focus run the form's own handlers. The print date is typed in the YYYY/MM/DD format the
    // user settings hold.
    TestJobForm& form = Ready();
    form.Show();
    form.pgOption->SetActivePage(form.tsOption2);
    form.edCond->SetText("A01");
    form.edPrintDate->SetText("2024/03/15");
    return form;
  }
  // Slots 1 to 12, matching the EnvCount of 12 a fresh form reports. The tests read slots 9 to 12:
  // a fixed R, the generation mode, the run time and the recipients text.
  Variant Environment(TestJobForm& form) {
    Variant env = Variant::Array(1, 12);
    EXPECT_TRUE(form.FillEnvironment(env, 12));
    return env;
  }
  // Every request the job service double received, in submission order.
  std::vector<Variant>& Requests() { return jobService.Service().Requests; }

  // Fixes Clock::Now at 2024-01-10 09:30:15 for the fixture's lifetime, so queued and immediate
  // jobs compare their run time exactly.
  ScopedClock clock{EncodeDate(2024, 1, 10) + EncodeTime(9, 30, 15, 0)};
};

TEST_F(JobOptionsTest, AFreshFormQueuesTheJobAndClosesAfterOk) {
  TestJobForm& form = Open();
  EXPECT_TRUE(form.rdoQueue->Checked());
  EXPECT_FALSE(form.pnlTime->Enabled());
  EXPECT_FALSE(form.btnNotify->Enabled());
  EXPECT_FALSE(form.btnPeriod->Down());
  EXPECT_FALSE(form.tsPeriodOption->TabVisible());
  EXPECT_TRUE(form.CloseAfterOk);
  EXPECT_TRUE(form.NotifyRecipients.empty());
  EXPECT_EQ(form.edDate->Text(), "");
  EXPECT_EQ(form.EnvCount, 12);
  // Compared as a plain number; the test does not break it into meanings.
  EXPECT_EQ(form.Flags, 4);
  EXPECT_EQ(form.DateFields, "edDate,meStartDate,meEndDate,edPrintDate");
  EXPECT_EQ(form.MainMidas->ServerName(), "ReportCounterS.dmReportCounter");
  // The OK button shows the same glyph as btnOK02.
  EXPECT_EQ(form.btnOk->Glyph(), form.btnOK02->Glyph());
}

TEST_F(JobOptionsTest, TheUsersRightsComeFromTheJobService) {
  TestJobForm& form = Open();
  // Opening the form asks for rights exactly once. The arguments are database, user, program code
  // and an empty field.
  const auto calls = jobService.Service().CallsOf("GetPower");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Args.at(0), Variant::ArrayOf({"DemoDB", "U001", "PQLR52", ""}));
  EXPECT_EQ(form.RightsLetters, "YYYYYYYY");
  EXPECT_EQ(form.PropertyList, "edCond.text;");
  EXPECT_TRUE(form.pnlCondition->Visible());
}

TEST_F(JobOptionsTest, WithoutARightsRecordTheFormHoldsNoRightsAndStillListsItsSchemeControls) {
  // An empty Variant stands for no rights record. The form keeps no letters, yet still collects
  // its scheme controls and shows the scheme panel logic unchanged.
  jobService.Service().Rights = Variant();
  TestJobForm& form = Open();
  EXPECT_EQ(form.RightsLetters, "");
  EXPECT_FALSE(form.RightsLetter7);
  EXPECT_EQ(form.PropertyList, "edCond.text;");
}

TEST_F(JobOptionsTest, GenerationModeAndTimeInTheEnvironment) {
  const TDateTime now = Clock::Now();
  const struct {
    const char* label;
    std::function<void(TestJobForm&)> choose;
    int mode;
    TDateTime when;
  } cases[] = {
      {"queue", [](TestJobForm& f) { input::Click(*f.rdoQueue); }, 0, now},
      {"at once", [](TestJobForm& f) { input::Click(*f.rdoRealTime); }, 1, now},
      {"timed",
       [](TestJobForm& f) {
         input::Click(*f.rdoExceptTime);
         f.edDate->SetText("2024/02/29");
         // A one-digit hour and a zero-padded minute are both read as numbers, giving 8 and 5.
         f.edHour->SetText("8");
         f.edMin->SetText("05");
         f.edSec->SetText("30");
       },
       2, EncodeDate(2024, 2, 29) + EncodeTime(8, 5, 30, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each pass opens the form again, so the choice made in the previous case is overwritten by
    // the new click.
    TestJobForm& form = Open();
    c.choose(form);
    const Variant env = Environment(form);
    EXPECT_EQ(env[9], Variant("R"));
    EXPECT_EQ(env[10], Variant(c.mode));
    EXPECT_EQ(env[11], Variant::FromDate(c.when));
    // Notification is off, so the recipients slot is empty.
    EXPECT_EQ(env[12], Variant(""));
  }
  EXPECT_EQ(FormatSettings().ShortDateFormat, "YYYY/MM/DD");
}

TEST_F(JobOptionsTest, AnUnreadableTimeFallsBackToTheQueueAndSubmitsNothing) {
  // An empty hour, a non-numeric hour and the out-of-range hour 24 must each be refused.
  for (const char* hour : {"", "ab", "24"}) {
    SCOPED_TRACE(hour);
    // The error template's two %s are filled with the texts of I;000009 and I;000010, giving the
    // single expected message.
    host->Templates["E;000005"] = "时间错误: %s %s";
    host->Templates["I;000009"] = "时分秒";
    host->Templates["I;000010"] = "须为数字";
    TestJobForm& form = Open();
    // Clears the dialogs recorded while opening, so only this case's message is compared.
    dialogs.shown.clear();
    input::Click(*form.rdoExceptTime);
    form.edDate->SetText("2024/02/29");
    form.edHour->SetText(hour);
    Variant env = Variant::Array(1, 12);
    EXPECT_FALSE(form.FillEnvironment(env, 12));
    // On failure the mode slot is set back to 0, the queue mode, even though timed generation was
    // chosen.
    EXPECT_EQ(env[10], Variant(0));
    EXPECT_EQ(Messages(), std::vector<std::string>{"时间错误: 时分秒 须为数字"});
    // OK runs the same check, so nothing reaches the job service.
    form.btnOk->Click();
    EXPECT_TRUE(Requests().empty());
  }
}

// The report's own required fields survive every option change, and the
// option fields survive the report setting its own.
TEST_F(JobOptionsTest, RequiredFieldsFollowTheOptionsAndKeepTheReports) {
  TestJobForm& form = Open();
  form.SetRequiredFields("edCond;条件;1");
  EXPECT_EQ(form.RequiredFields, "edCond;条件;1");

  // Choosing timed generation makes edDate required and puts it first. The report's entry stays,
  // without its trailing ;1 field.
  input::Click(*form.rdoExceptTime);
  EXPECT_EQ(form.TimeFields, "edDate");
  EXPECT_TRUE(form.pnlTime->Enabled());
  EXPECT_EQ(form.RequiredFields, "edDate,edCond;条件");

  // When the report sets its list again, its own entry comes first and the option field edDate is
  // appended after it.
  form.SetRequiredFields("edCond;条件;1");
  EXPECT_EQ(form.RequiredFields, "edCond;条件;1,edDate");

  // Leaving timed generation drops edDate again while the report's entry stays. The guard flag
  // used during the adjustment is cleared afterwards.
  input::Click(*form.rdoRealTime);
  EXPECT_FALSE(form.pnlTime->Enabled());
  EXPECT_EQ(form.RequiredFields, ",edCond;条件");
  EXPECT_FALSE(form.AdjustingRequired);
}

TEST_F(JobOptionsTest, NotifyingNamesTheUserUntilOthersAreChosen) {
  TestJobForm& form = Open();
  // Turning notification on with no recipients chosen names the current user, U001, with type 5
  // and message flags YNN. The environment's last slot carries the same text.
  input::Click(*form.chkNotify);
  EXPECT_TRUE(form.btnNotify->Enabled());
  const std::string mine =
      R"(<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="U001" Name="" Type="5" Msg="YNN"/></Root>)";
  EXPECT_EQ(form.NotifyRecipients, mine);
  EXPECT_EQ(Environment(form)[12], Variant(mine));

  // Recipients chosen elsewhere must survive toggling: switching off only empties the environment
  // slot, and switching on again reuses them.
  form.NotifyRecipients = "<Root/>";  // chosen in the recipients dialog
  input::Click(*form.chkNotify);
  EXPECT_FALSE(form.btnNotify->Enabled());
  EXPECT_EQ(Environment(form)[12], Variant(""));
  input::Click(*form.chkNotify);
  EXPECT_EQ(form.NotifyRecipients, "<Root/>");
  EXPECT_EQ(Environment(form)[12], Variant("<Root/>"));
}

TEST_F(JobOptionsTest, TheRecipientsTextQuotesTheUserID) {
  // The host parameters' first element is the user ID. Its quote, less-than and ampersand come out
  // as XML entities in the ID attribute.
  TestJobForm& form = Ready(Variant::ArrayOf({R"(a"b<c&)", "C01", "DemoDB", 0, "extra"}));
  form.Show();
  form.pgOption->SetActivePage(form.tsOption2);
  input::Click(*form.chkNotify);
  EXPECT_EQ(form.NotifyRecipients, R"(<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="a&quot;b&lt;c&amp;" )"
                                   R"(Name="" Type="5" Msg="YNN"/></Root>)");
}

TEST_F(JobOptionsTest, ThePortalSettingsAreReadAndKeptWhenTheQueryAnswersNothing) {
  TestJobForm& form = Open();
  input::Click(*form.chkNotify);
  // Both portal queries go through the same SIMPLESQL counter. Because the double answers both
  // with one array, the two settings end up equal.
  host->Counter->Counters["SIMPLESQL"] = Variant::ArrayOf({Variant::ArrayOf({"http://portal"})});
  form.btnNotify->Click();
  EXPECT_EQ(form.StartupPortalValue, "http://portal");
  EXPECT_EQ(form.PortalWsValue, "http://portal");
  const auto calls = host->Counter->CallsOf("GetCounter");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Args.at(1),
            Variant::ArrayOf({"SELECT MA003 FROM QVXINTMA WHERE MA001='StartupPortal' ", "MA003"}));
  EXPECT_EQ(calls[1].Args.at(1), Variant::ArrayOf({"SELECT MA003 FROM QVXINTMA WHERE MA001='Portal WS' ", "MA003"}));

  // An empty Variant, a Null and a zero-length array each count as no answer, so the earlier value
  // is kept.
  for (const Variant& nothing : {Variant(), Variant::Null(), Variant::Array(0, -1)}) {
    host->Counter->Counters["SIMPLESQL"] = nothing;
    form.btnNotify->Click();
    EXPECT_EQ(form.StartupPortalValue, "http://portal");
  }
}

TEST_F(JobOptionsTest, AnAcceptedRequestAnswersTheJobNumberAndClosesTheForm) {
  TestJobForm& form = Open();
  host->Templates["I;000004"] = "作业编号 %s";
  // One request goes out, identical to the form's JobRequest. The service answers job number
  // J0000001, which becomes the message, result code 1 and result value before the form closes.
  input::Click(*form.btnOk);
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_TRUE(Identical(Requests()[0], form.JobRequest));
  EXPECT_EQ(Requests()[0][1][1][0], Variant::Unicode("条件"));  // the request goes as Unicode text
  EXPECT_EQ(Messages(), std::vector<std::string>{"作业编号 J0000001"});
  EXPECT_EQ(form.ResultCode, 1);
  EXPECT_EQ(form.ResultValue, Variant("J0000001"));
  EXPECT_TRUE(form.Closing());
}

TEST_F(JobOptionsTest, ARefusedRequestShowsTheServersReasonAndKeepsTheForm) {
  host->Templates["E;000013"] = "作业未能登记:%s";
  const struct {
    const char* label;
    const char* answer;  // "" : the call raises
    const char* shown;
  } cases[] = {{"raises", "", "作业未能登记:"},
               {"ERROR", "ERROR", "作业未能登记:磁盘已满"},
               {"other case", "eRRor", "作业未能登记:磁盘已满"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TestJobForm& form = Open();
    dialogs.shown.clear();
    JobServiceDouble& service = jobService.Service();
    service.RefuseReason = "磁盘已满";
    service.RefuseAnswer = c.answer;
    if (!*c.answer) service.Missing = {"request"};
    input::Click(*form.btnOk);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.shown});
    EXPECT_EQ(form.ResultCode, 0);
    EXPECT_FALSE(form.Closing());
    // Cleared so the next case's call answers instead of raising.
    service.Missing.clear();
  }
}

// A close request posted before OK waits for the submission and its message
// dialog; the form goes at the next turn of the message loop, once.
TEST_F(JobOptionsTest, APendingCloseRequestWaitsForTheSubmissionAndItsMessage) {
  host->Templates["I;000004"] = "作业编号 %s";
  TestJobForm& form = Open();
  // Release posts a close request before OK. The form must still exist through the submission and
  // its message, and goes only when the message loop runs.
  form.Release();
  input::Click(*form.btnOk);
  EXPECT_FALSE(gone);
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Messages(), std::vector<std::string>{"作业编号 J0000001"});
  Application().ProcessMessages();
  EXPECT_TRUE(gone);
}

TEST_F(JobOptionsTest, StayingOpenAfterOkHoldsUntilExitIsChosen) {
  TestJobForm& form = Open();
  // Choosing stay-open both clears CloseAfterOk and submits a request, so a later plain OK is the
  // second request, carrying B02 and job J0000002.
  form.miOKNoExit->Click();
  EXPECT_FALSE(form.CloseAfterOk);
  EXPECT_FALSE(form.Closing());
  form.edCond->SetText("B02");
  input::Click(*form.btnOk);  // a plain OK keeps the last choice
  EXPECT_FALSE(form.Closing());
  ASSERT_EQ(Requests().size(), 2u);
  EXPECT_EQ(Requests()[1][2][1], Variant::Unicode("B02"));
  EXPECT_EQ(form.ResultValue, Variant("J0000002"));

  // Choosing exit submits a third request and then closes.
  form.miOKExit->Click();
  EXPECT_TRUE(form.CloseAfterOk);
  EXPECT_EQ(Requests().size(), 3u);
  EXPECT_TRUE(form.Closing());
}

TEST_F(JobOptionsTest, ASubmissionWithoutTheUserRecordsTheJobNumberSilently) {
  TestJobForm& form = Open();
  // Without a user to answer, the job number is not shown. It is recorded in ErrorCodes under the
  // negated message code, I;-000004.
  form.Interactive = false;
  input::Click(*form.btnOk);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NE(form.ErrorCodes.find("I;-000004;J0000001"), std::string::npos) << form.ErrorCodes;
  EXPECT_EQ(form.ResultCode, 1);
}

TEST_F(JobOptionsTest, CancelEndsWithResultTwo) {
  TestJobForm& form = Open();
  // Cancel submits nothing and closes with result code 2.
  input::Click(*form.btnCancel);
  EXPECT_EQ(form.ResultCode, 2);
  EXPECT_TRUE(form.Closing());
  EXPECT_TRUE(Requests().empty());
}

TEST_F(JobOptionsTest, TheSplitButtonPopsItsMenuUnderOk) {
  TestJobForm& form = Open();
  EXPECT_TRUE(form.btnSpd->Visible());
  // The split button sits flush against OK's right edge, with the same top and height.
  EXPECT_EQ(form.btnSpd->Left(), form.btnOk->Left() + form.btnOk->Width());
  EXPECT_EQ(form.btnSpd->Top(), form.btnOk->Top());
  EXPECT_EQ(form.btnSpd->Height(), form.btnOk->Height());
  form.btnSpd->Click();
  // The menu pops up at OK's bottom-left corner in screen coordinates.
  EXPECT_EQ(form.pmOKExit->PopupPoint(), form.btnOk->ClientToScreen(TPoint{0, form.btnOk->Height()}));
  EXPECT_EQ(form.miOKExit->Caption(), "处理后直接退出作业(&C)");
  EXPECT_EQ(form.miOKNoExit->Caption(), "处理后并不退出作业(&B)");
}

// A form with conditions of every kind on two pages besides the system page.
class SchemeControlsForm : public TestJobForm {
 public:
  explicit SchemeControlsForm(TComponent* owner) : TestJobForm(owner) {
    // A third page placed at index 1 ranks after the first option page. Its combo box therefore
    // comes last in the expected list.
    auto* page = new TTabSheet(this);
    page->SetName("tsOption3");
    page->SetPageControl(pgOption);
    page->SetPageIndex(1);
    // Of these, a scheme keeps only the named check box, radio button, select panel and combo box.
    // The memo, the panel itself, the unnamed edit and both edits on the system and periodic pages
    // are left out, as the expected list shows.
    Add<TComboBox>("cboKind", page);
    Add<TMemo>("mmNote", tsOption1);
    auto* panel = Add<TPanel>("pnlInner", tsOption1);
    Add<TCheckBox>("chkOnly", panel);
    Add<TEdit>("", panel);
    Add<TRadioButton>("rdoA", panel);
    Add<TSelectPanel>("spItems", tsOption1);
    Add<TEdit>("edOnSystemPage", tsOption2);
    Add<TEdit>("edOnPeriodPage", tsPeriodOption);
  }
  template <class T>
  T* Add(const char* name, TWinControl* parent) {
    T* control = new T(this);
    control->SetName(name);
    control->SetParent(parent);
    return control;
  }
};

using SchemeControlsTest = ConditionFormFixture<SchemeControlsForm>;

// A report that begins the list itself keeps its entry apart from the collected ones.
class PresetSchemeControlsForm : public TestJobForm {
 public:
  // Set in the constructor, before initialisation collects the scheme controls. The collected
  // entries are appended after a separator: edCond.style;edCond.text;.
  explicit PresetSchemeControlsForm(TComponent* owner) : TestJobForm(owner) { PropertyList = "edCond.style"; }
};

using PresetSchemeControlsTest = ConditionFormFixture<PresetSchemeControlsForm>;

TEST_F(PresetSchemeControlsTest, APresetListKeepsItsEntriesApart) {
  EXPECT_EQ(Ready().PropertyList, "edCond.style;edCond.text;");
}

TEST_F(SchemeControlsTest, SchemesKeepTheConditionPagesControlsInPageAndTabOrder) {
  SchemeControlsForm& form = Ready();
  EXPECT_EQ(form.PropertyList, "edCond.text;chkOnly.checked;rdoA.checked;spItems.style;cboKind.itemindex;");
  EXPECT_TRUE(form.pnlCondition->Visible());
}

// A job form whose conditions are all on the system and periodic pages.
class BareJobForm : public TfrmBaseOpt {
 public:
  // The only added control is on the system page, so no scheme control is collected and the scheme
  // panel is hidden.
  explicit BareJobForm(TComponent* owner) : TfrmBaseOpt(owner) {
    SetName("frmPQLR52");
    auto* edit = new TEdit(this);
    edit->SetName("edOnSystemPage");
    edit->SetParent(tsOption2);
  }
  ~BareJobForm() override {
    if (gone) *gone = true;
  }
  bool* gone = nullptr;
};

using BareJobFormTest = ConditionFormFixture<BareJobForm>;

TEST_F(BareJobFormTest, AFormWithoutSchemeControlsHidesItsSchemePanel) {
  BareJobForm& form = Ready();
  EXPECT_EQ(form.PropertyList, "");
  EXPECT_FALSE(form.pnlCondition->Visible());
}

// Saving a scheme: the save-scheme dialog is answered with a name (or
// cancelled), message boxes with their first button.
class SaveSchemeTest : public JobOptionsTest {
 protected:
  SaveSchemeTest() {
    // Answers each modal form at once. Message boxes get OK. The save-scheme dialog is counted,
    // then cancelled when no name is set, or given the name and confirmed with its own OK button.
    Application().SetPresenter(std::make_unique<HeadlessPresenter>([this](TCustomForm& shown) {
      if (!shown.InheritsFrom("TfrmGeneCondition")) {
        shown.SetModalResult(mrOk);
        return;
      }
      ++dialogsOpened;
      if (schemeName.empty()) {
        shown.SetModalResult(mrCancel);
        return;
      }
      ObjectAs<TCustomEdit>(shown.FindComponent("edConName"))->SetText(schemeName);
      input::Click(*ObjectAs<TControl>(shown.FindComponent("btnOk")));
    }));
  }
  // Each saved scheme as the service double stored it: index 0 holds the name, index 3 the control
  // list.
  const std::vector<std::vector<Variant>>& Schemes() { return jobService.Service().Schemes; }

  std::string schemeName = "月报";
  int dialogsOpened = 0;
};

TEST_F(SaveSchemeTest, TheDialogsNameSavesTheConditionsAndListsThem) {
  TestJobForm& form = Open();
  form.btnInsert->Click();
  EXPECT_EQ(dialogsOpened, 1);
  ASSERT_EQ(Schemes().size(), 1u);
  EXPECT_EQ(Schemes()[0][0], Variant("月报"));
  EXPECT_EQ(Schemes()[0][3], Variant("edCond.text;"));
  EXPECT_EQ(form.lstCondition->Items().Count(), 1);
}

TEST_F(SaveSchemeTest, ACancelledDialogSavesNothing) {
  schemeName.clear();
  TestJobForm& form = Open();
  form.btnInsert->Click();
  EXPECT_EQ(dialogsOpened, 1);
  EXPECT_TRUE(Schemes().empty());
}

TEST_F(SaveSchemeTest, AFailedCheckOfTheConditionsOpensNoDialog) {
  TestJobForm& form = Open();
  // The failed condition check raises EAbort before the save-scheme dialog opens.
  form.CheckFailed = true;
  EXPECT_THROW(form.btnInsert->Click(), EAbort);
  EXPECT_EQ(dialogsOpened, 0);
}

// A close request posted before the scheme is saved waits for the dialog
// and the save: the form goes only when the message loop runs afterwards.
TEST_F(SaveSchemeTest, APendingCloseRequestWaitsForTheDialogAndTheSave) {
  TestJobForm& form = Open();
  // As with OK, the posted close waits until the dialog and the save are done, and deletion
  // happens only at the next message loop turn.
  form.Release();
  form.btnInsert->Click();
  EXPECT_FALSE(gone);
  EXPECT_EQ(Schemes().size(), 1u);
  Application().ProcessMessages();
  EXPECT_TRUE(gone);
}

TEST_F(JobOptionsTest, TheComputerNameIsShortOrUnknown) {
  // A static call, so no form is needed. The name is non-empty and at most 15 characters long.
  const std::string name = TfrmBaseOpt::LocalComputerName();
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 15u);
}

TEST_F(JobOptionsTest, APickedDateIsWrittenInTheUsersDateType) {
  TestJobForm& form = Open();
  // The lookup answers a compact key, which is written back in the user's format. With an empty
  // answer the typed 2024/3/5 stays, padded to 2024/03/05.
  host->LookupWindow->DayAnswer = "20240229";
  form.LookupField(VK_F2, form.edDate);
  EXPECT_EQ(form.edDate->Text(), "2024/02/29");
  host->LookupWindow->DayAnswer = "";
  form.edDate->SetText("2024/3/5");
  form.LookupField(VK_F2, form.edDate);
  EXPECT_EQ(form.edDate->Text(), "2024/03/05");
}

// A report form with a date condition of each kind: a single date with its
// caption entry, and a date range whose caption the report forgot to list.
class DatedJobForm : public TestJobForm {
 public:
  explicit DatedJobForm(TComponent* owner) : TestJobForm(owner) {
    edDay = new TMaskEdit(this);
    edDay->SetName("edDay");
    edDay->SetParent(tsOption1);
    spDates = new TSelectPanel(this);
    spDates->SetName("spDates");
    spDates->SetParent(tsOption1);
    // The two own options are the single date and edCond. The range has no caption or value entry.
    ownOptions = 2;
  }
  void DefineProgram() override {
    TestJobForm::DefineProgram();
    // Whether the range counts as a date field is read during initialisation. A test sets
    // listRange before opening and resets it afterwards.
    SetDateFields(listRange ? "edDay,spDates" : "edDay");
  }
  bool FillOptionCaptions(Variant& captions, int start) override {
    if (!TestJobForm::FillOptionCaptions(captions, start)) return false;
    // The single date's caption takes the slot just before edCond's.
    captions[start - 1] = Variant::ArrayOf({"日期", "edDay"});
    return true;
  }
  bool FillOptionValues(Variant& values, int start) override {
    if (!TestJobForm::FillOptionValues(values, start)) return false;
    values[start - 1] = DisplayDateToKey(edDay->Text());
    return true;
  }

  // Static, so it is shared by every instance and keeps its value across tests until reset.
  static inline bool listRange = false;
  TMaskEdit* edDay = nullptr;
  TSelectPanel* spDates = nullptr;
};

class PeriodicShiftTest : public ConditionFormFixture<DatedJobForm> {
 protected:
  DatedJobForm& OpenPeriodic() {
    // The rights are set before Ready so the rights call answers them. Clicking the periodic
    // button turns on periodic generation after the conditions are filled.
    jobService.Service().Rights = Variant::ArrayOf({"", "Y,N,N,YYYYYYYY,,", "", "", "", Variant::ArrayOf({0})});
    DatedJobForm& form = Ready();
    form.Show();
    form.edCond->SetText("A01");
    form.edDay->SetText("2024/03/15");
    input::Click(*form.btnPeriod);
    return form;
  }
  ScopedClock clock{EncodeDate(2024, 1, 10) + EncodeTime(9, 30, 15, 0)};
};

// An hourly job has no first run: its date conditions follow the day it is
// handed in rather than becoming empty.
TEST_F(PeriodicShiftTest, AnHourlyJobsDatesFollowTheDayItIsHandedIn) {
  DatedJobForm& form = OpenPeriodic();
  input::Click(*form.rbEveryHour);
  // A repeat every 1.5 hours; only edDay is listed as a date, so there is one condition to shift.
  form.edEveryHour->SetText("1.5");
  ASSERT_EQ(form.cbocondition->Items().Count(), 1);
  input::Click(*form.edChangeDate);
  ASSERT_TRUE(input::Focus(*form.seDay2));
  // Shifting by one day from the fixed clock day 2024-01-10 gives 20240111, replacing the typed
  // 2024/03/15. With no first run, the run time is the clock's now.
  form.seDay2->SetText("1");
  ASSERT_TRUE(form.BuildRequest());
  EXPECT_EQ(form.FirstRun, "");
  EXPECT_EQ(form.JobRequest[0][11], Variant::FromDate(Clock::Now()));
  EXPECT_EQ(form.JobRequest[2][1], Variant("20240111"));
  // The repeat settings carry the interval 1.5 as typed.
  EXPECT_EQ(form.JobRequest[3][2], Variant::ArrayOf({3, 1.5}));
}

// A date condition the request cannot place (no caption entry names it)
// would be sent without the job's conditions: the job is refused instead.
TEST_F(PeriodicShiftTest, AJobWhoseDatesCannotBeShiftedIsNotSent) {
  // Listing the range as a date field gives a second shiftable condition with no caption entry to
  // place it, so OK refuses the job and the form stays open.
  DatedJobForm::listRange = true;
  DatedJobForm& form = OpenPeriodic();
  DatedJobForm::listRange = false;
  ASSERT_EQ(form.cbocondition->Items().Count(), 2);
  dialogs.shown.clear();
  input::Click(*form.btnOk);
  EXPECT_EQ(Messages(), std::vector<std::string>{"变动字段的日期无法推算，作业未送出。"});
  EXPECT_TRUE(jobService.Service().Requests.empty());
  EXPECT_FALSE(form.Closing());
}

// Counts the exit corrections have not seen yet give no first run: the job is
// not sent, and the user is told why rather than about the time of day.
TEST_F(PeriodicShiftTest, ASettingThatGivesNoFirstRunStopsTheJob) {
  DatedJobForm& form = OpenPeriodic();
  // An unreadable day count gives no first run date. The job is refused with that reason, and
  // nothing is sent.
  form.meDay->SetText("abc");
  dialogs.shown.clear();
  input::Click(*form.btnOk);
  EXPECT_EQ(Messages(), std::vector<std::string>{"周期性设置推算不出第一次运行的日期，请检查开始日期与循环模式。"});
  EXPECT_TRUE(jobService.Service().Requests.empty());
  EXPECT_FALSE(form.Closing());
}

}  // namespace
}  // namespace qv
