#pragma once
// TfrmBaseOpt: the job-option form between the generic condition form and
// the report forms. It adds when the job is generated (the work queue, at
// once, or at a date and time), periodic jobs with their schedule and the
// date conditions that follow each run, notification of chosen users when
// the job is done, the split OK button (process and exit, or process and
// stay), saving a scheme through the save-scheme dialog, and the submission
// of the request to the job service.
//
// The implementation is split by concern:
//   BaseOpt.cpp        creation, layout, the system page options, rights,
//                      scheme controls, required fields, environment, submission
//   BaseOptPeriod.cpp  the periodic page: schedule, cycle range, first run
//   BaseOptDates.cpp   the date conditions that follow the scheduled run

#include <memory>
#include <string>

#include "forms/base/BaseGene.h"
#include "forms/options/DateShiftEditor.h"

namespace qv {

class TBitCheckBox;
class TCheckBox;
class TGroupBox;
class TQvSpinEdit;
class TRadioButton;
class TSpeedButton;
class TSpinEdit;
class TEdit;

class TfrmBaseOpt : public TfrmBaseGene {
  QV_OBJECT(TfrmBaseOpt, TfrmBaseGene)

  explicit TfrmBaseOpt(TComponent* owner);
  ~TfrmBaseOpt() override;

  // ---- components of the system page ----
  TGroupBox* grpGenTime = nullptr;  // "生成时间"
  TRadioButton* rdoRealTime = nullptr;
  TRadioButton* rdoQueue = nullptr;
  TRadioButton* rdoExceptTime = nullptr;
  TPanel* pnlTime = nullptr;
  TMaskEdit* edDate = nullptr;
  TF2Button* btnDate = nullptr;
  TSpinEdit* edHour = nullptr;
  TSpinEdit* edMin = nullptr;
  TSpinEdit* edSec = nullptr;
  TLabel* lblHour = nullptr;
  TLabel* lblMin = nullptr;
  TLabel* lblSec = nullptr;
  TBitCheckBox* chkNotify = nullptr;
  TF2Button* btnNotify = nullptr;
  // ---- the bottom panel ----
  TSpeedButton* btnPeriod = nullptr;  // "周期性", a toggle
  TSpeedButton* btnSpd = nullptr;     // opens pmOKExit
  TPopupMenu* pmOKExit = nullptr;
  TMenuItem* miOKExit = nullptr;
  TMenuItem* miOKNoExit = nullptr;
  TBitBtn* btnOK01 = nullptr;
  TBitBtn* btnOK02 = nullptr;

  // ---- the periodic page ----
  TTabSheet* tsPeriodOption = nullptr;  // "周期性设置"
  TLabel* lblPeriod1 = nullptr;         // "运行时间"
  TSpinEdit* sePeriodHour = nullptr;
  TLabel* lblPeriod2 = nullptr;  // "时"
  TSpinEdit* sePeriodMin = nullptr;
  TLabel* lblPeriod3 = nullptr;  // "分"
  TGroupBox* gbCycleStyle = nullptr;
  TRadioButton* rdoEveryday = nullptr;
  TRadioButton* rdoEveryWeek = nullptr;
  TRadioButton* rdoEveryMonth = nullptr;
  TRadioButton* rbEveryHour = nullptr;
  TPanel* pnDay = nullptr;
  TSpinEdit* meDay = nullptr;
  TPanel* pnWeek = nullptr;
  TSpinEdit* meWeek = nullptr;
  TComboBox* cboDayofWeek = nullptr;
  TPanel* pnMonth = nullptr;
  TRadioButton* rdomonth_1 = nullptr;
  TSpinEdit* meMonth_M1 = nullptr;
  TSpinEdit* meMonth_D = nullptr;
  TRadioButton* rdomonth_2 = nullptr;
  TSpinEdit* meMonth_M2 = nullptr;
  TComboBox* cbo1Month_M2 = nullptr;
  TComboBox* cbo2Month_M2 = nullptr;
  TPanel* pnEveryHour = nullptr;
  TEdit* edEveryHour = nullptr;
  TGroupBox* gbCycleRang = nullptr;
  TLabel* lblPeriod11 = nullptr;  // "开始日期"
  TMaskEdit* meStartDate = nullptr;
  TF2Button* btnStartDate = nullptr;
  TRadioButton* rbCycleRang_1 = nullptr;
  TRadioButton* rbCycleRang_2 = nullptr;
  TSpinEdit* meCycleRang_2 = nullptr;
  TRadioButton* rbCycleRang_3 = nullptr;  // "退出日期"
  TMaskEdit* meEndDate = nullptr;
  TF2Button* btnEndDate = nullptr;
  // The date conditions that follow the run.
  TGroupBox* gbDynamicFields = nullptr;  // "变动字段"
  TComboBox* cbocondition = nullptr;
  TPanel* pnSp = nullptr;
  TCheckBox* spChangeDate_B = nullptr;
  TSpinEdit* seDay_B1 = nullptr;
  TComboBox* cboDay_B1 = nullptr;
  TComboBox* cboDay_B2 = nullptr;
  TSpinEdit* seDay_B2 = nullptr;
  TCheckBox* spChangeDate_E = nullptr;
  TSpinEdit* seDay_E1 = nullptr;
  TComboBox* cboDay_E1 = nullptr;
  TComboBox* cboDay_E2 = nullptr;
  TSpinEdit* seDay_E2 = nullptr;
  TPanel* pnEdit = nullptr;
  TCheckBox* edChangeDate = nullptr;
  TSpinEdit* seDay1 = nullptr;
  TComboBox* cboDay1 = nullptr;
  TComboBox* cboDay2 = nullptr;
  TSpinEdit* seDay2 = nullptr;

  // ---- state ----
  std::string TimeFields;   // "edDate" while the job runs at a time
  std::string CycleFields;  // required by the cycle mode
  std::string RangeFields;  // required by the cycle range
  std::string ReportRequiredFields;
  bool AdjustingRequired = false;
  std::string NotifyRecipients;  // XML; empty until chosen
  std::string StartupPortalValue, PortalWsValue;
  bool CloseAfterOk = true;
  Variant Schedule;      // [kind, setting]
  std::string FirstRun;  // compact date; "" for the hourly cycle
  bool PeriodPageFresh = true;
  TStringList* DateShiftEntries = nullptr;  // one entry per date condition that follows the run
  // The rows of gbDynamicFields over DateShiftEntries; its Editing flag says
  // the user has entered a date-shift control.
  DateShiftEditor DateShifts;
  bool& EditingShift = DateShifts.Editing;

  // ---- overridden hooks ----
  void LayoutSystemPage() override;
  bool BuildRequest() override;
  void DefineProgram() override;
  void SetRequiredFields(const std::string& names) override;
  bool Initialize(const Variant& params) override;
  bool FillEnvironment(Variant& env, int count) override;
  void RightsLoaded() override;
  void PrepareConnection(TSocketConnection* connection) override;
  void LookupField(Word key, TControl* control) override;

  // ---- added hooks, in order ----
  virtual void LoadPermissions();
  virtual void PreparePeriodicPage();
  virtual void BuildSchedule();
  virtual void StoreDateShiftEdits();
  virtual void CollectSchemeControls();

  // ---- published handlers ----
  void FormCreate(TObject* sender) override;
  void FormShow(TObject* sender) override;
  void FormDestroy(TObject* sender) override;
  virtual void rdoQueueClick(TObject* sender);
  virtual void rdoExceptTimeClick(TObject* sender);
  virtual void edDateEnter(TObject* sender);
  virtual void edDateExit(TObject* sender);
  void btnOkClick(TObject* sender) override;
  void btnCancelClick(TObject* sender) override;
  virtual void btnSpdClick(TObject* sender);
  virtual void miOKExitClick(TObject* sender);
  virtual void miOKNoExitClick(TObject* sender);
  virtual void chkNotifyClick(TObject* sender);
  virtual void btnNotifyClick(TObject* sender);
  void btnInsertClick(TObject* sender) override;
  // The periodic page.
  virtual void btnPeriodClick(TObject* sender);
  virtual void tsPeriodOptionShow(TObject* sender);
  void pgOptionChange(TObject* sender) override;
  virtual void rdoEverydayClick(TObject* sender);
  virtual void rdoEveryWeekClick(TObject* sender);
  virtual void rdoEveryMonthClick(TObject* sender);
  virtual void rbEveryHourClick(TObject* sender);
  virtual void rdomonth_1Click(TObject* sender);
  virtual void rdomonth_2Click(TObject* sender);
  virtual void rbCycleRang_1Click(TObject* sender);
  virtual void rbCycleRang_2Click(TObject* sender);
  virtual void rbCycleRang_3Click(TObject* sender);
  virtual void meCycleRang_2Change(TObject* sender);
  virtual void meEndDateChange(TObject* sender);
  virtual void meEndDateExit(TObject* sender);
  virtual void meDayExit(TObject* sender);
  virtual void meMonth_DExit(TObject* sender);
  virtual void sePeriodHourExit(TObject* sender);
  virtual void edEveryHourExit(TObject* sender);
  virtual void edEveryHourKeyPress(TObject* sender, std::string& key);
  // The date conditions that follow the run.
  virtual void cboconditionChange(TObject* sender);
  virtual void spChangeDate_BClick(TObject* sender);
  virtual void spChangeDate_EClick(TObject* sender);
  virtual void edChangeDateClick(TObject* sender);
  virtual void cboDay_B2Change(TObject* sender);
  virtual void cboDay_E2Change(TObject* sender);
  virtual void cboDay2Change(TObject* sender);
  virtual void seDay_B1Change(TObject* sender);
  virtual void seDay1Change(TObject* sender);
  virtual void seDay_B1Enter(TObject* sender);
  virtual void seDay1Enter(TObject* sender);
  virtual void seDay_B1Exit(TObject* sender);

  // ---- for the report forms ----
  // The local computer's network name (at most 15 characters), or "Unknown".
  static std::string LocalComputerName();

 protected:
  // The required-field list the option handlers pass: the report's own
  // fields (withReport), the cycle, the range and the time fields.
  void AdjustRequiredFields(bool withReport);
  // Mirrors the first run into the timed generation fields.
  void MirrorFirstRun();
  // The compact date of a date edit's text; "" when it is not a date.
  std::string CompactDateOf(const TMaskEdit& edit);
  // The day a periodic job's date conditions are shifted from.
  std::string ShiftBaseDate() const;

 private:
  // BaseOpt.cpp
  void CreateGenerationTime();
  void CreateBottomButtons();
  void InstallOptionHandlers();
  std::string CompletedRequiredFields(const std::string& names);
  bool FillGenerationTime(Variant& env);
  bool FirstRunOfSchedule();
  std::string DefaultRecipients() const;
  void ReadPortalSetting(const char* name, std::string& value);
  void Submit();

  // BaseOptPeriod.cpp
  void CreatePeriodicPage();
  void InstallPeriodicHandlers();
  void ShowCyclePanel(TPanel* panel, int left, int top);
  void RunCheckedCycleHandlers();
  Variant PeriodicSettings();

  // BaseOptDates.cpp
  void CreateDynamicFields();
  void InstallDynamicFieldHandlers();
  void BuildDateShiftEntries(const Variant& captions);
  Variant DateShiftList(const Variant& captions);

  Variant periodCaptions_;  // captions filled when the periodic page is prepared
};

}  // namespace qv
