/*
 * Base options form of report programs. The constructor builds the generation-time group, the
 * notification controls, the periodic toggle with a split OK button, the periodic page and the
 * dynamic fields, then wires their handlers. On OK, FillEnvironment and FillGenerationTime fill
 * the run environment, and BuildRequest adds periodic settings and shifted date conditions.
 * btnOkClick converts the request and Submit hands it to the job service. Required fields are
 * merged between option handlers and the report through AdjustingRequired. PropertyList collects
 * the control properties that condition schemes keep.
 */
#include "forms/options/BaseOpt.h"

#include "controls/BtChkBox.h"
#include "controls/ExtPage.h"
#include "controls/F2Button.h"
#include "controls/SelectPnl.h"
#include "forms/base/MakeComponent.h"
#include "forms/options/DateShiftList.h"
#include "forms/options/GeneConditionCF.h"
#include "forms/options/Schedule.h"
#include "platform/automation/Automation.h"
#include "platform/automation/SocketConnection.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormat.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/NumberText.h"
#include "platform/core/Strings.h"
#include "platform/system/CodePages.h"
#include "platform/system/SystemInfo.h"
#include "platform/ui/controls/BitBtn.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/GroupBox.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/MaskEdit.h"
#include "platform/ui/controls/Memo.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/RadioButton.h"
#include "platform/ui/controls/SpeedButton.h"
#include "platform/ui/controls/SpinEdit.h"
#include "platform/ui/controls/ToolBar.h"
#include "services/LibStrs.h"

namespace qv {

const TClass& TfrmBaseOpt::StaticClass() {
  using F = TfrmBaseOpt;
  // Built once, as a function-local static, with TfrmBaseGene's descriptor as parent; each handler
  // is registered by name through ClassBuilder.
  static const TClass cls = ClassBuilder<F>("TfrmBaseOpt", &TfrmBaseGene::StaticClass())
                                .Method<&F::FormCreate>("FormCreate")
                                .Method<&F::FormShow>("FormShow")
                                .Method<&F::FormDestroy>("FormDestroy")
                                .Method<&F::rdoQueueClick>("rdoQueueClick")
                                .Method<&F::rdoExceptTimeClick>("rdoExceptTimeClick")
                                .Method<&F::edDateEnter>("edDateEnter")
                                .Method<&F::edDateExit>("edDateExit")
                                .Method<&F::btnOkClick>("btnOkClick")
                                .Method<&F::btnCancelClick>("btnCancelClick")
                                .Method<&F::btnSpdClick>("btnSpdClick")
                                .Method<&F::miOKExitClick>("miOKExitClick")
                                .Method<&F::miOKNoExitClick>("miOKNoExitClick")
                                .Method<&F::chkNotifyClick>("chkNotifyClick")
                                .Method<&F::btnNotifyClick>("btnNotifyClick")
                                .Method<&F::btnInsertClick>("btnInsertClick")
                                .Method<&F::btnPeriodClick>("btnPeriodClick")
                                .Method<&F::tsPeriodOptionShow>("tsPeriodOptionShow")
                                .Method<&F::pgOptionChange>("pgOptionChange")
                                .Method<&F::rdoEverydayClick>("rdoEverydayClick")
                                .Method<&F::rdoEveryWeekClick>("rdoEveryWeekClick")
                                .Method<&F::rdoEveryMonthClick>("rdoEveryMonthClick")
                                .Method<&F::rbEveryHourClick>("rbEveryHourClick")
                                .Method<&F::rdomonth_1Click>("rdomonth_1Click")
                                .Method<&F::rdomonth_2Click>("rdomonth_2Click")
                                .Method<&F::rbCycleRang_1Click>("rbCycleRang_1Click")
                                .Method<&F::rbCycleRang_2Click>("rbCycleRang_2Click")
                                .Method<&F::rbCycleRang_3Click>("rbCycleRang_3Click")
                                .Method<&F::meCycleRang_2Change>("meCycleRang_2Change")
                                .Method<&F::meEndDateChange>("meEndDateChange")
                                .Method<&F::meEndDateExit>("meEndDateExit")
                                .Method<&F::meDayExit>("meDayExit")
                                .Method<&F::meMonth_DExit>("meMonth_DExit")
                                .Method<&F::sePeriodHourExit>("sePeriodHourExit")
                                .Method<&F::edEveryHourExit>("edEveryHourExit")
                                .Method<&F::edEveryHourKeyPress>("edEveryHourKeyPress")
                                .Method<&F::cboconditionChange>("cboconditionChange")
                                .Method<&F::spChangeDate_BClick>("spChangeDate_BClick")
                                .Method<&F::spChangeDate_EClick>("spChangeDate_EClick")
                                .Method<&F::edChangeDateClick>("edChangeDateClick")
                                .Method<&F::cboDay_B2Change>("cboDay_B2Change")
                                .Method<&F::cboDay_E2Change>("cboDay_E2Change")
                                .Method<&F::cboDay2Change>("cboDay2Change")
                                .Method<&F::seDay_B1Change>("seDay_B1Change")
                                .Method<&F::seDay1Change>("seDay1Change")
                                .Method<&F::seDay_B1Enter>("seDay_B1Enter")
                                .Method<&F::seDay1Enter>("seDay1Enter")
                                .Method<&F::seDay_B1Exit>("seDay_B1Exit");
  return cls;
}

TfrmBaseOpt::TfrmBaseOpt(TComponent* owner) : TfrmBaseGene(owner) {
  // The order matters: InstallOptionHandlers assigns events on components that
  // CreateGenerationTime and CreateBottomButtons must already have made, such as btnOK02, miOKExit
  // and rdoExceptTime.
  LoadingScope loading(*this);
  SetName("frmBaseOpt");
  CreateGenerationTime();
  CreateBottomButtons();
  CreatePeriodicPage();
  CreateDynamicFields();
  InstallOptionHandlers();
  InstallPeriodicHandlers();
  InstallDynamicFieldHandlers();
}

// FormDestroy nulls DateShiftEntries after deleting it, so this delete is then a no-op on nullptr.
TfrmBaseOpt::~TfrmBaseOpt() { delete DateShiftEntries; }

// ---- components ----

namespace {

TRadioButton* MakeRadio(TComponent* owner, const char* name, TWinControl* parent, const std::string& caption,
                        const std::string& hint) {
  auto* radio = Make<TRadioButton>(owner, name, parent);
  radio->SetCaption(caption);
  radio->SetHint(hint);
  return radio;
}

}  // namespace

// The generation-time group and the notification on the system page.
void TfrmBaseOpt::CreateGenerationTime() {
  // The group sits on tsOption2, the page that CollectSchemeControls and CompletedRequiredFields
  // treat as an option page.
  grpGenTime = Make<TGroupBox>(this, "grpGenTime", tsOption2);
  grpGenTime->SetCaption("生成时间");
  rdoRealTime = MakeRadio(this, "rdoRealTime", grpGenTime, "实时生成信息", "信息需要立即生成");
  rdoQueue = MakeRadio(this, "rdoQueue", grpGenTime, "放入工作队列", "排入工作队列等候运行");
  rdoExceptTime = MakeRadio(this, "rdoExceptTime", grpGenTime, "在下列时间生成信息", "按设置时间生成报表");
  // Queue is the default mode; the time panel stays disabled until rdoExceptTimeClick enables it.
  rdoQueue->SetChecked(true);
  pnlTime = Make<TPanel>(this, "pnlTime", grpGenTime);
  pnlTime->SetBevelOuter(bvNone);
  pnlTime->SetEnabled(false);
  edDate = Make<TMaskEdit>(this, "edDate", pnlTime);
  edDate->SetHint("[F2]日期快手");
  btnDate = Make<TF2Button>(this, "btnDate", pnlTime);
  btnDate->SetHint("日期快手");
  btnDate->SetGlyphIndex(9);
  btnDate->SetF2Control(edDate);
  // Hours run 0 to 23, and minutes and seconds 0 to 59, with at most two characters each; all
  // start at 0.
  edHour = MakeSpin(this, "edHour", pnlTime, 0, 23, 2, 0);
  edHour->SetHint("时间: 时");
  edMin = MakeSpin(this, "edMin", pnlTime, 0, 59, 2, 0);
  edMin->SetHint("时间: 分");
  edSec = MakeSpin(this, "edSec", pnlTime, 0, 59, 2, 0);
  edSec->SetHint("时间: 秒");
  lblHour = MakeLabel(this, "lblHour", pnlTime, "时", 36, 32);
  lblMin = MakeLabel(this, "lblMin", pnlTime, "分", 100, 32);
  lblSec = MakeLabel(this, "lblSec", pnlTime, "秒", 165, 32);

  chkNotify = Make<TBitCheckBox>(this, "chkNotify", tsOption2);
  chkNotify->SetCaption("完成后通知");
  btnNotify = Make<TF2Button>(this, "btnNotify", tsOption2);
  btnNotify->SetHint("选择需要通知的用户");
  // Enabled only while chkNotify is checked (see chkNotifyClick).
  btnNotify->SetEnabled(false);
}

// The periodic toggle and the split OK button on the bottom panel.
void TfrmBaseOpt::CreateBottomButtons() {
  btnPeriod = Make<TSpeedButton>(this, "btnPeriod", Panel1);
  btnPeriod->SetCaption("周期性");
  btnPeriod->SetHint("周期性工作设置");
  // Group index 1 with AllowAllUp makes the button a toggle that can be released; its Down state
  // selects periodic mode throughout the form.
  btnPeriod->SetGroupIndex(1);
  btnPeriod->SetAllowAllUp(true);
  btnPeriod->SetBounds(8, 9, 75, 25);
  btnSpd = Make<TSpeedButton>(this, "btnSpd", Panel1);
  btnSpd->SetVisible(false);  // shown beside OK when the form shows
  // Both buttons stay hidden; btnOK02 supplies the glyph that btnOk takes, and it also runs
  // btnOkClick.
  btnOK01 = Make<TBitBtn>(this, "btnOK01", Panel1);
  btnOK02 = Make<TBitBtn>(this, "btnOK02", Panel1);
  for (TBitBtn* carrier : {btnOK01, btnOK02}) {
    carrier->SetCaption("确定");
    carrier->SetVisible(false);
  }
  // The popup has no parent and is owned by the form; btnSpdClick opens it below btnOk.
  pmOKExit = Make<TPopupMenu>(this, "pmOKExit", nullptr);
  for (auto [item, name, caption] : {std::tuple{&miOKExit, "miOKExit", "处理后直接退出作业(&C)"},
                                     std::tuple{&miOKNoExit, "miOKNoExit", "处理后并不退出作业(&B)"}}) {
    *item = new TMenuItem(this);
    (*item)->SetName(name);
    (*item)->SetCaption(caption);
    pmOKExit->Items().Add(*item);
  }
}

void TfrmBaseOpt::InstallOptionHandlers() {
  rdoQueue->OnClick = MethodOf<&TfrmBaseOpt::rdoQueueClick>(this);
  // Real time shares the queue handler because both modes disable the time panel and drop edDate
  // from the required fields.
  rdoRealTime->OnClick = MethodOf<&TfrmBaseOpt::rdoQueueClick>(this);
  rdoExceptTime->OnClick = MethodOf<&TfrmBaseOpt::rdoExceptTimeClick>(this);
  edDate->OnEnter = MethodOf<&TfrmBaseOpt::edDateEnter>(this);
  edDate->OnExit = MethodOf<&TfrmBaseOpt::edDateExit>(this);
  btnOk->OnClick = MethodOf<&TfrmBaseOpt::btnOkClick>(this);
  btnOK02->OnClick = MethodOf<&TfrmBaseOpt::btnOkClick>(this);
  btnCancel->OnClick = MethodOf<&TfrmBaseOpt::btnCancelClick>(this);
  btnSpd->OnClick = MethodOf<&TfrmBaseOpt::btnSpdClick>(this);
  miOKExit->OnClick = MethodOf<&TfrmBaseOpt::miOKExitClick>(this);
  miOKNoExit->OnClick = MethodOf<&TfrmBaseOpt::miOKNoExitClick>(this);
  chkNotify->OnClick = MethodOf<&TfrmBaseOpt::chkNotifyClick>(this);
  btnNotify->OnClick = MethodOf<&TfrmBaseOpt::btnNotifyClick>(this);
  btnInsert->OnClick = MethodOf<&TfrmBaseOpt::btnInsertClick>(this);
  OnDestroy = MethodOf<&TfrmBaseOpt::FormDestroy>(this);
  pgOption->OnChange = MethodOf<&TfrmBaseOpt::pgOptionChange>(this);
}

// ---- creation, showing, destruction ----

void TfrmBaseOpt::FormCreate(TObject* sender) {
  TfrmBaseGene::FormCreate(sender);
  // The base creation runs first; CloseAfterOk starts true, so a plain OK closes the form after a
  // successful submission.
  btnOk->SetGlyph(btnOK02->Glyph());
  edDate->SetText("");
  CloseAfterOk = true;
}

void TfrmBaseOpt::FormShow(TObject* sender) {
  TfrmBaseGene::FormShow(sender);
  // Placed at show time from btnOk's current bounds: flush against its right edge, 13 pixels wide
  // and as tall as it.
  btnSpd->SetBounds(btnOk->Left() + btnOk->Width(), btnOk->Top(), 13, btnOk->Height());
  btnSpd->SetVisible(true);
}

void TfrmBaseOpt::FormDestroy(TObject* sender) {
  TfrmBaseGene::FormDestroy(sender);
  // DateShifts.Entries is cleared before the list it points to is freed. The pointer is then
  // nulled so that the destructor's delete does nothing.
  DateShifts.Entries = nullptr;
  delete DateShiftEntries;
  DateShiftEntries = nullptr;
}

// ---- the program ----

void TfrmBaseOpt::DefineProgram() {
  TfrmBaseGene::DefineProgram();
  SetDateFields("edDate,meStartDate,meEndDate");
  EnvCount = 12;
  Flags = 4;
}

void TfrmBaseOpt::PrepareConnection(TSocketConnection* connection) {
  TfrmBaseGene::PrepareConnection(connection);
  connection->SetServerName("ReportCounterS.dmReportCounter");
}

bool TfrmBaseOpt::Initialize(const Variant& params) {
  const bool initialized = TfrmBaseGene::Initialize(params);
  // The setup runs only when the base succeeded and the form is not closing. The periodic tab
  // follows btnPeriod, and PeriodPageFresh is raised.
  if (initialized && !Closing()) {
    edDate->SetText("");
    LoadPermissions();
    if (!IsLibraryModule()) Show();
    tsPeriodOption->SetTabVisible(btnPeriod->Down());
    PeriodPageFresh = true;
  }
  // The recipients are cleared whatever the outcome, so a new run starts without earlier
  // recipients.
  NotifyRecipients.clear();
  return initialized;
}

// The user's rights for this program, from the job service.
void TfrmBaseOpt::LoadPermissions() {
  // The query is [database, user, program, ""] sent to the service's GetPower. On success it
  // returns straight away; on failure it falls through to the empty-rights defaults.
  try {
    const Variant query = Variant::ArrayOf({Variant(DbName), Variant(UserID), Variant(ProgramID), Variant("")});
    LoadRights(DispatchOf(AppServer, "GetPower")->Call("GetPower", {query}));
    return;
  } catch (const Exception& e) {
    RecordText(e.Message());
  }
  // Without a rights record the user holds no rights; the form still lists
  // what its schemes keep.
  RightsFields.assign(6, std::string());
  RightsLetters.clear();
  RightsLetter7 = RightsLetter8 = false;
  RightsLoaded();
}

void TfrmBaseOpt::RightsLoaded() {
  TfrmBaseGene::RightsLoaded();
  CollectSchemeControls();
  // With no scheme property collected, the condition panel has nothing to save and is hidden.
  if (Trim(PropertyList).empty()) pnlCondition->SetVisible(false);
}

namespace {

// The property a condition scheme keeps of a control; "" for none.
const char* SchemePropertyOf(TControl& control) {
  // The memo test comes before the edit test, so a memo yields no property even if it also counts
  // as an edit.
  if (ObjectAs<TSelectPanel>(&control)) return ".style";
  if (ObjectAs<TCustomMemo>(&control)) return nullptr;
  if (ObjectAs<TCustomEdit>(&control)) return ".text";
  if (ObjectAs<TCustomComboBox>(&control) || HasProperty(&control, "ItemIndex")) return ".itemindex";
  if (HasProperty(&control, "Checked")) return ".checked";
  return nullptr;
}

bool LiesOn(const TControl& control, const TWinControl* page) {
  // True when the control is the page itself or any ancestor of it is.
  for (const TControl* c = &control; c; c = c->Parent())
    if (c == page) return true;
  return false;
}

}  // namespace

// The condition pages' controls, in page and tab order (the tab order list
// holds nested controls too), except those of the system and periodic pages.
void TfrmBaseOpt::CollectSchemeControls() {
  for (int i = 0; i < pgOption->PageCount(); ++i) {
    TTabSheet* page = pgOption->Pages(i);
    if (page == tsOption2 || page == tsPeriodOption) continue;
    for (TWinControl* control : page->TabOrderList()) {
      const char* property = SchemePropertyOf(*control);
      // Controls without a scheme property, or without a name, cannot be saved in a scheme.
      if (!property || control->Name().empty()) continue;
      // A list a descendant began keeps its entries apart.
      if (!PropertyList.empty() && PropertyList.back() != ';') PropertyList += ";";
      // An edit named edCust adds "edCust.text;". The list is appended to and is not reset here.
      PropertyList += control->Name() + property + ";";
    }
  }
}

// ---- layout ----

void TfrmBaseOpt::LayoutSystemPage() {
  TfrmBaseGene::LayoutSystemPage();
  // The form only grows, to at least 340 by 275.
  if (Width() < 340) SetWidth(340);
  if (Height() < 275) SetHeight(275);
  edPrintDate->SetTabOrder(0);
  grpGenTime->SetBounds(8, 41, 220, 115);
  grpGenTime->SetTabOrder(1);
  const struct {
    TWinControl* control;
    int left, top;
  } radios[] = {{rdoRealTime, 5, 12}, {rdoQueue, 5, 28}, {rdoExceptTime, 5, 43}};
  for (int i = 0; i < 3; ++i) {
    radios[i].control->SetBounds(radios[i].left, radios[i].top, radios[i].control->Width(),
                                 radios[i].control->Height());
    radios[i].control->SetTabOrder(i);
  }
  pnlTime->SetBounds(15, 60, 200, 50);
  pnlTime->SetTabOrder(3);
  edDate->SetBounds(1, 1, edDate->Width(), edDate->Height());
  edDate->SetTabOrder(0);
  btnDate->SetAutoAlign(false);
  btnDate->SetAutoAlign(true);
  const int spinLefts[] = {1, 64, 130};
  TSpinEdit* spins[] = {edHour, edMin, edSec};
  for (int i = 0; i < 3; ++i) {
    spins[i]->SetBounds(spinLefts[i], 27, spins[i]->Width(), spins[i]->Height());
    spins[i]->SetTabOrder(i + 1);
  }
  chkNotify->SetBounds(10, 162, chkNotify->Width(), chkNotify->Height());
  chkNotify->SetTabOrder(2);
  // With interface code page 437 the notify button sits at 160, otherwise at 108.
  btnNotify->SetBounds(InterfaceCodePage() == "437" ? 160 : 108, 156, btnNotify->Width(), btnNotify->Height());
}

// ---- generation mode ----

void TfrmBaseOpt::rdoQueueClick(TObject*) {
  pnlTime->SetEnabled(false);
  // An empty TimeFields drops edDate from the list that AdjustRequiredFields rebuilds.
  TimeFields.clear();
  AdjustRequiredFields(false);
}

void TfrmBaseOpt::rdoExceptTimeClick(TObject*) {
  pnlTime->SetEnabled(true);
  // A timed job must have its date, so edDate joins the required fields.
  TimeFields = "edDate";
  AdjustRequiredFields(false);
}

void TfrmBaseOpt::edDateEnter(TObject*) {}
void TfrmBaseOpt::edDateExit(TObject*) {}

// ---- required fields ----

namespace {

// Skips empty parts: {"a", "", "b"} gives "a,b".
std::string JoinNonEmpty(std::initializer_list<const std::string*> parts) {
  std::string list;
  for (const std::string* part : parts) {
    if (part->empty()) continue;
    if (!list.empty()) list += ",";
    list += *part;
  }
  return list;
}

}  // namespace

void TfrmBaseOpt::AdjustRequiredFields(bool withReport) {
  // With withReport the report's own required fields lead. Option handlers pass false, so only the
  // cycle, range and time fields form the list.
  const std::string list = withReport ? JoinNonEmpty({&ReportRequiredFields, &CycleFields, &RangeFields, &TimeFields})
                                      : JoinNonEmpty({&CycleFields, &RangeFields, &TimeFields});
  // The flag tells CompletedRequiredFields that an option handler is calling. It is cleared on
  // both paths, including before a rethrow, so a failed call cannot leave it set.
  AdjustingRequired = true;
  try {
    SetRequiredFields(list);
  } catch (...) {
    AdjustingRequired = false;
    throw;
  }
  AdjustingRequired = false;
}

void TfrmBaseOpt::SetRequiredFields(const std::string& names) {
  // The completion begins with a comma for each entry it holds, so it joins directly onto names.
  TfrmBaseGene::SetRequiredFields(names + CompletedRequiredFields(names));
}

// The entries of the current list that the passed one must keep: the
// report's own fields when an option handler passes the option fields, the
// option fields when the report passes its own.
std::string TfrmBaseOpt::CompletedRequiredFields(const std::string&) {
  std::string completion;
  // Entries are "name;caption". A name already in the completion after a comma is skipped. Names
  // that are not windowed components of the form are dropped.
  for (const std::string& entry : ListEntries(RequiredFields)) {
    const std::string name(Trim(GetField(entry, ";", 1)));
    const std::string caption(Trim(GetField(entry, ";", 2)));
    const std::size_t at = completion.find(name);
    if (at != std::string::npos && at > 0 && completion[at - 1] == ',') continue;
    auto* control = ObjectAs<TWinControl>(FindComponent(name));
    if (!control) continue;
    const bool onOptionPages = LiesOn(*control, tsOption2) || LiesOn(*control, tsPeriodOption);
    // While adjusting, controls off the option pages keep their captions: "edCust;Customer" adds
    // ",edCust;Customer". Otherwise only option-page controls are kept, by name alone.
    if (AdjustingRequired && !onOptionPages)
      completion += "," + name + (caption.empty() ? "" : ";" + caption);
    else if (!AdjustingRequired && onOptionPages)
      completion += "," + name;
  }
  return completion;
}

// ---- the environment ----

bool TfrmBaseOpt::FillEnvironment(Variant& env, int count) {
  if (!TfrmBaseGene::FillEnvironment(env, count)) return false;
  // FormatSettings' short date format is set to YYYY/MM/DD here and left that way.
  FormatSettings().ShortDateFormat = "YYYY/MM/DD";
  if (btnPeriod->Down()) env[9] = AsciiLower(ReportKind);
  // Entry 11 starts as now; FillGenerationTime replaces it for timed and non-hourly periodic runs.
  env[11] = Variant::FromDate(Clock::Now());
  if (!FillGenerationTime(env)) return false;
  // Recipients are sent only while the box is checked, even if they are kept after unchecking.
  env[12] = chkNotify->Checked() ? NotifyRecipients : std::string();
  return true;
}

namespace {

int TimePart(const TSpinEdit& spin) {
  std::int64_t value = 0;
  // Raises EConvertError for text that is not a whole number; the range is not checked here.
  if (!TryStrToInt64(Trim(spin.Text()), value)) throw EConvertError("'" + spin.Text() + "' is not a valid time");
  return static_cast<int>(value);
}

}  // namespace

// Entries 10 and 11: the generation mode and, for a timed or periodic job,
// the date and time of the (first) run.
bool TfrmBaseOpt::FillGenerationTime(Variant& env) {
  if (rdoQueue->Checked() || rdoRealTime->Checked()) {
    // Queue gives 0 and real time gives 1; a timed or periodic job gives 2 below.
    env[10] = rdoQueue->Checked() ? 0 : 1;
    return true;
  }
  env[10] = 2;
  // A periodic schedule without a first run falls back to mode 0 and stops the fill;
  // FirstRunOfSchedule has already shown why.
  if (btnPeriod->Down() && !FirstRunOfSchedule()) {
    env[10] = 0;
    return false;
  }
  try {
    TDateTime runDate = 0;
    bool hourly = false;
    if (btnPeriod->Down()) {
      hourly = ScheduleKindOf(Schedule) == skHours;
      runDate = CompactToDate(FirstRun);
      // The periodic hour and minute are copied into the time spins with seconds "00", so one
      // TimePart path serves both modes.
      edHour->SetText(sePeriodHour->Text());
      edMin->SetText(sePeriodMin->Text());
      edSec->SetText("00");
    } else {
      runDate = ParseDateByType(edDate->Text(), DateType(), DateSeparator());
    }
    const TDateTime time = EncodeTime(TimePart(*edHour), TimePart(*edMin), TimePart(*edSec), 0);
    // An hourly job leaves entry 11 at the current time set by FillEnvironment.
    if (!hourly) env[11] = Variant::FromDate(runDate + time);
  } catch (const Exception&) {
    // Any failure resets the mode to 0 and reports message 000005 with the texts of info messages
    // 000009 and 000010.
    env[10] = 0;
    std::string hourText, rangeText;
    GetMessageText("I", "000009", hourText);
    GetMessageText("I", "000010", rangeText);
    ReportMessage("E;000005;" + hourText + ";" + rangeText);
    return false;
  }
  return true;
}

// The first run of the periodic job from its settings; false, and said,
// when they give no day (a count that is not a number, no start date).
bool TfrmBaseOpt::FirstRunOfSchedule() {
  // BuildSchedule runs first, so Schedule reflects the current periodic settings.
  BuildSchedule();
  try {
    FirstRun = ComputeFirstRun(CompactDateOf(*meStartDate), Schedule);
    // An hourly schedule may have no first day and still counts as valid; any other kind needs a
    // non-empty FirstRun.
    if (!FirstRun.empty() || ScheduleKindOf(Schedule) == skHours) return true;
  } catch (const EConvertError&) {
    // Only conversion errors are turned into the message below; other exceptions propagate to the
    // caller.
    FirstRun.clear();
  }
  const std::string text =
      LocalText("TfrmBaseOpt", "sScheduleInvalid", "周期性设置推算不出第一次运行的日期，请检查开始日期与循环模式。");
  ShowMessageText(text, mtError, MsgDlgButtons(mbOK));
  return false;
}

std::string TfrmBaseOpt::CompactDateOf(const TMaskEdit& edit) {
  // The trimmed display text is turned into a compact key; CompactDateOf feeds both the schedule
  // start and the date lookups.
  return DisplayDateToKey(std::string(Trim(edit.Text())));
}

// ---- the request ----

bool TfrmBaseOpt::BuildRequest() {
  if (!TfrmBaseGene::BuildRequest()) return false;
  // Without periodic mode, the base request goes out unchanged.
  if (!btnPeriod->Down()) return true;
  if (!FirstRunOfSchedule()) return false;
  try {
    const Variant settings = PeriodicSettings();
    const Variant list = DateShiftList(JobRequest[1]);
    // The shift input is indexed from 1: [values, settings, date-shift list].
    Variant data = Variant::Array(1, 3);
    data[1] = JobRequest[2];
    data[2] = settings;
    data[3] = list;
    const Variant values = ApplyDateShifts(data, ShiftBaseDate());
    // A job whose conditions were lost on the way would run on nothing.
    if (!values.IsArray())
      throw EConvertError(LocalText("TfrmBaseOpt", "sDateShiftFailed", "变动字段的日期无法推算，作业未送出。"));
    // The rebuilt request is indexed from 0 to 4: the two leading entries are kept, then the
    // shifted values, the settings and the shift list. Any failure here shows its message and
    // sends nothing.
    Variant request = Variant::Array(0, 4);
    request[0] = JobRequest[0];
    request[1] = JobRequest[1];
    request[2] = values;
    request[3] = settings;
    request[4] = list;
    JobRequest = request;
  } catch (const Exception& e) {
    ShowMessageText(e.Message(), mtError, MsgDlgButtons(mbOK));
    return false;
  }
  return true;
}

// The day the date conditions follow: the first run; an hourly job has
// none, so its conditions follow the day it is handed in.
std::string TfrmBaseOpt::ShiftBaseDate() const {
  // After FirstRunOfSchedule succeeds, FirstRun is empty only for an hourly schedule, which then
  // follows today as yyyymmdd.
  if (!FirstRun.empty() || ScheduleKindOf(Schedule) != skHours) return FirstRun;
  return FormatDateTime("yyyymmdd", Clock::Date());
}

// ---- submission ----

void TfrmBaseOpt::btnOkClick(TObject* sender) {
  TfrmBaseGene::btnOkClick(sender);
  // The base click runs first; a request that cannot be built stops the submission.
  if (!BuildRequest()) return;
  // The request goes as Unicode text, converted from the program's own code page.
  JobRequest = CodePageToUnicode(JobRequest, CP_UTF8);
  Submit();
}

// Hands the request to the job service and reports its answer.
void TfrmBaseOpt::Submit() {
  std::string answer;
  try {
    // A failed call is treated like the service answering "ERROR", compared without case.
    answer = DispatchOf(AppServer, "Request")->Call("Request", {JobRequest}).ToString();
  } catch (const Exception&) {
    answer = "ERROR";
  }
  if (SameTextAscii(answer, "ERROR")) {
    std::string reason;
    try {
      // The service's ErrorDescript gives the reason; if that call fails too, its own exception
      // message is reported instead.
      reason = DispatchOf(AppServer, "ErrorDescript")->Call("ErrorDescript", {}).ToString();
    } catch (const Exception& e) {
      reason = e.Message();
    }
    ReportMessage("E;000013;" + reason);
    return;
  }
  // A non-interactive run gets the negated message number. Success sets ResultCode 1 and keeps the
  // answer as ResultValue.
  ReportMessage((Interactive ? "I;000004;" : "I;-000004;") + answer);
  ResultCode = 1;
  ResultValue = answer;
  if (CloseAfterOk) Close();
}

void TfrmBaseOpt::btnCancelClick(TObject* sender) {
  TfrmBaseGene::btnCancelClick(sender);
  // Cancel leaves result code 2, against 1 for a successful submission.
  ResultCode = 2;
}

// ---- the split OK button ----

void TfrmBaseOpt::btnSpdClick(TObject*) {
  // The menu drops from btnOk's bottom-left corner, converted to screen coordinates.
  const TPoint corner = btnOk->ClientToScreen(TPoint{0, btnOk->Height()});
  pmOKExit->SetPopupComponent(btnSpd);
  pmOKExit->Popup(corner.X, corner.Y);
}

void TfrmBaseOpt::miOKExitClick(TObject*) {
  // The choice sticks for later plain clicks until the other item is picked; FormCreate starts it
  // at true.
  CloseAfterOk = true;
  btnOk->SetGlyph(btnOK02->Glyph());
  btnOk->Click();
}

void TfrmBaseOpt::miOKNoExitClick(TObject*) {
  CloseAfterOk = false;
  btnOk->SetGlyph(btnOK02->Glyph());
  btnOk->Click();
}

// ---- notification ----

namespace {

std::string XmlAttributeText(const std::string& text) {
  std::string escaped;
  // Escapes the four characters that would break a double-quoted attribute: "a&b" gives "a&amp;b".
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

// The recipients text naming the current user alone.
std::string TfrmBaseOpt::DefaultRecipients() const {
  return R"(<?xml version="1.0" encoding="GB2312"?><Root><R1 ID=")" + XmlAttributeText(UserID) +
         R"(" Name="" Type="5" Msg="YNN"/></Root>)";
}

void TfrmBaseOpt::chkNotifyClick(TObject*) {
  btnNotify->SetEnabled(chkNotify->Checked());
  // The default is set only when no recipients are held, so earlier choices survive re-checking.
  if (chkNotify->Checked() && NotifyRecipients.empty()) NotifyRecipients = DefaultRecipients();
}

// A portal setting from the counter's query service; kept when it answers nothing.
void TfrmBaseOpt::ReadPortalSetting(const char* name, std::string& value) {
  Variant data = Variant::ArrayOf(
      {Variant(std::string("SELECT MA003 FROM QVXINTMA WHERE MA001='") + name + "' "), Variant("MA003")});
  Variant answer;
  try {
    GetCounter("SimpleSQL", data, answer);
  } catch (const Exception& e) {
    RecordText(e.Message());
    return;
  }
  // An empty answer, or one that is not an array, keeps the current value.
  if (!answer.IsArray() || answer.HighBound() < answer.LowBound()) return;
  // The first cell is read from either a one- or a two-dimensional answer. A nested array gives
  // its first element, and only a non-empty scalar is stored.
  const Variant& first = answer.DimCount() == 2 ? answer.At(answer.LowBound(1), answer.LowBound(2))
                                                : answer[answer.LowBound()];
  const Variant& cell = first.IsArray() && first.HighBound() >= first.LowBound() ? first[first.LowBound()] : first;
  if (!cell.IsArray() && !IsEmptyOrNull(cell)) value = cell.ToString();
}

void TfrmBaseOpt::btnNotifyClick(TObject*) {
  // Both portal settings are refreshed into members before the message shows.
  ReadPortalSetting("StartupPortal", StartupPortalValue);
  ReadPortalSetting("Portal WS", PortalWsValue);
  // The recipients dialog comes with the notification service; until then
  // the button tells so rather than showing a list of nobody.
  const std::string text = LocalText("TfrmBaseOpt", "sNoRecipientsDialog", "通知对象的选择尚未提供，将只通知您本人。");
  ShowMessageText(text, mtInformation, MsgDlgButtons(mbOK));
}

// ---- saving a scheme ----

void TfrmBaseOpt::btnInsertClick(TObject* sender) {
  TfrmBaseGene::btnInsertClick(sender);
  const Variant answer = OpenSaveSchemeDialog(*this, DateFields, 4);
  const std::string name = answer[0].ToString();
  // An empty name means the dialog was cancelled. Otherwise the scheme is saved with answer entry
  // 2 as its flag, and the list is reloaded.
  if (name.empty()) return;
  SaveScheme(PropertyList, name, answer[2].ToBool());
  LoadSchemeList();
}

// ---- lookups ----

void TfrmBaseOpt::LookupField(Word keyCode, TControl* control) {
  TfrmBaseGene::LookupField(keyCode, control);
  auto* edit = ObjectAs<TMaskEdit>(control);
  // Only the three date edits get the date picker; other controls get the base lookup alone.
  if (!edit || (edit != edDate && edit != meStartDate && edit != meEndDate)) return;
  std::string picked;
  PickDate(edit->Text(), picked);
  if (!picked.empty()) edit->SetText(picked);
  // The date as the user's date type writes it, whatever form the text had.
  const std::string key = CompactDateOf(*edit);
  // An unreadable key leaves the text as the user or picker left it.
  if (!IsValidCompactDate(key)) return;
  std::string shown;
  FormatDateByType(DateType(), DateSeparator(), CompactToDate(key), shown);
  edit->SetText(shown);
}

// ---- for the report forms ----

std::string TfrmBaseOpt::LocalComputerName() {
  const std::string name = GetComputerNameText();
  // An empty computer name becomes "Unknown".
  return name.empty() ? "Unknown" : name;
}

}  // namespace qv
