// The control values a condition scheme stores: the value text written for
// each kind of control and property, read back into the controls, the
// encodings of selection panels and of date and year-month fields, the
// scheme record handed to the server, and the request encodings of panels
// and year-month ranges.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/BtChkBox.h"
#include "controls/QvEdit.h"
#include "controls/QvRadio.h"
#include "controls/QvSpinEdit.h"
#include "controls/SelectPnl.h"
#include "forms/base/BaseGene.h"
#include "platform/core/Exception.h"
#include "platform/core/Strings.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/MaskEdit.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/RadioButton.h"
#include "services/LibStrs.h"
#include "support/Installation.h"
#include "support/JobServiceDouble.h"
#include "support/TestSupport.h"

namespace qv::test {
namespace {

// A component with the property kinds no stock control publishes.
class TGauge : public TComponent {
  // The registration at StaticClass publishes ratio as a Float, sides as a Set over SideType and
  // OnChange as an Event, so the form reaches these fields by property name.
  QV_OBJECT(TGauge, TComponent)
  using TComponent::TComponent;
  double ratio = 0;
  std::int64_t sides = 0;
  TNotifyEvent OnChange;
};

const TEnumType& SideType() {
  // The set type behind Sides. The tests below store the set only as its numeric mask, 5.
  static const TEnumType type("TSide", {"sdLeft", "sdTop", "sdRight", "sdBottom"});
  return type;
}

const TClass& TGauge::StaticClass() {
  // Property names are registered with capitals, yet the tests reach them as "gauge.ratio" and
  // "gauge.sides", so the form matches property names without regard to case.
  static const TClass cls = ClassBuilder<TGauge>("TGauge", &TComponent::StaticClass())
                                .Float("Ratio", &TGauge::ratio, &TGauge::ratio)
                                .Set("Sides", SideType(), &TGauge::sides, &TGauge::sides)
                                .Event("OnChange", &TGauge::OnChange);
  return cls;
}

// The form records the brackets around each value it loads.
class TValuesForm : public TfrmBaseGene {
 public:
  using TfrmBaseGene::TfrmBaseGene;
  void FormShow(TObject*) override {}
  void BeforeValueLoad(TComponent* component, const std::string& value) override {
    brackets.push_back("before " + component->Name() + "=" + value);
  }
  // The tests below expect a before and after pair for each plain control. A panel load records
  // only its before entry, and so does a property whose kind has no text.
  void AfterValueLoad(TComponent* component, const std::string& value) override {
    brackets.push_back("after " + component->Name() + "=" + value);
  }
  // Raising from the panel's item-change handler makes a panel list load fail;
  // AListThatCannotBeReadEndsTheLoad relies on this.
  void RefuseRow(TObject*, TListItem*, TItemChange) { throw Exception("row refused"); }
  // Gives OnChange a handler, so gauge.OnChange names an assigned event that still stores an empty
  // line.
  void Ignore(TObject*) {}
  std::vector<std::string> brackets;
};

// As the expected strings below show, F separates the fields of a stored panel value, C separates
// a row's columns and R ends each row.
const std::string F(1, '\x03'), C(1, '\x01'), R(1, '\x04');

class ControlValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The client path and the ini inside it are written before CreateForm, so both are in place
    // when the form is built.
    install.SetRegistry("ClientPath=" + install.Folder("client") + "\n");
    WriteFile(install.Folder("client") + "/OrvaneC.ini", "[CodePage]\nUICodePage=936\n");
    form = CreateForm<TValuesForm>(nullptr);
    // Created only when the form has none, because SetDateType and the date tests fill these
    // lists.
    if (!form->SysParams) form->SysParams = new TStringList;
    if (!form->DynamicDates) form->DynamicDates = new TStringList;
    // Type "1" with "/" is the type under which dates below appear as "2024/01/10".
    SetDateType("1", "/");
    edName = Add<TEdit>("edName");
    edDay = Add<TMaskEdit>("edDay");
    edMonth = Add<TMaskEdit>("edMonth");
    cboKind = Add<TComboBox>("cboKind");
    for (const char* item : {"一", "二", "三"}) cboKind->Items().Add(item);
    chkOnly = Add<TCheckBox>("chkOnly");
    bcPrint = Add<TBitCheckBox>("bcPrint");
    rdoA = Add<TRadioButton>("rdoA");
    rdoB = Add<TRadioButton>("rdoB");
    qrdoOne = Add<TQvRadioButton>("qrdoOne");
    qedNote = Add<TQvEdit>("qedNote");
    seDays = Add<TQvSpinEdit>("seDays");
    rgOrder = Add<TQvRadioGroup>("rgOrder");
    for (const char* item : {"品号", "名称"}) rgOrder->Items()->Add(item);
    spItems = Add<TSelectPanel>("spItems");
    spDates = Add<TSelectPanel>("spDates");
    // The gauge is owned by the form but has no parent, so it is found by name without being a
    // control.
    gauge = new TGauge(form);
    gauge->SetName("gauge");
  }
  void TearDown() override { TObject::Free(form); }

  template <class T>
  T* Add(const std::string& name) {
    auto* control = new T(form);
    control->SetName(name);
    // The form owns each control, which lets it find the control by name and free it in TearDown.
    // The parent places the control on the options page.
    control->SetParent(form->tsOption1);
    return control;
  }
  void SetDateType(const std::string& type, const std::string& separator) {
    form->SysParams->Clear();
    form->SysParams->Add("Sys001=" + type);
    form->SysParams->Add("Sys002=" + separator);
  }
  // A row of the panel's list exactly as given, unpadded.
  void AddRow(TSelectPanel* panel, const std::string& caption, const std::vector<std::string>& columns = {}) {
    panel->Items().AddItem(caption, columns);
  }
  // Joins each row's caption and subitems with "|", so padding shows as empty columns, for example
  // "P||".
  std::vector<std::string> Rows(TSelectPanel* panel) {
    std::vector<std::string> rows;
    for (TListItem* row : panel->Items()) {
      std::string text = row->Caption();
      for (int i = 0; i < row->SubItems().Count(); ++i) text += "|" + row->SubItems().Strings(i);
      rows.push_back(text);
    }
    return rows;
  }

  Installation install;
  TValuesForm* form = nullptr;
  TEdit* edName = nullptr;
  TMaskEdit *edDay = nullptr, *edMonth = nullptr;
  TComboBox* cboKind = nullptr;
  TCheckBox* chkOnly = nullptr;
  TBitCheckBox* bcPrint = nullptr;
  TRadioButton *rdoA = nullptr, *rdoB = nullptr;
  TQvRadioButton* qrdoOne = nullptr;
  TQvEdit* qedNote = nullptr;
  TQvSpinEdit* seDays = nullptr;
  TQvRadioGroup* rgOrder = nullptr;
  TSelectPanel *spItems = nullptr, *spDates = nullptr;
  TGauge* gauge = nullptr;
};

// ---- each property kind ----

struct StoredCase {
  const char* entry;
  const char* stored;
};

TEST_F(ControlValuesTest, EachControlAndPropertyKindIsStoredAsItsTextAndReadBack) {
  const std::vector<StoredCase> cases = {
      {"edName.text", "甲乙 丙"},
      {"edName.PasswordChar", "42"},  // a character as its code
      {"cboKind.itemindex", "2"},
      {"chkOnly.checked", "True"},
      {"chkOnly.state", "cbChecked"},
      {"bcPrint.Checked", "True"},
      {"rdoB.checked", "True"},
      {"qrdoOne.checked", "True"},
      {"qedNote.text", "页脚"},
      {"seDays.text", "15"},
      {"seDays.value", "15"},
      {"rgOrder.itemindex", "1"},
      {"gauge.ratio", "2.5"},
      {"gauge.sides", "5"},  // a set as its bit mask
  };
  edName->SetText("甲乙 丙");
  edName->SetPasswordChar('*');
  cboKind->SetItemIndex(2);
  chkOnly->SetChecked(true);
  bcPrint->SetChecked(true);
  rdoB->SetChecked(true);
  qrdoOne->SetChecked(true);
  qedNote->SetText("页脚");
  seDays->SetText("15");
  rgOrder->SetItemIndex(1);
  gauge->ratio = 2.5;
  gauge->sides = 5;
  std::string list, text;
  for (const StoredCase& c : cases) {
    list += std::string(c.entry) + ";";
    text += std::string(c.stored) + "\r\n";
    // A single entry gives exactly one line ending in CRLF.
    EXPECT_EQ(form->SchemeValueText(c.entry), std::string(c.stored) + "\r\n") << c.entry;
  }
  // The whole list gives the same lines, in entry order.
  ASSERT_EQ(form->SchemeValueText(list), text);

  edName->SetText("");
  edName->SetPasswordChar('\0');
  cboKind->SetItemIndex(0);
  chkOnly->SetChecked(false);
  bcPrint->SetChecked(false);
  // rdoA and rdoB share a parent, so checking rdoA clears rdoB. Loading rdoB as "True" must
  // therefore clear rdoA again.
  rdoA->SetChecked(true);
  qrdoOne->SetChecked(false);
  qedNote->SetText("");
  seDays->SetText("0");
  rgOrder->SetItemIndex(0);
  gauge->ratio = 0;
  gauge->sides = 0;
  ASSERT_TRUE(form->LoadControlValues(list, text));

  EXPECT_EQ(edName->Text(), "甲乙 丙");
  EXPECT_EQ(cboKind->ItemIndex(), 2);
  EXPECT_TRUE(chkOnly->Checked());
  EXPECT_TRUE(bcPrint->Checked());
  EXPECT_TRUE(rdoB->Checked());
  EXPECT_FALSE(rdoA->Checked());
  EXPECT_TRUE(qrdoOne->Checked());
  EXPECT_EQ(qedNote->Text(), "页脚");
  EXPECT_EQ(seDays->Value(), 15);
  EXPECT_EQ(rgOrder->ItemIndex(), 1);
  EXPECT_EQ(gauge->ratio, 2.5);
  EXPECT_EQ(gauge->sides, 5);
  // Storing again after the load gives the same text, so each value survives the round trip
  // unchanged.
  EXPECT_EQ(form->SchemeValueText(list), text);
}

TEST_F(ControlValuesTest, EntriesThatNameNothingStoredGiveEmptyLines) {
  edName->SetText("甲");
  cboKind->SetItemIndex(1);
  gauge->OnChange = MethodOf<&TValuesForm::Ignore>(form);
  // Entries with no dot, an empty part, an unknown component or an unpublished property give an
  // empty line. Names match without regard to case, blanks around the parts are trimmed, and a
  // combo box stores its item index for any property name.
  const std::vector<StoredCase> cases = {
      {"noDot", ""},           {".text", ""},          {"edName.", ""},
      {"ghost.text", ""},      {"edName.selected", ""},  // not published
      {"cboKind.selected", "1"},                          // a combo box stores its item index
      {"gauge.OnChange", ""},                             // a kind without a text
      {"edName.Text", "甲"},   {" edName . text ", "甲"},
  };
  for (const StoredCase& c : cases)
    EXPECT_EQ(form->SchemeValueText(c.entry), std::string(c.stored) + "\r\n") << c.entry;
}

TEST_F(ControlValuesTest, TheValueTextHasOneLinePerEntryAndNoneForATrailingSemicolon) {
  edName->SetText("甲");
  cboKind->SetItemIndex(1);
  EXPECT_EQ(form->SchemeValueText("edName.text;cboKind.itemindex;"), "甲\r\n1\r\n");
  // A blank entry or an entry naming nothing still takes a line, so later values keep their
  // positions. Only a trailing semicolon adds no line.
  EXPECT_EQ(form->SchemeValueText("edName.text; ;ghost.text;cboKind.itemindex"), "甲\r\n\r\n\r\n1\r\n");
  EXPECT_EQ(form->SchemeValueText(""), "");
}

TEST_F(ControlValuesTest, EntriesNamingNothingKeepLaterValuesInTheirLines) {
  const std::string list = "ghost.text;edName.text;nodot;cboKind.selected;gauge.ratio";
  // Values pair with entries by line. "x" for ghost and the blank line for nodot are consumed
  // without shifting later values, and brackets appear only for components that exist.
  ASSERT_TRUE(form->LoadControlValues(list, "x\r\n甲\r\n\r\n2\r\n0.5\r\n"));
  EXPECT_EQ(edName->Text(), "甲");
  EXPECT_EQ(cboKind->ItemIndex(), 2);
  EXPECT_EQ(gauge->ratio, 0.5);
  EXPECT_EQ(form->brackets, (std::vector<std::string>{"before edName=甲", "after edName=甲", "before cboKind=2",
                                                      "after cboKind=2", "before gauge=0.5", "after gauge=0.5"}));
}

TEST_F(ControlValuesTest, AValueThatDoesNotFitEndsTheLoadKeepingEarlierValues) {
  const std::string list = "edName.text;cboKind.itemindex;chkOnly.checked";
  // A value that is not a number, is empty, or is too large for an item index makes the load
  // answer false. edName, before it, keeps its value and chkOnly, after it, is never set.
  for (const char* bad : {"abc", "", "99999999999"}) {
    edName->SetText("");
    chkOnly->SetChecked(false);
    EXPECT_FALSE(form->LoadControlValues(list, "甲\r\n" + std::string(bad) + "\r\nTrue\r\n")) << bad;
    EXPECT_EQ(edName->Text(), "甲");
    EXPECT_FALSE(chkOnly->Checked());
  }
  EXPECT_FALSE(form->LoadControlValues("chkOnly.checked", "maybe\r\n"));
  // A decimal comma does not fit a Float property.
  EXPECT_FALSE(form->LoadControlValues("gauge.ratio", "1,5\r\n"));
}

TEST_F(ControlValuesTest, APropertyOfAKindWithoutTextStopsTheLoadAsDone) {
  // The load stops at gauge.OnChange yet answers true. chkOnly, after it, stays unchecked, and the
  // last bracket is a before with no after.
  ASSERT_TRUE(form->LoadControlValues("edName.text;gauge.OnChange;chkOnly.checked", "甲\r\nx\r\nTrue\r\n"));
  EXPECT_EQ(edName->Text(), "甲");
  EXPECT_FALSE(chkOnly->Checked());
  EXPECT_EQ(form->brackets.back(), "before gauge=x");
}

// ---- selection panels ----

TEST_F(ControlValuesTest, PanelsStoreTheirStyleAndTheirRangeOrList) {
  spItems->SetStyle(sp_Discrete);
  // A Discrete panel stores its style name, then F, then each row ended by R. With no rows only
  // the F remains.
  EXPECT_EQ(form->SchemeValueText("spItems.style"), "sp_Discrete" + F + "\r\n");
  AddRow(spItems, "A01");
  AddRow(spItems, "B02", {"螺丝", "个"});
  EXPECT_EQ(form->SchemeValueText("spItems.style"), "sp_Discrete" + F + "A01" + R + "B02" + C + "螺丝" + C + "个" + R + "\r\n");

  spItems->SetStyle(sp_UserChoice);
  spItems->SetUserChoice(false);
  // A UserChoice panel stores its style, then its flag. A false flag is followed by the rows; a
  // true flag is followed by begin and final separated by F. The property named in the entry does
  // not change the stored text.
  EXPECT_EQ(form->SchemeValueText("spItems.style"), "sp_UserChoice" + F + "False" + F + "A01" + R + "B02" + C + "螺丝" + C + "个" + R + "\r\n");
  spItems->edBegin->SetText("A");
  spItems->edFinal->SetText("Z");
  spItems->SetUserChoice(true);
  EXPECT_EQ(form->SchemeValueText("spItems.userchoice"), "sp_UserChoice" + F + "True" + F + "A" + F + "Z\r\n");

  spItems->SetStyle(sp_Range);
  EXPECT_EQ(form->SchemeValueText("spItems.style"), "sp_Range" + F + "A" + F + "Z\r\n");
}

TEST_F(ControlValuesTest, PanelValuesAreReadBackIntoTheirPart) {
  spItems->SetStyle(sp_UserChoice);
  spItems->SetUserChoice(false);
  // Loading a true flag switches the panel to its range and fills both edits. Only the before
  // bracket is recorded.
  ASSERT_TRUE(form->LoadControlValues("spItems.style", "sp_UserChoice" + F + "True" + F + "A01" + F + "B09\r\n"));
  EXPECT_TRUE(spItems->UserChoice());
  EXPECT_TRUE(spItems->IsRangeShown());
  EXPECT_EQ(spItems->edBegin->Text(), "A01");
  EXPECT_EQ(spItems->edFinal->Text(), "B09");
  EXPECT_EQ(form->brackets, (std::vector<std::string>{"before spItems=sp_UserChoice" + F + "True" + F + "A01" + F + "B09"}));

  ASSERT_TRUE(form->LoadControlValues("spItems.style", "sp_UserChoice" + F + "False" + F + "X" + C + "1" + R + "Y" + C + "2" + R + "\r\n"));
  EXPECT_FALSE(spItems->IsRangeShown());
  EXPECT_EQ(Rows(spItems), (std::vector<std::string>{"X|1", "Y|2"}));

  spItems->SetStyle(sp_Discrete);
  // The empty text between the two R is skipped, and P is padded to the two subitems Q has.
  ASSERT_TRUE(form->LoadControlValues("spItems.style", "sp_Discrete" + F + "P" + R + R + "Q" + C + "q1" + C + "q2" + R + "\r\n"));
  EXPECT_EQ(Rows(spItems), (std::vector<std::string>{"P||", "Q|q1|q2"}));  // the panel pads its rows
  // A Discrete value with no rows clears the list.
  ASSERT_TRUE(form->LoadControlValues("spItems.style", "sp_Discrete" + F + "\r\n"));
  EXPECT_EQ(spItems->Items().Count(), 0);

  spItems->SetStyle(sp_Range);
  ASSERT_TRUE(form->LoadControlValues("spItems.style", "sp_Range" + F + "甲" + F + "乙\r\n"));
  EXPECT_EQ(spItems->edBegin->Text(), "甲");
  EXPECT_EQ(spItems->edFinal->Text(), "乙");
}

TEST_F(ControlValuesTest, AListThatCannotBeReadEndsTheLoad) {
  spItems->SetStyle(sp_Discrete);
  spItems->OnItemChange = MethodOf<&TValuesForm::RefuseRow>(form);
  // The refused row fails the panel's load, so the whole load answers false: edName has been set
  // and chkOnly has not.
  EXPECT_FALSE(form->LoadControlValues("edName.text;spItems.style;chkOnly.checked",
                                       "甲\r\nsp_Discrete" + F + "A" + R + "\r\nTrue\r\n"));
  EXPECT_EQ(edName->Text(), "甲");
  EXPECT_FALSE(chkOnly->Checked());
  // The last argument is the 1-based field where the list starts; here it is the field after the
  // style name.
  EXPECT_FALSE(form->LoadPanelList(spItems, "sp_Discrete" + F + "A" + R, 2));
}

TEST_F(ControlValuesTest, PanelListTextAndLoadPanelListAreInverse) {
  AddRow(spItems, "A01", {"甲", "1"});
  AddRow(spItems, "A02", {"乙", ""});
  const std::string text = form->PanelListText(spItems);
  // A row whose last column is empty still has its C before the closing R.
  EXPECT_EQ(text, "A01" + C + "甲" + C + "1" + R + "A02" + C + "乙" + C + R);
  // Starting at field 3 skips "x" and "y"; the copied list then gives back the same text.
  ASSERT_TRUE(form->LoadPanelList(spDates, "x" + F + "y" + F + text, 3));
  EXPECT_EQ(form->PanelListText(spDates), text);
}

// ---- date and year-month fields ----

TEST_F(ControlValuesTest, ADateFieldStoresItsKeyShiftedByItsDefinition) {
  form->SetDateFields("edDay");
  edDay->SetText("2024/01/10");
  // A date field with no row for it in DynamicDates stores an empty line, even though it shows
  // text.
  EXPECT_EQ(form->SchemeValueText("edDay.text"), "\r\n");  // no definition
  struct Case {
    const char* definition;  // fields 3 to 7
    const char* stored;
  };
  const std::vector<Case> cases = {
      {"N|0|0|0|0", "20240110"}, {"Y|0|0|0|0", "20240110"},  {"Y|-1|1|1|0", "20231201"},
      {"Y|-1|1|2|0", "20231231"}, {"Y|0|0|1|0", "20240107"}, {"Y|0|1|0|-1", "20240109"},
  };
  for (const Case& c : cases) {
    form->DynamicDates->Clear();
    // The edNone row comes first, so the lookup must pick edDay's row by name rather than take the
    // first row. ReplaceAllText turns the readable "|" into F.
    form->DynamicDates->Add(ReplaceAllText("1|edNone|N|0|0|0|0|D", "|", F, false));
    form->DynamicDates->Add(ReplaceAllText("1|edDay|" + std::string(c.definition) + "|D", "|", F, false));
    EXPECT_EQ(form->SchemeValueText("edDay.text"), std::string(c.stored) + "\r\n") << c.definition;
  }
}

// A control whose name lies inside a registered name is no date or
// year-month field: its value is stored as typed and read back.
TEST_F(ControlValuesTest, AControlNamedLikePartOfADateFieldKeepsItsValue) {
  form->SetDateFields("edDayEnd");
  form->SetYearMonthFields("edMonthEnd");
  edDay->SetText("abc");
  edMonth->SetText("x1");
  // Fields are matched by whole name, so edDay is not taken for a part of edDayEnd.
  EXPECT_FALSE(form->IsDateField("edDay"));
  EXPECT_TRUE(form->IsDateField("edDayEnd"));
  EXPECT_FALSE(form->IsYearMonthField("edMonth"));
  const std::string text = form->SchemeValueText("edDay.text;edMonth.text");
  EXPECT_EQ(text, "abc\r\nx1\r\n");
  edDay->SetText("");
  edMonth->SetText("");
  ASSERT_TRUE(form->LoadControlValues("edDay.text;edMonth.text", text));
  EXPECT_EQ(edDay->Text(), "abc");
  EXPECT_EQ(edMonth->Text(), "x1");
}

TEST_F(ControlValuesTest, ADateRangePanelStoresBothKeysShiftedByTheirHalves) {
  form->SetDateFields("spDates");
  spDates->edBegin->SetText("2024/01/10");
  spDates->edFinal->SetText("2024/01/20");
  const std::string rule = "0|spDates|Y|-1|1|1|0|Y|-1|1|2|0|D";
  form->DynamicDates->Add(ReplaceAllText(rule, "|", F, false));
  // Each half of the range panel is shifted by its own five-field half of the rule.
  EXPECT_EQ(form->SchemeValueText("spDates.style"), "sp_Range" + F + "20231201" + F + "20231231\r\n");
  spDates->edBegin->SetText("");  // a blank begin stays blank
  // Only the final key follows the F, because the blank begin is not shifted into a date.
  EXPECT_EQ(form->DateFieldValue(spDates), F + "20231231");
  form->DynamicDates->SetStrings(0, ReplaceAllText("0|spDates|N|-1|1|1|0|Y|0|0|0|0|D", "|", F, false));
  spDates->edBegin->SetText("2024/01/02");
  // A begin half marked N is stored unshifted.
  EXPECT_EQ(form->DateFieldValue(spDates), "20240102" + F + "20240120");
}

TEST_F(ControlValuesTest, StoredDatesAreShownInTheFormsDateType) {
  form->SetDateFields("edDay,spDates");
  struct Case {
    const char *type, *separator, *stored, *shown;
  };
  // The cases show type 1 as year/month/day, type 2 as month-day-year and type 3 as
  // day.month.year. A short or empty stored value gives an empty key.
  const std::vector<Case> cases = {
      {"1", "/", "20240110", "2024/01/10"}, {"2", "-", "20240110", "01-10-2024"},
      {"3", ".", "20240110", "10.01.2024"}, {"1", "/", "2024", ""},
      {"1", "/", "", ""},
  };
  for (const Case& c : cases) {
    SetDateType(c.type, c.separator);
    ASSERT_TRUE(form->LoadControlValues("edDay.text;spDates.style",
                                        std::string(c.stored) + "\r\nsp_Range" + F + c.stored + F + "20241231\r\n"));
    EXPECT_EQ(edDay->EditMask(), form->DateMask());
    EXPECT_EQ(spDates->EditMask(), form->DateMask());
    const std::string key = *c.shown ? "20240110" : "";
    // The field's text is compared through DisplayDateToKey, so an unfilled mask counts as empty
    // whatever blanks it shows.
    EXPECT_EQ(form->DisplayDateToKey(edDay->Text()), key) << c.type << " " << c.stored;
    EXPECT_EQ(form->DisplayDateToKey(spDates->edBegin->Text()), key) << c.type << " " << c.stored;
    if (*c.shown) {
      EXPECT_EQ(edDay->Text(), c.shown);
      EXPECT_EQ(spDates->edBegin->Text(), c.shown);
    }
  }
}

TEST_F(ControlValuesTest, AYearMonthFieldIsStoredAsYearThenMonthAndShownInTheDateType) {
  form->SetYearMonthFields("edMonth");
  struct Case {
    const char *type, *shown, *stored;
  };
  // Type 1 shows the year first and type 2 the month first, yet both store year then month.
  const std::vector<Case> cases = {{"1", "2023/12", "202312"}, {"2", "12/2023", "202312"}};
  for (const Case& c : cases) {
    SetDateType(c.type, "/");
    ASSERT_TRUE(form->LoadControlValues("edMonth.text", std::string(c.stored) + "\r\n"));
    EXPECT_EQ(edMonth->EditMask(), form->YearMonthMask());
    EXPECT_EQ(edMonth->Text(), c.shown) << c.type;
    EXPECT_EQ(form->SchemeValueText("edMonth.text"), std::string(c.stored) + "\r\n") << c.type;
  }
}

// ---- the scheme record ----

class SchemeSaveTest : public ControlValuesTest {
 protected:
  void SetUp() override {
    ControlValuesTest::SetUp();
    // The form calls the service double through AppServer, and the double records each call so the
    // test can check the record sent.
    form->AppServer = Variant(service);
    form->UserID = "DS";
    form->ProgramID = "PQLR52";
    form->PropertyList = "edName.text;cboKind.itemindex;";
    edName->SetText("月报");
    cboKind->SetItemIndex(1);
  }
  std::shared_ptr<JobServiceDouble> service = std::make_shared<JobServiceDouble>();
};

TEST_F(SchemeSaveTest, TheSchemeRecordCarriesTheValueTextOfTheGivenList) {
  // The value text follows the list passed in, cboKind first. The record's list field is still the
  // form's PropertyList.
  ASSERT_TRUE(form->SaveScheme("cboKind.itemindex;edName.text", "本月", true));
  const auto calls = service->CallsOf("InsertConTable");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].Args.size(), 1u);
  // ServerConvert is applied only to the scheme name and the value text; the user and program IDs
  // go as they are.
  const Variant expected = Variant::ArrayOf({form->ServerConvert(Variant("本月")), "DS", "20250314", "PQLR52",
                                             "edName.text;cboKind.itemindex;",
                                             form->ServerConvert(Variant("1\r\n月报\r\n")), true});
  EXPECT_TRUE(calls[0].Args[0] == expected) << calls[0].Args[0].ToString();
}

TEST_F(SchemeSaveTest, ARefusalOrAMissingSessionGivesFalse) {
  ASSERT_TRUE(form->SaveScheme(form->PropertyList, "本月", false));
  // The double refuses a second save under the same name, and SaveScheme answers false without
  // raising.
  EXPECT_FALSE(form->SaveScheme(form->PropertyList, "本月", false));  // the server answers "scheme exists"
  service->Missing = {"insertcontable"};
  // With the insertcontable call listed as missing, SaveScheme answers false.
  EXPECT_FALSE(form->SaveScheme(form->PropertyList, "下月", false));
  form->AppServer = Variant();
  // An empty AppServer, meaning no session, also answers false.
  EXPECT_FALSE(form->SaveScheme(form->PropertyList, "下月", false));
}

// ---- request encodings ----

TEST_F(ControlValuesTest, APanelGivesARangeOrAListToTheRequest) {
  // An array indexed 1 to 3; PutPanelValue writes only the slot it is given.
  Variant values = Variant::Array(1, 3);
  spItems->SetStyle(sp_Range);
  spItems->edBegin->SetText("A");
  spItems->edFinal->SetText("Z");
  form->PutPanelValue(spItems, values, 2);
  // A range is sent as "\x04" followed by begin and final.
  EXPECT_TRUE(values[2] == Variant::ArrayOf({"\x04", "A", "Z"}));

  spItems->SetStyle(sp_UserChoice);
  spItems->SetUserChoice(false);
  AddRow(spItems, "A01");
  AddRow(spItems, "B02", {"螺丝", "个"});
  const Variant list = Variant::ArrayOf(
      {"\x05", Variant::ArrayOf({"A01"}), Variant::ArrayOf({"B02", "螺丝", "个"})});
  form->PutPanelValue(spItems, values, 3);
  EXPECT_TRUE(values[3] == list);
  // Index -1 replaces the whole values array with the panel's value.
  form->PutPanelValue(spItems, values, -1);
  EXPECT_TRUE(values == list);
}

TEST_F(ControlValuesTest, AYearMonthRangeIsSentAsYearThenMonthInOrder) {
  struct Case {
    const char *type, *separator, *from, *to, *sentFrom, *sentTo;
  };
  // A reversed range is sent earlier month first, blanks around a value are trimmed, type 4 years
  // 113 and 112 are sent as 2024 and 2023, and an unfilled mask is sent as "".
  const std::vector<Case> cases = {
      {"1", "/", "2023/12", "2024/03", "202312", "202403"}, {"1", "/", "2024/03", "2023/12", "202312", "202403"},
      {"2", "/", "03/2024", " 12/2023 ", "202312", "202403"}, {"3", "-", "12-2023", "01-2024", "202312", "202401"},
      {"4", "/", "113/01", "112/12", "202312", "202401"},     {"1", "/", "    /  ", "2024/01", "", "202401"},
  };
  for (const Case& c : cases) {
    SetDateType(c.type, c.separator);
    Variant values = Variant::Array(0, 1);
    form->PutYearMonthRange(c.from, c.to, 1, values);
    EXPECT_TRUE(values[1] == Variant::ArrayOf({"\x04", c.sentFrom, c.sentTo}))
        << c.type << " " << c.from << " " << values[1][1].ToString() << " " << values[1][2].ToString();
  }
}

}  // namespace
}  // namespace qv::test
