/*
 * The dialog in which a condition scheme is saved, built in code rather than loaded from a
 * resource. The constructor creates every control under a loading scope, then points the
 * DateShiftEditor at the condition combo, both row panels and the condition form's DynamicDates,
 * and only then assigns the handlers. SetDateEnv fills the conditions from DateFieldList, and most
 * handlers just forward to the editor. OK checks the name, and OpenSaveSchemeDialog packs the
 * answer before the dialog is freed.
 */
#include "forms/options/GeneConditionCF.h"

#include <array>
#include <vector>

#include "controls/DBLabel.h"
#include "controls/SelectPnl.h"
#include "forms/base/BaseGene.h"
#include "forms/base/MakeComponent.h"
#include "platform/core/NumberText.h"
#include "platform/core/Strings.h"
#include "platform/ui/controls/BitBtn.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/GroupBox.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/SpinEdit.h"
#include "services/LibStrs.h"

namespace qv {

namespace {

// The longest scheme name, counted as double-byte text is: the scheme list
// refuses longer names on rename, and the store keeps no more.
constexpr int kMaxSchemeNameBytes = 20;
constexpr TColor kNameColor = 11534335;

// A form whose option captions cannot be gathered still offers its date
// fields, under their other captions.
Variant OptionCaptionsOf(TfrmBaseGene& form) {
  // The form's own gathering may throw; the empty Variant returned instead is no array, so
  // AddSingleCondition skips the caption lookup and falls back to the edit's caption, label or
  // name.
  try {
    return form.CollectOptionCaptions();
  } catch (...) {
    return Variant();
  }
}

// Three items: name, second text and one more value. It is used both for the dialog's answer and
// for the keys of the scheme lookup.
Variant TextArray(const std::string& a, const std::string& b, const Variant& c) {
  return Variant::ArrayOf({Variant(a), Variant(b), c});
}

}  // namespace

const TClass& TfrmGeneCondition::StaticClass() {
  // Built once, on the first call, as a function-local static. It publishes the three state fields
  // as properties and each handler as a method under its own name.
  static const TClass cls =
      ClassBuilder<TfrmGeneCondition>("TfrmGeneCondition", &TQVForm::StaticClass())
          .String("DateFieldList", &TfrmGeneCondition::DateFieldList, &TfrmGeneCondition::DateFieldList)
          .Integer("TrailingSystemFields", &TfrmGeneCondition::TrailingSystemFields,
                   &TfrmGeneCondition::TrailingSystemFields)
          .Boolean("ReplaceExisting", &TfrmGeneCondition::ReplaceExisting, &TfrmGeneCondition::ReplaceExisting)
          .Method<&TfrmGeneCondition::SetDateEnv>("SetDateEnv")
          .Method<&TfrmGeneCondition::btnOkClick>("btnOkClick")
          .Method<&TfrmGeneCondition::FormKeyPress>("FormKeyPress")
          .Method<&TfrmGeneCondition::cbodateconditionChange>("cbodateconditionChange")
          .Method<&TfrmGeneCondition::spDate_BClick>("spDate_BClick")
          .Method<&TfrmGeneCondition::spDate_EClick>("spDate_EClick")
          .Method<&TfrmGeneCondition::edSetDateClick>("edSetDateClick")
          .Method<&TfrmGeneCondition::cboSetDay_B2Change>("cboSetDay_B2Change")
          .Method<&TfrmGeneCondition::cboSetDay_E2Change>("cboSetDay_E2Change")
          .Method<&TfrmGeneCondition::cboSetDay2Change>("cboSetDay2Change")
          .Method<&TfrmGeneCondition::seSetDay_B1Change>("seSetDay_B1Change")
          .Method<&TfrmGeneCondition::seSetDay1Change>("seSetDay1Change")
          .Method<&TfrmGeneCondition::cboSetDay1Change>("cboSetDay1Change")
          .Method<&TfrmGeneCondition::seSetDay_B1Enter>("seSetDay_B1Enter")
          .Method<&TfrmGeneCondition::seSetDay1Enter>("seSetDay1Enter")
          .Method<&TfrmGeneCondition::seSetDay_B1Exit>("seSetDay_B1Exit")
          .Method<&TfrmGeneCondition::seSetDay1Exit>("seSetDay1Exit");
  return cls;
}

TfrmGeneCondition::TfrmGeneCondition(TComponent* owner, TfrmBaseGene& conditionForm)
    : TQVForm(owner), conditionForm_(conditionForm) {
  {
    // The loading scope ends before SetUpEditor and InstallHandlers run. So the editor is wired to
    // controls that already exist, and any change events raised while the rows are set up reach no
    // handler yet.
    LoadingScope loading(*this);
    SetName("frmGeneCondition");
    SetCaption("frmGeneCondition");
    SetBounds(0, 0, 420, 211);
    // Key preview lets FormKeyPress see Enter before the focused control does.
    SetKeyPreview(true);
    CreateComponents();
  }
  SetUpEditor();
  InstallHandlers();
}

// ---- components ----

void TfrmGeneCondition::CreateComponents() {
  edConName = Make<TEdit>(this, "edConName", this);
  edConName->SetBounds(96, 8, 200, 21);
  // Background colour of the name edit.
  edConName->SetColor(kNameColor);
  edConName->SetHint("方案名");
  lblCondition = MakeLabel(this, "lblCondition", this, "         方案名", 8, 12);
  // Gives focus to the name edit when the label's accelerator is used.
  lblCondition->SetFocusControl(edConName);

  gbDateFields = Make<TGroupBox>(this, "gbDateFields", this);
  gbDateFields->SetBounds(8, 34, 404, 112);
  gbDateFields->SetCaption("日期字段");
  cbodatecondition = Make<TComboBox>(this, "cbodatecondition", gbDateFields);
  cbodatecondition->SetBounds(88, 16, 200, 21);
  cbodatecondition->SetStyle(csDropDownList);
  lblDateCondition = MakeLabel(this, "lblDateCondition", gbDateFields, "      条件", 8, 20);
  lblDateCondition->SetFocusControl(cbodatecondition);
  // The two row panels are created with the same bounds, so they take the same place inside the
  // group box.
  CreateRangeRows();
  CreateSingleRow();

  btnOk = Make<TBitBtn>(this, "btnOk", this);
  btnOk->SetBounds(248, 150, 75, 25);
  btnOk->SetCaption("确定");
  btnOk->SetHint("确定");
  btnCancel = Make<TBitBtn>(this, "btnCancel", this);
  btnCancel->SetBounds(335, 150, 75, 25);
  btnCancel->SetCaption("取消");
  btnCancel->SetHint("取消");
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  // The dialog opens with the cursor in the scheme name.
  SetActiveControl(edConName);
}

namespace {

// A switch, count, unit, mode and days at one height of a panel.
DateShiftRow MakeRow(TComponent* owner, TPanel* panel, int top, const char* caption,
                     const std::array<const char*, 5>& name) {
  // The five names are taken in the order switch, count, unit, mode, days. Each control is owned
  // by the form but placed on the panel, so its position is relative to the panel.
  DateShiftRow row;
  row.Shift = Make<TCheckBox>(owner, name[0], panel);
  row.Shift->SetBounds(4, top, 80, 21);
  row.Shift->SetCaption(caption);
  row.Count = Make<TSpinEdit>(owner, name[1], panel);
  row.Count->SetBounds(88, top, 50, 21);
  row.Unit = Make<TComboBox>(owner, name[2], panel);
  row.Unit->SetBounds(142, top, 48, 21);
  row.Mode = Make<TComboBox>(owner, name[3], panel);
  row.Mode->SetBounds(194, top, 86, 21);
  row.Days = Make<TSpinEdit>(owner, name[4], panel);
  row.Days->SetBounds(284, top, 56, 21);
  return row;
}

TPanel* MakeRowPanel(TComponent* owner, const char* name, TWinControl* parent) {
  auto* panel = Make<TPanel>(owner, name, parent);
  // Both callers share these bounds, which is why the range and single panels overlap.
  panel->SetBounds(8, 40, 388, 70);
  panel->SetBevelOuter(bvNone);
  return panel;
}

}  // namespace

void TfrmGeneCondition::CreateRangeRows() {
  pnSp = MakeRowPanel(this, "pnSp", gbDateFields);
  lblRunDay_Sp = MakeLabel(this, "lblRunDay_Sp", pnSp, "        =预定运行日", 4, 2);
  editor_.Begin =
      MakeRow(this, pnSp, 20, "起始日期", {"spDate_B", "seSetDay_B1", "cboSetDay_B1", "cboSetDay_B2", "seSetDay_B2"});
  editor_.End =
      MakeRow(this, pnSp, 45, "截止日期", {"spDate_E", "seSetDay_E1", "cboSetDay_E1", "cboSetDay_E2", "seSetDay_E2"});
  lblDays_Sp = MakeLabel(this, "lblDays_Sp", pnSp, "天", 346, 24);
  // The published fields refer to the editor's row controls, not copies, so the handlers can
  // compare a sender with them.
  spDate_B = editor_.Begin.Shift;
  seSetDay_B1 = editor_.Begin.Count;
  cboSetDay_B1 = editor_.Begin.Unit;
  cboSetDay_B2 = editor_.Begin.Mode;
  seSetDay_B2 = editor_.Begin.Days;
  spDate_E = editor_.End.Shift;
  seSetDay_E1 = editor_.End.Count;
  cboSetDay_E1 = editor_.End.Unit;
  cboSetDay_E2 = editor_.End.Mode;
  seSetDay_E2 = editor_.End.Days;
}

void TfrmGeneCondition::CreateSingleRow() {
  pnEdit = MakeRowPanel(this, "pnEdit", gbDateFields);
  lblRunDay = MakeLabel(this, "lblRunDay", pnEdit, "=预定运行日", 4, 2);
  editor_.Single =
      MakeRow(this, pnEdit, 20, "变动日期", {"edSetDate", "seSetDay1", "cboSetDay1", "cboSetDay2", "seSetDay2"});
  lblDays = MakeLabel(this, "lblDays", pnEdit, "天", 346, 24);
  edSetDate = editor_.Single.Shift;
  seSetDay1 = editor_.Single.Count;
  cboSetDay1 = editor_.Single.Unit;
  cboSetDay2 = editor_.Single.Mode;
  seSetDay2 = editor_.Single.Days;
}

void TfrmGeneCondition::SetUpEditor() {
  editor_.Conditions = cbodatecondition;
  editor_.RangePanel = pnSp;
  editor_.SinglePanel = pnEdit;
  // The list is created only when the condition form has none. It lives on the condition form, so
  // the shifts chosen here outlast the dialog.
  if (!conditionForm_.DynamicDates) conditionForm_.DynamicDates = new TStringList();
  editor_.Entries = conditionForm_.DynamicDates;
  // Each of the three rows is set up once, before any handler is installed.
  for (DateShiftRow* row : {&editor_.Begin, &editor_.End, &editor_.Single}) row->SetUp();
}

// The published handlers the dialog's resource assigns: the range rows share
// the begin row's value, enter and exit handlers, the single row its own.
void TfrmGeneCondition::InstallHandlers() {
  OnKeyPress = MethodOf<&TfrmGeneCondition::FormKeyPress>(this);
  btnOk->OnClick = MethodOf<&TfrmGeneCondition::btnOkClick>(this);
  cbodatecondition->OnChange = MethodOf<&TfrmGeneCondition::cbodateconditionChange>(this);
  spDate_B->OnClick = MethodOf<&TfrmGeneCondition::spDate_BClick>(this);
  spDate_E->OnClick = MethodOf<&TfrmGeneCondition::spDate_EClick>(this);
  edSetDate->OnClick = MethodOf<&TfrmGeneCondition::edSetDateClick>(this);
  cboSetDay_B2->OnChange = MethodOf<&TfrmGeneCondition::cboSetDay_B2Change>(this);
  cboSetDay_E2->OnChange = MethodOf<&TfrmGeneCondition::cboSetDay_E2Change>(this);
  cboSetDay2->OnChange = MethodOf<&TfrmGeneCondition::cboSetDay2Change>(this);

  // One change handler serves the four range spins and the two range unit combos, because
  // ValueChanged takes no row. The mode combos keep their own handlers, since ModeChanged needs to
  // know which row changed.
  const TNotifyEvent rangeChange = MethodOf<&TfrmGeneCondition::seSetDay_B1Change>(this);
  for (TSpinEdit* spin : {seSetDay_B1, seSetDay_B2, seSetDay_E1, seSetDay_E2}) spin->OnChange = rangeChange;
  for (TComboBox* unit : {cboSetDay_B1, cboSetDay_E1}) unit->OnChange = rangeChange;
  for (TSpinEdit* spin : {seSetDay1, seSetDay2}) spin->OnChange = MethodOf<&TfrmGeneCondition::seSetDay1Change>(this);
  cboSetDay1->OnChange = MethodOf<&TfrmGeneCondition::cboSetDay1Change>(this);

  const TNotifyEvent rangeEnter = MethodOf<&TfrmGeneCondition::seSetDay_B1Enter>(this);
  for (TWinControl* control :
       std::initializer_list<TWinControl*>{spDate_B, seSetDay_B1, cboSetDay_B1, cboSetDay_B2, seSetDay_B2, spDate_E,
                                           seSetDay_E1, cboSetDay_E1, cboSetDay_E2, seSetDay_E2})
    control->OnEnter = rangeEnter;
  const TNotifyEvent singleEnter = MethodOf<&TfrmGeneCondition::seSetDay1Enter>(this);
  for (TWinControl* control :
       std::initializer_list<TWinControl*>{edSetDate, seSetDay1, cboSetDay1, cboSetDay2, seSetDay2})
    control->OnEnter = singleEnter;

  // Only spin edits get an exit handler; the combos and switches are not corrected on exit.
  for (TSpinEdit* spin : {seSetDay_B1, seSetDay_B2, seSetDay_E1, seSetDay_E2})
    spin->OnExit = MethodOf<&TfrmGeneCondition::seSetDay_B1Exit>(this);
  for (TSpinEdit* spin : {seSetDay1, seSetDay2}) spin->OnExit = MethodOf<&TfrmGeneCondition::seSetDay1Exit>(this);
}

// ---- the date conditions ----

void TfrmGeneCondition::SetDateEnv() {
  // Every unit and mode combo is reset to its first item before the conditions are rebuilt, so no
  // setting is carried over from an earlier fill.
  for (TComboBox* combo : {cboSetDay_B1, cboSetDay_B2, cboSetDay_E1, cboSetDay_E2, cboSetDay1, cboSetDay2})
    combo->SetItemIndex(0);
  editor_.Clear();
  const Variant captions = OptionCaptionsOf(conditionForm_);
  const std::vector<std::string> names = ListEntries(DateFieldList);
  // The trailing names are skipped. For example, six names with four trailing leave two
  // conditions, names[0] and names[1]. With fewer names than trailing ones, own is negative and no
  // condition is added.
  const int own = static_cast<int>(names.size()) - TrailingSystemFields;
  for (int i = 0; i < own; ++i) AddCondition(names[i], captions);
  if (editor_.Empty()) {
    // With no condition the group is disabled and nothing is selected, so the rows have nothing to
    // load.
    gbDateFields->SetEnabled(false);
    return;
  }
  // The first condition is chosen after all have been added.
  editor_.Select(0);
  gbDateFields->SetEnabled(true);
}

void TfrmGeneCondition::AddCondition(const std::string& name, const Variant& captions) {
  // A selection panel becomes one range entry under its own caption. An edit may become several
  // single entries, one for each caption that names it.
  TComponent* component = conditionForm_.FindComponent(name);
  if (auto* panel = ObjectAs<TSelectPanel>(component))
    editor_.Add(panel->Caption(), editor_.RangeEntry(name, "D"));
  else if (ObjectAs<TCustomEdit>(component))
    AddSingleCondition(*component, captions);
}

// The caption comes from the first source that has one: the option
// captions naming the edit (a condition listed twice is offered twice), the
// edit's own caption, the label aligned to it, its name.
void TfrmGeneCondition::AddSingleCondition(TComponent& edit, const Variant& captions) {
  // Built once, so every caption of the same edit shares one entry text.
  const std::string entry = editor_.SingleEntry(edit.Name(), "D");
  bool listed = false;
  if (captions.IsArray()) {
    std::string caption;
    for (int i = captions.LowBound(); i <= captions.HighBound(); ++i)
      if (TfrmBaseGene::OptionCaptionOf(captions[i], edit.Name(), caption)) {
        editor_.Add(caption, entry);
        listed = true;
      }
  }
  if (listed) return;
  // The caption is read as a published property, so it works for any edit class that has one and
  // yields an empty text otherwise.
  std::string caption = GetStringProperty(&edit, "Caption");
  if (caption.empty()) caption = LabelCaptionOf(edit);
  if (caption.empty()) caption = edit.Name();
  editor_.Add(caption, entry);
}

std::string TfrmGeneCondition::LabelCaptionOf(const TComponent& edit) const {
  // The first label found wins. It must be auto-aligned and focus this very edit.
  for (TComponent* component : conditionForm_.ComponentList()) {
    auto* label = ObjectAs<TDBLabel>(component);
    if (label && label->AutoAlign() && label->FocusControl() == &edit) return label->Caption();
  }
  return "";
}

// ---- handlers ----

void TfrmGeneCondition::btnOkClick(TObject*) {
  // The name is checked and returned exactly as typed; only the blank test trims it.
  const std::string name = edConName->Text();
  if (Trim(name).empty()) return RefuseName("TfrmGeneCondition", "sEmptyProjName", "方案名不可空白!");
  // Length is counted as double-byte text, so for example ten double-byte characters count as 20
  // and still pass.
  if (DoubleByteLength(name) > kMaxSchemeNameBytes)
    return RefuseName("TfrmBaseGene", "sProjNameError", "方案名长度不可大于20!");
  if (SchemeExists(name)) {
    const std::string question =
        LocalText("TfrmGeneCondition", "sReplaceProj", "此方案名已存在！是否将原来的方案替换为此方案?");
    // Declining the replacement leaves the modal result unset, so the dialog stays open with the
    // cursor in the name.
    if (MessageBox(question, mtConfirmation, mbOKCancel) != mrOk) {
      if (edConName->CanFocus()) edConName->SetFocus();
      return;
    }
    // Set only after the user confirms, and passed out as the third item of the answer.
    ReplaceExisting = true;
  }
  SetModalResult(mrOk);
}

void TfrmGeneCondition::RefuseName(const std::string& section, const std::string& key, const std::string& defaultText) {
  // The message is looked up by section and key, with the given default text used when no local
  // text exists.
  MessageBox(LocalText(section, key, defaultText), mtError, MsgDlgButton(mbOK));
  if (edConName->CanFocus()) edConName->SetFocus();
}

// A check that cannot be made counts as no such scheme: the save itself
// still meets the store's own refusal.
bool TfrmGeneCondition::SchemeExists(const std::string& name) {
  try {
    Variant answer;
    // Keys in order: the scheme name, the condition form's user and its program.
    const Variant keys = TextArray(name, conditionForm_.UserID, Variant(conditionForm_.ProgramID));
    return conditionForm_.QueryTable("GENES", "01", false, answer, keys);
  } catch (...) {
    return false;
  }
}

// Enter moves on to the next control.
void TfrmGeneCondition::FormKeyPress(TObject*, std::string& key) {
  if (key != "\r") return;
  // Enter is consumed here and the focus is moved to the next control instead.
  key.clear();
  if (TWinControl* active = ActiveControl()) SelectNext(active, true, true);
}

// Choosing another condition loads that condition's settings into the rows.
void TfrmGeneCondition::cbodateconditionChange(TObject*) { editor_.LoadSelected(); }

// A switch set while a condition loads raises its click too; only the
// switch's own click is the user's.
void TfrmGeneCondition::spDate_BClick(TObject* sender) { editor_.SwitchClicked(editor_.Begin, sender == spDate_B); }
void TfrmGeneCondition::spDate_EClick(TObject* sender) { editor_.SwitchClicked(editor_.End, sender == spDate_E); }
void TfrmGeneCondition::edSetDateClick(TObject* sender) { editor_.SwitchClicked(editor_.Single, sender == edSetDate); }

// Each mode combo reports its own row, so the editor can update only that row.
void TfrmGeneCondition::cboSetDay_B2Change(TObject*) { editor_.ModeChanged(editor_.Begin); }
void TfrmGeneCondition::cboSetDay_E2Change(TObject*) { editor_.ModeChanged(editor_.End); }
void TfrmGeneCondition::cboSetDay2Change(TObject*) { editor_.ModeChanged(editor_.Single); }

void TfrmGeneCondition::seSetDay_B1Change(TObject*) { editor_.ValueChanged(); }
void TfrmGeneCondition::seSetDay1Change(TObject*) { editor_.ValueChanged(); }
void TfrmGeneCondition::cboSetDay1Change(TObject*) { editor_.ValueChanged(); }

// Both enter handlers mark the editor as editing, which EditingSetting then reports until the
// condition changes.
void TfrmGeneCondition::seSetDay_B1Enter(TObject*) { editor_.SettingEntered(); }
void TfrmGeneCondition::seSetDay1Enter(TObject*) { editor_.SettingEntered(); }

void TfrmGeneCondition::seSetDay_B1Exit(TObject* sender) {
  // Senders that are not spin edits are ignored.
  if (auto* spin = ObjectAs<TSpinEdit>(sender)) DateShiftEditor::CorrectOnExit(*spin);
}
// The single row uses the same correction as the range rows.
void TfrmGeneCondition::seSetDay1Exit(TObject* sender) { seSetDay_B1Exit(sender); }

// ---- running the dialog ----

namespace {

// Frees the dialog however its run ends.
class DialogScope {
 public:
  explicit DialogScope(TfrmGeneCondition* dialog) : dialog_(dialog) {}
  // Frees the dialog on a normal return and when an exception leaves the function.
  ~DialogScope() { TObject::Free(dialog_); }
  DialogScope(const DialogScope&) = delete;
  DialogScope& operator=(const DialogScope&) = delete;

 private:
  TfrmGeneCondition* dialog_;
};

}  // namespace

// The modal run holds any release posted for the owner, and nothing here
// turns the message loop afterwards: the owner outlives the call.
Variant OpenSaveSchemeDialog(TfrmBaseGene& owner, const std::string& dateFieldList, int trailingCount) {
  auto* dialog = CreateForm<TfrmGeneCondition>(&owner, owner);
  // The scope is declared right after creation, so a throw from any later step still frees the
  // dialog.
  const DialogScope scope(dialog);
  dialog->ConvertFormTexts();
  dialog->SetCaption(owner.Caption());
  // Both values must be set before SetDateEnv, which reads them.
  dialog->DateFieldList = dateFieldList;
  dialog->TrailingSystemFields = trailingCount;
  dialog->SetDateEnv();
  // After Cancel the answer holds empty texts only; ReplaceExisting and the name typed are
  // dropped.
  if (dialog->ShowModal() != mrOk) return TextArray("", "", Variant(""));
  // The date field list is returned as it was passed in, since the dialog does not change it.
  return TextArray(dialog->edConName->Text(), dialog->DateFieldList, Variant(dialog->ReplaceExisting));
}

}  // namespace qv
