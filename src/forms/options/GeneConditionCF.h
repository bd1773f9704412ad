#pragma once
// TfrmGeneCondition: the dialog in which a condition scheme is saved. The
// user names the scheme and, for each date condition of the condition form,
// may shift its date relative to the day a periodic job runs; those shifts
// go to the condition form's DynamicDates, which the scheme's value text
// applies. An existing name is replaced only after the user confirms it.

#include <string>

#include "forms/base/QVForm.h"
#include "forms/options/DateShiftEditor.h"
#include "platform/core/Variant.h"

namespace qv {

class TBitBtn;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TSpinEdit;
class TfrmBaseGene;

class TfrmGeneCondition : public TQVForm {
  QV_OBJECT(TfrmGeneCondition, TQVForm)

  // Owned by conditionForm (normally also owner), which it keeps referring to.
  TfrmGeneCondition(TComponent* owner, TfrmBaseGene& conditionForm);

  // ---- components ----
  TLabel* lblCondition = nullptr;
  TEdit* edConName = nullptr;
  TGroupBox* gbDateFields = nullptr;
  TLabel* lblDateCondition = nullptr;
  TComboBox* cbodatecondition = nullptr;
  // The begin and end rows of a range condition.
  TPanel* pnSp = nullptr;
  TLabel* lblRunDay_Sp = nullptr;
  TCheckBox* spDate_B = nullptr;
  TSpinEdit* seSetDay_B1 = nullptr;
  TComboBox* cboSetDay_B1 = nullptr;
  TComboBox* cboSetDay_B2 = nullptr;
  TSpinEdit* seSetDay_B2 = nullptr;
  TCheckBox* spDate_E = nullptr;
  TSpinEdit* seSetDay_E1 = nullptr;
  TComboBox* cboSetDay_E1 = nullptr;
  TComboBox* cboSetDay_E2 = nullptr;
  TSpinEdit* seSetDay_E2 = nullptr;
  TLabel* lblDays_Sp = nullptr;
  // The row of a single date.
  TPanel* pnEdit = nullptr;
  TLabel* lblRunDay = nullptr;
  TCheckBox* edSetDate = nullptr;
  TSpinEdit* seSetDay1 = nullptr;
  TComboBox* cboSetDay1 = nullptr;
  TComboBox* cboSetDay2 = nullptr;
  TSpinEdit* seSetDay2 = nullptr;
  TLabel* lblDays = nullptr;
  TBitBtn* btnOk = nullptr;
  TBitBtn* btnCancel = nullptr;

  // ---- state ----
  std::string DateFieldList;     // comma-separated names of the form's date fields
  int TrailingSystemFields = 4;  // names at the end of DateFieldList that the system page owns
  bool ReplaceExisting = false;  // the user agreed to replace a scheme of the same name
  // The user has entered a setting control since the condition was chosen.
  bool EditingSetting() const { return editor_.Editing; }

  // Fills the list of date conditions from DateFieldList and the condition
  // form's controls, one entry each in the form's DynamicDates, and chooses
  // the first; without conditions the date fields are disabled.
  void SetDateEnv();

  // ---- published handlers ----
  void btnOkClick(TObject* sender);
  void FormKeyPress(TObject* sender, std::string& key);
  void cbodateconditionChange(TObject* sender);
  void spDate_BClick(TObject* sender);
  void spDate_EClick(TObject* sender);
  void edSetDateClick(TObject* sender);
  void cboSetDay_B2Change(TObject* sender);
  void cboSetDay_E2Change(TObject* sender);
  void cboSetDay2Change(TObject* sender);
  void seSetDay_B1Change(TObject* sender);
  void seSetDay1Change(TObject* sender);
  void cboSetDay1Change(TObject* sender);
  void seSetDay_B1Enter(TObject* sender);
  void seSetDay1Enter(TObject* sender);
  void seSetDay_B1Exit(TObject* sender);
  void seSetDay1Exit(TObject* sender);

 private:
  void CreateComponents();
  void CreateRangeRows();
  void CreateSingleRow();
  void InstallHandlers();
  void SetUpEditor();
  // The conditions of one date field: none for a component that is neither
  // a selection panel nor an edit.
  void AddCondition(const std::string& name, const Variant& captions);
  void AddSingleCondition(TComponent& edit, const Variant& captions);
  std::string LabelCaptionOf(const TComponent& edit) const;
  // Shows the refusal and leaves the user in the name.
  void RefuseName(const std::string& section, const std::string& key, const std::string& defaultText);
  bool SchemeExists(const std::string& name);

  TfrmBaseGene& conditionForm_;
  DateShiftEditor editor_;
};

// Runs the dialog over the condition form and frees it. The answer is an
// array 0..2: after OK the scheme name as typed, the date field list and
// whether an existing scheme is to be replaced; after Cancel three empty
// texts. The condition form's DynamicDates hold the shifts chosen.
Variant OpenSaveSchemeDialog(TfrmBaseGene& owner, const std::string& dateFieldList, int trailingCount);

}  // namespace qv
