// The save-scheme dialog over a condition form: the scheme name's rules and
// the replace confirmation, the answer after OK and Cancel, the date
// conditions it offers with their captions, the shifts it leaves in the
// form's DynamicDates for the scheme's values, and the form outliving the
// dialog's modal run when it was asked to close.
#include "forms/options/GeneConditionCF.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SessionFormTest.h"
#include "controls/DBLabel.h"
#include "controls/QvEdit.h"
#include "controls/SelectPnl.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/controls/BitBtn.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/GroupBox.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/MaskEdit.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/SpinEdit.h"
#include "services/LibStrs.h"
#include "support/JobServiceDouble.h"

namespace qv::test {
namespace {

// A condition form with date fields of every kind of caption source, and
// option captions set by the test; it tells when it is gone.
class TSchemeOwner : public TSessionForm {
 public:
  // Controls are added in the order the dialog offers them. Each label is tied to its edit through
  // SetFocusControl.
  explicit TSchemeOwner(TComponent* owner) : TSessionForm(owner) {
    spDates = Add<TSelectPanel>("spDates");
    spDates->SetCaption("单据日期");
    edDay = Add<TMaskEdit>("edDay");
    Label("lblDay", edDay, "日期标签", true);   // the option captions come first
    edCaptioned = Add<TQvEdit>("edCaptioned");  // an edit with a label of its own
    edCaptioned->SetCaption("自带标题");
    Label("lblCaptioned", edCaptioned, "标题标签", true);  // the edit's own caption comes first
    edShip = Add<TMaskEdit>("edShip");
    Label("lblShip", edShip, "出货日期", true);
    edNamed = Add<TMaskEdit>("edNamed");
    Label("lblNamed", edNamed, "未对齐", false);  // only aligned labels name an edit
    chkDate = Add<TCheckBox>("chkDate");
  }
  // The test can see that the form was freed through the flag it was handed. A null pointer means
  // that nobody watches.
  ~TSchemeOwner() override {
    if (gone) *gone = true;
  }
  // The test's entries are written into the captions array by index. The base class's fill then
  // runs on that same array, and its result is returned.
  bool FillOptionCaptions(Variant& captions, int start) override {
    for (const auto& [index, entry] : optionCaptions) captions[index] = entry;
    return TfrmBaseGene::FillOptionCaptions(captions, start);
  }

  template <class T>
  T* Add(const char* name) {
    // Every control is owned by the form and placed on tsOption1.
    auto* control = new T(this);
    control->SetName(name);
    control->SetParent(tsOption1);
    return control;
  }
  void Label(const char* name, TWinControl* edit, const char* caption, bool autoAlign) {
    auto* label = Add<TDBLabel>(name);
    label->SetAutoAlign(autoAlign);
    label->SetFocusControl(edit);
    label->SetCaption(caption);
  }

  TSelectPanel* spDates = nullptr;
  TMaskEdit *edDay = nullptr, *edShip = nullptr, *edNamed = nullptr;
  TQvEdit* edCaptioned = nullptr;
  TCheckBox* chkDate = nullptr;
  // Pairs of a caption index and its value, set for each form by MakeOwner.
  std::vector<std::pair<int, Variant>> optionCaptions;
  bool* gone = nullptr;
};

// The form's own date fields, then the four of the system page.
const std::string kDateFields = "spDates, edDay,edCaptioned,edShip,edNamed,chkDate,edMissing,edPrintDate,s2,s3,s4";
// E turns the readable '|' of an expected entry into this one-character separator, so the entries
// can be written legibly.
const std::string F(1, '\x03');

std::string E(const std::string& text) { return ReplaceAllText(text, "|", F, false); }

// The dialog's answer has the shape [scheme name, date fields, replace].
Variant Reply(const std::string& name, const std::string& fields, const Variant& replace) {
  return Variant::ArrayOf({Variant(name), Variant(fields), replace});
}

class SaveSchemeDialogTest : public SessionFormTest {
 protected:
  void SetUp() override {
    SessionFormTest::SetUp();
    MakeOwner();
    // Every modal form is handed to this presenter. The condition dialog is counted and run by
    // work. Any other form, such as a message box, goes to Answer.
    Application().SetPresenter(std::make_unique<HeadlessPresenter>([this](TCustomForm& shown) {
      if (auto* dialog = ObjectAs<TfrmGeneCondition>(&shown)) {
        ++runs;
        if (work) work(*dialog);
      } else {
        Answer(shown);
      }
    }));
  }

  // A condition form on the installation as it is now configured.
  void MakeOwner() {
    // The form of the fixture is freed and rebuilt. This lets a test change the installation
    // first, as the code page test does.
    TObject::Free(form);
    owner = CreateForm<TSchemeOwner>(nullptr);
    form = owner;
    if (!form->SysParams) form->SysParams = new TStringList;
    form->SysParams->Add("Sys001=1");
    form->SysParams->Add("Sys002=/");
    form->HostObject = Variant(host);
    form->Validator = Variant(host->Validator);
    form->CompanyID = "796";
    form->DbName = "DEMO";
    form->UserID = "DS";
    form->ProgramID = "PQLR52";
    form->OptionCount = 8;
    form->SetCaption("进货明细表[演示]");
    // Entry 2 is a plain text and entry 3 has no caption. Neither adds an offered item. Entries 1
    // and 4 each name edDay, so edDay is offered twice.
    owner->optionCaptions = {{1, Variant::ArrayOf({Variant("到货日期"), Variant("edDay")})},
                             {2, Variant("不是条目")},
                             {3, Variant::ArrayOf({Variant("edShip")})},
                             {4, Variant::ArrayOf({Variant("再次到货"), Variant("edDay")})}};
  }
  Variant Open(const std::string& fields = kDateFields) { return OpenSaveSchemeDialog(*owner, fields, 4); }
  // Types the name and presses OK, noting what the dialog then shows.
  void NameAndOk(TfrmGeneCondition& dialog, const std::string& name) {
    dialog.edConName->SetText(name);
    dialog.btnOk->Click();
    resultAfterOk = dialog.ModalResult();
    nameFocused = dialog.ActiveControl() == dialog.edConName;
  }
  std::vector<std::string> Entries() const { return owner->DynamicDates->ToVector(); }
  std::vector<std::string> Checks(const std::string& table) const {
    std::vector<std::string> names;
    for (const auto& call : host->Validator->CallsOf("CheckValue"))
      if (call.Args[0].ToString() == table) names.push_back(call.Args[3][0].ToString());
    return names;
  }
  static void ChooseNext(TComboBox& combo) {
    // The combo is moved by a Down key, the way a keyboard user would move it, rather than by
    // setting ItemIndex.
    Word key = VK_DOWN;
    combo.KeyDown(key, 0);
  }

  TSchemeOwner* owner = nullptr;
  std::function<void(TfrmGeneCondition&)> work;
  int runs = 0;
  TModalResult resultAfterOk = mrNone;
  bool nameFocused = false;
};

TEST_F(SaveSchemeDialogTest, TheDialogIsBuiltAsItsResourceDescribesIt) {
  work = [](TfrmGeneCondition& dialog) {
    EXPECT_EQ(dialog.Caption(), "进货明细表[演示]");
    EXPECT_EQ(dialog.Width(), 420);
    EXPECT_EQ(dialog.Height(), 211);
    EXPECT_TRUE(dialog.KeyPreview());
    EXPECT_EQ(dialog.lblCondition->Caption(), "         方案名");
    EXPECT_EQ(dialog.lblCondition->FocusControl(), dialog.edConName);
    EXPECT_EQ(dialog.edConName->Color(), 11534335);
    EXPECT_EQ(dialog.gbDateFields->Caption(), "日期字段");
    EXPECT_EQ(dialog.cbodatecondition->Style(), csDropDownList);
    EXPECT_EQ(dialog.spDate_B->Caption(), "起始日期");
    EXPECT_EQ(dialog.spDate_E->Caption(), "截止日期");
    EXPECT_EQ(dialog.edSetDate->Caption(), "变动日期");
    EXPECT_EQ(dialog.btnOk->Caption(), "确定");
    EXPECT_EQ(dialog.btnCancel->Caption(), "取消");
    EXPECT_TRUE(dialog.btnCancel->Cancel());
    EXPECT_EQ(dialog.btnCancel->ModalResult(), mrCancel);
    EXPECT_FALSE(dialog.ReplaceExisting);
    EXPECT_FALSE(dialog.EditingSetting());
    // Everything lies inside its container, the buttons clear of a title bar.
    for (TComponent* component : dialog.ComponentList()) {
      auto* control = ObjectAs<TControl>(component);
      if (!control || !control->Parent()) continue;
      SCOPED_TRACE(control->Name());
      EXPECT_GE(control->Left(), 0);
      EXPECT_GE(control->Top(), 0);
      EXPECT_LE(control->Left() + control->Width(), control->Parent()->ClientWidth());
      EXPECT_LE(control->Top() + control->Height(), control->Parent()->ClientHeight());
    }
    // The OK button must end at least 30 pixels above the dialog's height of 211.
    EXPECT_LE(dialog.btnOk->Top() + dialog.btnOk->Height(), 211 - 30);

    // Each event reaches the handler of its name.
    const TClass& cls = dialog.ClassType();
    const struct {
      TNotifyEvent* event;
      const char* handler;
    } routes[] = {
        {&dialog.btnOk->OnClick, "btnOkClick"},
        {&dialog.cbodatecondition->OnChange, "cbodateconditionChange"},
        {&dialog.spDate_B->OnClick, "spDate_BClick"},
        {&dialog.spDate_E->OnClick, "spDate_EClick"},
        {&dialog.edSetDate->OnClick, "edSetDateClick"},
        {&dialog.cboSetDay_B2->OnChange, "cboSetDay_B2Change"},
        {&dialog.cboSetDay_E2->OnChange, "cboSetDay_E2Change"},
        {&dialog.cboSetDay2->OnChange, "cboSetDay2Change"},
        {&dialog.seSetDay_B1->OnChange, "seSetDay_B1Change"},
        {&dialog.seSetDay_B2->OnChange, "seSetDay_B1Change"},
        {&dialog.seSetDay_E1->OnChange, "seSetDay_B1Change"},
        {&dialog.seSetDay_E2->OnChange, "seSetDay_B1Change"},
        {&dialog.cboSetDay_B1->OnChange, "seSetDay_B1Change"},
        {&dialog.cboSetDay_E1->OnChange, "seSetDay_B1Change"},
        {&dialog.seSetDay1->OnChange, "seSetDay1Change"},
        {&dialog.seSetDay2->OnChange, "seSetDay1Change"},
        {&dialog.cboSetDay1->OnChange, "cboSetDay1Change"},
        {&dialog.spDate_E->OnEnter, "seSetDay_B1Enter"},
        {&dialog.cboSetDay_E2->OnEnter, "seSetDay_B1Enter"},
        {&dialog.seSetDay_B2->OnEnter, "seSetDay_B1Enter"},
        {&dialog.edSetDate->OnEnter, "seSetDay1Enter"},
        {&dialog.cboSetDay2->OnEnter, "seSetDay1Enter"},
        {&dialog.seSetDay_E1->OnExit, "seSetDay_B1Exit"},
        {&dialog.seSetDay_B2->OnExit, "seSetDay_B1Exit"},
        {&dialog.seSetDay2->OnExit, "seSetDay1Exit"},
    };
    for (const auto& route : routes) EXPECT_EQ(cls.MethodName(route.event->Method().Code), route.handler);
    EXPECT_EQ(cls.MethodName(dialog.OnKeyPress.Method().Code), "FormKeyPress");
    EXPECT_NE(dialog.MethodAddress("SetDateEnv"), nullptr);
  };
  Open();
  EXPECT_EQ(runs, 1);
}

// On a traditional-Chinese interface the dialog's texts are shown converted,
// and the caption it takes from the form, converted already, stays as it is.
TEST_F(SaveSchemeDialogTest, TheDialogsTextsFollowTheInterfacesCodePage) {
  // The code page is read when the form is made, so the owner is rebuilt after the ini file is
  // written.
  WriteFile(install.Folder("client") + "/OrvaneC.ini", "[CodePage]\nUICodePage=950\n");
  MakeOwner();
  work = [](TfrmGeneCondition& dialog) {
    EXPECT_TRUE(dialog.TextsConverted());
    EXPECT_EQ(dialog.Caption(), "进货明细表[演示]");
    EXPECT_EQ(dialog.btnOk->Caption(), "確定");
    EXPECT_EQ(dialog.edSetDate->Caption(), "變動日期");
    EXPECT_EQ(dialog.lblDateCondition->Caption(), "      條件");
  };
  Open();
  EXPECT_EQ(runs, 1);
}

TEST_F(SaveSchemeDialogTest, ABlankOrTooLongNameIsRefusedAndTheDialogStaysOpen) {
  // Ten of these characters pass and eleven are refused, while twenty letters pass and twenty-one
  // are refused. Each of these characters therefore counts as two toward the limit of 20.
  const std::string ten = "一二三四五六七八九十";
  const struct {
    std::string name;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"", "方案名不可空白!"},
      {"   ", "方案名不可空白!"},
      {ten + "十", "方案名长度不可大于20!"},
      {std::string(21, 'a'), "方案名长度不可大于20!"},
      {ten, nullptr},
      {std::string(20, 'a'), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.name + "'");
    dialogs.clear();
    host->Validator->Calls.clear();
    work = [&](TfrmGeneCondition& dialog) {
      // The focus is put on OK first, so nameFocused proves that a refusal moves it back to the
      // name.
      dialog.FocusControl(dialog.btnOk);
      NameAndOk(dialog, c.name);
    };
    const Variant answer = Open();
    if (c.refusal) {
      ASSERT_EQ(dialogs.size(), 1u);
      EXPECT_EQ(dialogs[0].message.rfind(c.refusal, 0), 0u) << dialogs[0].message;
      EXPECT_EQ(dialogs[0].kind, "mtError");
      EXPECT_EQ(dialogs[0].buttons, std::vector<std::string>{"OK"});
      EXPECT_EQ(resultAfterOk, mrNone);
      EXPECT_TRUE(nameFocused);
      EXPECT_TRUE(Checks("GENES").empty());
      // The refused name is never checked against GENES. Work returns with the dialog still open,
      // and the answer is the same empty reply that Cancel gives.
      EXPECT_TRUE(answer == Reply("", "", Variant("")));
    } else {
      EXPECT_TRUE(dialogs.empty());
      EXPECT_EQ(resultAfterOk, mrOk);
      EXPECT_EQ(Checks("GENES"), std::vector<std::string>{c.name});
      EXPECT_TRUE(answer == Reply(c.name, kDateFields, Variant(false))) << answer.ToString();
    }
  }
}

TEST_F(SaveSchemeDialogTest, AnExistingNameIsReplacedOnlyWhenTheUserConfirms) {
  // A stored scheme named "月报" makes the name check find a match, which brings up the replace
  // confirmation.
  host->Validator->AddRecord("GENES", "01", "月报", Variant::ArrayOf({Variant("月报")}));
  // Cancel first: the dialog stays with the name; then OK.
  work = [&](TfrmGeneCondition& dialog) {
    answer = "Cancel";
    NameAndOk(dialog, "月报");
    EXPECT_EQ(resultAfterOk, mrNone);
    EXPECT_TRUE(nameFocused);
    EXPECT_FALSE(dialog.ReplaceExisting);
    answer = "OK";
    NameAndOk(dialog, "月报");
    EXPECT_EQ(resultAfterOk, mrOk);
  };
  // The replace flag is true only because the second confirmation was answered OK. The first one
  // was refused and the dialog stayed open.
  EXPECT_TRUE(Open() == Reply("月报", kDateFields, Variant(true)));
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].message.rfind("此方案名已存在！是否将原来的方案替换为此方案?", 0), 0u) << dialogs[0].message;
  EXPECT_EQ(dialogs[0].kind, "mtConfirmation");
  EXPECT_EQ(dialogs[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
  const auto checks = host->Validator->CallsOf("CheckValue");
  ASSERT_FALSE(checks.empty());
  // The name is checked together with the user and the program.
  EXPECT_TRUE(checks.back().Args[3] == Variant::ArrayOf({Variant("月报"), Variant("DS"), Variant("PQLR52")}));

  // Left after the refusal, the dialog is cancelled.
  dialogs.clear();
  work = [&](TfrmGeneCondition& dialog) {
    answer = "Cancel";
    NameAndOk(dialog, "月报");
  };
  EXPECT_TRUE(Open() == Reply("", "", Variant("")));
  EXPECT_EQ(dialogs.size(), 1u);
}

// A name with blanks is checked and returned as typed. It does not match the stored name, so there
// is no confirmation and no replace.
TEST_F(SaveSchemeDialogTest, ANameThatCannotBeCheckedOrHasBlanksIsTakenAsTyped) {
  host->Validator->AddRecord("GENES", "01", "月报", Variant::ArrayOf({Variant("月报")}));
  work = [&](TfrmGeneCondition& dialog) { NameAndOk(dialog, " 月报 "); };
  EXPECT_TRUE(Open() == Reply(" 月报 ", kDateFields, Variant(false)));
  EXPECT_EQ(Checks("GENES"), std::vector<std::string>{" 月报 "});

  // A validator without checkvalue, or no validator at all, accepts the name without any check or
  // message.
  host->Validator->Missing = {"checkvalue"};
  work = [&](TfrmGeneCondition& dialog) { NameAndOk(dialog, "月报"); };
  EXPECT_TRUE(Open() == Reply("月报", kDateFields, Variant(false)));
  form->Validator = Variant();
  EXPECT_TRUE(Open() == Reply("月报", kDateFields, Variant(false)));
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(SaveSchemeDialogTest, CancelAnswersThreeEmptyTexts) {
  work = [](TfrmGeneCondition& dialog) {
    dialog.edConName->SetText("月报");
    dialog.btnCancel->Click();
  };
  const Variant answer = Open();
  // Cancel drops the typed name: all three parts come back empty, with the bounds 0 to 2.
  EXPECT_EQ(answer.LowBound(), 0);
  EXPECT_EQ(answer.HighBound(), 2);
  EXPECT_TRUE(answer == Reply("", "", Variant("")));
}

TEST_F(SaveSchemeDialogTest, EnterMovesToTheNextControl) {
  work = [](TfrmGeneCondition& dialog) {
    dialog.FocusControl(dialog.edConName);
    std::string key = "\r";
    // Enter is consumed and moves the focus on. Any other key passes through and leaves the focus
    // where it is.
    dialog.FormKeyPress(&dialog, key);
    EXPECT_EQ(key, "");
    EXPECT_EQ(dialog.ActiveControl(), dialog.cbodatecondition);
    key = "a";
    dialog.FormKeyPress(&dialog, key);
    EXPECT_EQ(key, "a");
    EXPECT_EQ(dialog.ActiveControl(), dialog.cbodatecondition);
  };
  Open();
  EXPECT_EQ(runs, 1);
}

TEST_F(SaveSchemeDialogTest, EachDateFieldOffersItsConditionsUnderTheirCaptions) {
  // A leftover entry is added first. The dialog rebuilds DynamicDates, so it must not appear.
  owner->DynamicDates->Add("stale");
  std::vector<std::string> offered;
  bool enabled = false, rangeShown = false;
  work = [&](TfrmGeneCondition& dialog) {
    offered = dialog.cbodatecondition->Items().ToVector();
    enabled = dialog.gbDateFields->Enabled();
    rangeShown = dialog.pnSp->Visible() && !dialog.pnEdit->Visible();
    EXPECT_EQ(dialog.cbodatecondition->ItemIndex(), 0);
  };
  Open();
  // The select panel and the edits are offered in form order. edDay appears under both option
  // captions, and an edit with no aligned label appears under its name.
  EXPECT_EQ(offered, (std::vector<std::string>{"单据日期", "到货日期", "再次到货", "自带标题", "出货日期", "edNamed"}));
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(rangeShown);
  // There is one entry for each offered item. The select panel's entry (kind 0) has a begin half
  // and an end half. Every shift starts at N and zero.
  EXPECT_EQ(Entries(), (std::vector<std::string>{E("0|spDates|N|0|0|0|0|N|0|0|0|0|D"), E("1|edDay|N|0|0|0|0|D"),
                                                 E("1|edDay|N|0|0|0|0|D"), E("1|edCaptioned|N|0|0|0|0|D"),
                                                 E("1|edShip|N|0|0|0|0|D"), E("1|edNamed|N|0|0|0|0|D")}));
}

TEST_F(SaveSchemeDialogTest, WithOnlyTheSystemDateFieldsThereIsNothingToShift) {
  // With these field lists nothing is offered, the date group is disabled and DynamicDates is
  // emptied. The fields still come back as given.
  for (const std::string& fields : {std::string("edPrintDate,s2,s3,s4"), std::string("edDay"), std::string("")}) {
    SCOPED_TRACE(fields);
    owner->DynamicDates->Add("stale");
    bool enabled = true;
    int offered = -1;
    work = [&](TfrmGeneCondition& dialog) {
      enabled = dialog.gbDateFields->Enabled();
      offered = dialog.cbodatecondition->Items().Count();
      NameAndOk(dialog, "月报");
    };
    EXPECT_TRUE(Open(fields) == Reply("月报", fields, Variant(false)));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(offered, 0);
    EXPECT_TRUE(Entries().empty());
  }
}

TEST_F(SaveSchemeDialogTest, TheShiftsSetInTheDialogAreLeftInTheFormsDynamicDates) {
  bool daysEnabled = true;
  work = [&](TfrmGeneCondition& dialog) {
    // The second item is edDay, and it shows the single-date panel in place of the range panel.
    ChooseNext(*dialog.cbodatecondition);  // 到货日期
    EXPECT_TRUE(dialog.pnEdit->Visible());
    EXPECT_FALSE(dialog.pnSp->Visible());
    dialog.edSetDate->SetChecked(true);
    dialog.FocusControl(dialog.seSetDay1);
    // The dialog counts as editing a setting while the focus is in a shift control. Changing the
    // condition ends that.
    EXPECT_TRUE(dialog.EditingSetting());
    dialog.seSetDay1->SetText("-1");
    ChooseNext(*dialog.cboSetDay1);  // 月
    ChooseNext(*dialog.cboSetDay2);  // 第一天
    // Choosing the second unit of cboSetDay2 disables seSetDay2.
    daysEnabled = dialog.seSetDay2->Enabled();
    // The range's end shifted by a week to its last day.
    Word up = VK_UP;
    dialog.cbodatecondition->KeyDown(up, 0);
    EXPECT_FALSE(dialog.EditingSetting());
    dialog.spDate_E->SetChecked(true);
    dialog.FocusControl(dialog.seSetDay_E1);
    dialog.seSetDay_E1->SetText("");
    dialog.FocusControl(dialog.cboSetDay_E2);  // the empty count reads 0 once left
    ChooseNext(*dialog.cboSetDay_E2);
    ChooseNext(*dialog.cboSetDay_E2);
    NameAndOk(dialog, "月报");
  };
  Open();
  EXPECT_FALSE(daysEnabled);
  const std::vector<std::string> entries = Entries();
  ASSERT_EQ(entries.size(), 6u);
  // Only the end half of the select panel's entry changed: it is switched on, with a count of 0
  // and unit index 2.
  EXPECT_EQ(entries[0], E("0|spDates|N|0|0|0|0|Y|0|0|2|0|D"));
  EXPECT_EQ(entries[1], E("1|edDay|Y|-1|1|1|0|D"));
  // The second edDay entry is untouched, so every offered item keeps its own shift.
  EXPECT_EQ(entries[2], E("1|edDay|N|0|0|0|0|D"));
}

// The form applies the shift when the scheme is saved.
TEST_F(SaveSchemeDialogTest, TheSavedSchemeHoldsTheShiftedDate) {
  // The job service double records InsertConTable, so the saved values can be read back.
  auto service = std::make_shared<JobServiceDouble>();
  form->AppServer = Variant(service);
  form->SetDateFields("edDay");
  owner->edDay->SetText("2024/01/10");
  work = [&](TfrmGeneCondition& dialog) {
    ChooseNext(*dialog.cbodatecondition);
    dialog.FocusControl(dialog.edSetDate);
    dialog.edSetDate->SetChecked(true);
    dialog.seSetDay1->SetText("-1");
    ChooseNext(*dialog.cboSetDay1);
    ChooseNext(*dialog.cboSetDay2);
    NameAndOk(dialog, "上月初");
  };
  const Variant answer = Open();
  ASSERT_TRUE(form->SaveScheme("edDay.text", answer[0].ToString(), answer[2].ToBool()));
  const auto calls = service->CallsOf("InsertConTable");
  ASSERT_EQ(calls.size(), 1u);
  // 2024/01/10 shifted back one month to the month's first day gives 20231201. Value 5 of the
  // saved row ends with CR LF.
  EXPECT_EQ(form->DisplayConvert(calls[0].Args[0][5]).ToString(), "20231201\r\n");
}

// A condition form asked to close while the dialog is coming up goes only
// when the message loop turns after the dialog, messages inside it included.
TEST_F(SaveSchemeDialogTest, TheFormOutlivesTheDialogWhenItWasAskedToClose) {
  bool gone = false;
  owner->gone = &gone;
  // Release asks for the form to be freed when the message loop turns. The test checks that this
  // waits until the dialog has ended.
  owner->Release();
  work = [&](TfrmGeneCondition& dialog) {
    NameAndOk(dialog, "");  // a message box runs the loop inside the dialog
    EXPECT_FALSE(gone);
    Application().ProcessMessages();
    EXPECT_FALSE(gone);
    NameAndOk(dialog, "月报");
  };
  EXPECT_TRUE(Open() == Reply("月报", kDateFields, Variant(false)));
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(gone);
  // DynamicDates is still readable after Open, because the form has not been freed yet.
  EXPECT_EQ(owner->DynamicDates->Count(), 6);  // still the form's
  Application().ProcessMessages();
  EXPECT_TRUE(gone);
  // The form has been freed, so the fixture's pointer is cleared.
  form = nullptr;
}

}  // namespace
}  // namespace qv::test
