// The date-shift editor over a small owner form that routes its controls'
// events as the job form and the save-scheme dialog do: entries loaded into
// the rows and stored back, the switch and mode rules, stores only by the
// user's hand, and malformed entries.
#include "forms/options/DateShiftEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/SpinEdit.h"
#include "services/LibStrs.h"

namespace qv::test {
namespace {

// An entry written with "|" for the field separator.
std::string E(const std::string& text) { return ReplaceAllText(text, "|", "\x03", false); }

// The owner: the controls of the editor, each event routed as the forms do.
class TShiftOwner : public TForm {
 public:
  explicit TShiftOwner(TComponent* owner) : TForm(owner) {
    editor.Conditions = new TComboBox(this);
    editor.RangePanel = new TPanel(this);
    editor.SinglePanel = new TPanel(this);
    editor.Entries = &entries;
    for (DateShiftRow* row : Rows()) {
      row->Shift = new TCheckBox(this);
      row->Count = new TSpinEdit(this);
      row->Unit = new TComboBox(this);
      row->Mode = new TComboBox(this);
      row->Days = new TSpinEdit(this);
      row->SetUp();
      row->Shift->OnClick = MethodOf<&TShiftOwner::SwitchClick>(this);
      row->Mode->OnChange = MethodOf<&TShiftOwner::ModeChange>(this);
      const TNotifyEvent valueChange = MethodOf<&TShiftOwner::ValueChange>(this);
      row->Count->OnChange = valueChange;
      row->Unit->OnChange = valueChange;
      row->Days->OnChange = valueChange;
    }
  }
  std::vector<DateShiftRow*> Rows() { return {&editor.Begin, &editor.End, &editor.Single}; }
  DateShiftRow& RowOf(TObject* control) {
    for (DateShiftRow* row : Rows())
      if (row->Shift == control || row->Mode == control) return *row;
    return editor.Single;
  }
  void SwitchClick(TObject* sender) { editor.SwitchClicked(RowOf(sender), true); }
  void ModeChange(TObject* sender) { editor.ModeChanged(RowOf(sender)); }
  void ValueChange(TObject*) { editor.ValueChanged(); }

  // Puts the entries in and chooses the first.
  void Fill(const std::vector<std::string>& texts) {
    editor.Clear();
    for (const std::string& text : texts) editor.Add(GetField(text, "\x03", 2), text);
    editor.Select(0);
  }

  TStringList entries;
  DateShiftEditor editor;
};

class DateShiftEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { owner = CreateForm<TShiftOwner>(nullptr); }
  void TearDown() override { TObject::Free(owner); }

  DateShiftEditor& editor() { return owner->editor; }
  std::string Entry(int i) { return owner->entries.Strings(i); }
  // What a row shows: switch, count, unit, mode, days.
  static std::string Shown(const DateShiftRow& row) {
    return std::string(row.Shift->Checked() ? "Y" : "N") + "|" + row.Count->Text() + "|" +
           std::to_string(row.Unit->ItemIndex()) + "|" + std::to_string(row.Mode->ItemIndex()) + "|" + row.Days->Text();
  }
  // Which of count, unit, mode and days are enabled, as "1" and "0".
  static std::string Enabled(const DateShiftRow& row) {
    std::string flags;
    for (const TControl* control : std::initializer_list<const TControl*>{row.Count, row.Unit, row.Mode, row.Days})
      flags += control->Enabled() ? "1" : "0";
    return flags;
  }
  // A user's choice in a combo box: the next item.
  static void ChooseNext(TComboBox& combo) {
    Word key = VK_DOWN;
    combo.KeyDown(key, 0);
  }

  TShiftOwner* owner = nullptr;
};

TEST_F(DateShiftEditorTest, AFreshRowHasItsLimitsAndItems) {
  const DateShiftRow& row = editor().Single;
  EXPECT_EQ(row.Count->MinValue(), -99);
  EXPECT_EQ(row.Count->MaxValue(), 99);
  EXPECT_EQ(row.Count->MaxLength(), 3);
  EXPECT_EQ(row.Days->MinValue(), -999);
  EXPECT_EQ(row.Days->MaxValue(), 999);
  EXPECT_EQ(row.Days->MaxLength(), 4);
  EXPECT_EQ(row.Count->Text(), "0");
  EXPECT_EQ(row.Days->Text(), "0");
  EXPECT_EQ(row.Unit->Items().ToVector(), (std::vector<std::string>{"周", "月"}));
  EXPECT_EQ(row.Mode->Items().ToVector(), (std::vector<std::string>{"加/减", "第一天", "最后一天"}));
  for (const TComboBox* combo : {row.Unit, row.Mode}) {
    EXPECT_EQ(combo->Style(), csDropDownList);
    EXPECT_EQ(combo->ItemIndex(), 0);
  }
}

TEST_F(DateShiftEditorTest, AnEntryLoadsIntoItsRowsAndIsStoredBackWithoutItsIndex) {
  const struct {
    const char* entry;
    const char* stored;
    const char *begin, *end, *single;  // what the rows show; nullptr for rows not loaded
  } cases[] = {
      {"1|edDay|Y|-1|1|1|0|D", "1|edDay|Y|-1|1|1|0|D", nullptr, nullptr, "Y|-1|1|1|0"},
      {"1|edDay|N|3|0|0|-7|D|5", "1|edDay|N|3|0|0|-7|D", nullptr, nullptr, "N|3|0|0|-7"},
      {"0|spDates|Y|-2|0|2|0|N|3|1|0|-5|D", "0|spDates|Y|-2|0|2|0|N|3|1|0|-5|D", "Y|-2|0|2|0", "N|3|1|0|-5", nullptr},
      {"0|spDates|N|0|0|0|0|Y|1|1|2|0|D|12", "0|spDates|N|0|0|0|0|Y|1|1|2|0|D", "N|0|0|0|0", "Y|1|1|2|0", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    owner->Fill({E(c.entry)});
    EXPECT_EQ(Entry(0), E(c.stored));
    const bool range = c.begin != nullptr;
    EXPECT_EQ(editor().RangePanel->Visible(), range);
    EXPECT_EQ(editor().SinglePanel->Visible(), !range);
    if (range) {
      EXPECT_EQ(Shown(editor().Begin), c.begin);
      EXPECT_EQ(Shown(editor().End), c.end);
    } else {
      EXPECT_EQ(Shown(editor().Single), c.single);
    }
    EXPECT_FALSE(editor().Editing);
  }
}

TEST_F(DateShiftEditorTest, ADateRowIsUsableExactlyWhileItsSwitchIsOnAndDaysOnlyWhenAdding) {
  const struct {
    const char* entry;
    const char* enabled;  // count, unit, mode, days
  } cases[] = {
      {"1|edDay|Y|1|0|0|0|D", "1111"}, {"1|edDay|Y|1|0|1|0|D", "1110"}, {"1|edDay|Y|1|0|2|0|D", "1110"},
      {"1|edDay|N|1|0|0|0|D", "0000"}, {"1|edDay|N|1|0|2|0|D", "0000"},
  };
  for (const auto& c : cases) {
    owner->Fill({E(c.entry)});
    EXPECT_EQ(Enabled(editor().Single), c.enabled) << c.entry;
  }

  // Switching on and choosing another mode follow the same rules.
  owner->Fill({E("1|edDay|N|0|0|0|0|D")});
  editor().Single.Shift->SetChecked(true);
  EXPECT_EQ(Enabled(editor().Single), "1111");
  ChooseNext(*editor().Single.Mode);
  EXPECT_EQ(Enabled(editor().Single), "1110");
  editor().Single.Mode->SetItemIndex(1);
  ChooseNext(*editor().Single.Mode);  // 最后一天
  EXPECT_EQ(Enabled(editor().Single), "1110");
  editor().Single.Mode->SetItemIndex(1);
  Word up = VK_UP;
  editor().Single.Mode->KeyDown(up, 0);  // back to 加/减
  EXPECT_EQ(Enabled(editor().Single), "1111");
}

TEST_F(DateShiftEditorTest, AYearMonthFollowsItsSwitchWithTheCountAloneAndItsRangeEndsInMonths) {
  owner->Fill({E("0|spMonths|Y|-1|0|0|0|N|2|0|0|0|M")});
  EXPECT_EQ(editor().Begin.Count->Enabled(), true);
  EXPECT_EQ(editor().End.Count->Enabled(), false);
  EXPECT_EQ(editor().Begin.Unit->ItemIndex(), 0);  // the begin keeps its unit
  EXPECT_EQ(editor().End.Unit->ItemIndex(), 1);
  EXPECT_EQ(Entry(0), E("0|spMonths|Y|-1|0|0|0|N|2|1|0|0|M"));
  // Unit, mode and days do not apply to a year-month.
  EXPECT_EQ(Enabled(editor().Begin), "1000");

  // Switched off, the count goes with the switch.
  editor().Begin.Shift->SetChecked(false);
  EXPECT_EQ(Enabled(editor().Begin), "0000");

  // A single year-month keeps its unit.
  owner->Fill({E("1|edMonth|Y|-1|0|0|0|M")});
  EXPECT_TRUE(editor().Single.Count->Enabled());
  EXPECT_EQ(editor().Single.Unit->ItemIndex(), 0);
  EXPECT_EQ(Entry(0), E("1|edMonth|Y|-1|0|0|0|M"));
}

TEST_F(DateShiftEditorTest, OnlyTheSwitchsOwnClickStoresTheEntry) {
  owner->Fill({E("1|edDay|N|-1|1|1|0|D")});
  editor().Single.Shift->OnClick = TNotifyEvent();
  editor().Single.Shift->SetChecked(true);
  editor().SwitchClicked(editor().Single, false);
  EXPECT_TRUE(editor().Single.Count->Enabled());  // the rule applies either way
  EXPECT_EQ(Entry(0), E("1|edDay|N|-1|1|1|0|D"));
  editor().SwitchClicked(editor().Single, true);
  EXPECT_EQ(Entry(0), E("1|edDay|Y|-1|1|1|0|D"));
}

TEST_F(DateShiftEditorTest, ValuesAndModesAreStoredOnlyOnceTheUserEnteredASetting) {
  owner->Fill({E("0|spDates|Y|0|0|0|0|Y|0|0|0|0|D")});
  editor().End.Count->SetText("4");
  ChooseNext(*editor().End.Mode);
  EXPECT_EQ(Entry(0), E("0|spDates|Y|0|0|0|0|Y|0|0|0|0|D"));
  EXPECT_FALSE(editor().End.Days->Enabled());  // the mode rule applies either way

  editor().SettingEntered();
  editor().End.Days->SetText("3");
  EXPECT_EQ(Entry(0), E("0|spDates|Y|0|0|0|0|Y|4|0|1|3|D"));
  ChooseNext(*editor().End.Mode);
  ChooseNext(*editor().Begin.Unit);
  EXPECT_EQ(Entry(0), E("0|spDates|Y|0|1|0|0|Y|4|0|2|3|D"));

  // Choosing a condition ends the editing.
  editor().Select(0);
  editor().End.Count->SetText("9");
  EXPECT_EQ(Entry(0), E("0|spDates|Y|0|1|0|0|Y|4|0|2|3|D"));
}

// Setting the controls raises their events; the entry being loaded must not
// take in the rows while they are half set.
TEST_F(DateShiftEditorTest, LoadingAnEntryNeverStoresHalfLoadedRows) {
  owner->Fill({E("1|edA|Y|5|1|2|9|D"), E("1|edB|N|0|0|0|0|D"), E("1|edC|N|3|x|0|0|D")});
  editor().SettingEntered();
  editor().Select(1);
  EXPECT_EQ(Entry(1), E("1|edB|N|0|0|0|0|D"));
  editor().Select(0);
  editor().SettingEntered();
  editor().Select(2);  // its unit is no number: the load stops at it
  EXPECT_EQ(Entry(2), E("1|edC|N|3|x|0|0|D"));
  EXPECT_EQ(Entry(0), E("1|edA|Y|5|1|2|9|D"));
  EXPECT_TRUE(editor().SinglePanel->Visible());
}

TEST_F(DateShiftEditorTest, MalformedEntriesLoadAsFarAsTheyGoAndKeepTheirText) {
  const char* const kept[] = {
      "",
      "1",
      "0",
      "1|edDay",
      "0|spDates|Y|1|0|0|0",
      "1|edDay|Y|1|9|0|0|D",
      "1|edDay|Y|1|0|-1|0|D",
      "1|edDay|Y|1|0|3|0|D",
      "1|edDay|Y|1|0|99999999999999999999|0|D",
      "0|spDates|Y|1|0|0|0|Y|1| 1|0|0|D",
      "||||||||",
  };
  for (const char* text : kept) {
    SCOPED_TRACE(text);
    EXPECT_NO_THROW(owner->Fill({E(text)}));
    EXPECT_EQ(Entry(0), E(text));
    EXPECT_NE(editor().RangePanel->Visible(), editor().SinglePanel->Visible());
  }
  // Texts where numbers belong are carried as they are.
  owner->Fill({E("1|edDay|Y|abc|1|0||D|x|y")});
  EXPECT_EQ(Entry(0), E("1|edDay|Y|abc|1|0||D"));
}

TEST_F(DateShiftEditorTest, NothingSelectedOrNoListIsLeftAlone) {
  owner->Fill({});
  EXPECT_TRUE(editor().Empty());
  EXPECT_NO_THROW(editor().Select(3));
  EXPECT_EQ(editor().Conditions->ItemIndex(), -1);
  EXPECT_NO_THROW(editor().StoreSelected());
  owner->Fill({E("1|edDay|N|0|0|0|0|D")});
  editor().Select(-1);
  editor().SettingEntered();
  editor().Single.Count->SetText("2");
  EXPECT_EQ(Entry(0), E("1|edDay|N|0|0|0|0|D"));
  editor().Entries = nullptr;
  EXPECT_TRUE(editor().Empty());
  EXPECT_NO_THROW(editor().LoadSelected());
  EXPECT_NO_THROW(editor().Select(0));
}

TEST_F(DateShiftEditorTest, ASpinLeftWithoutANumberReadsZero) {
  const struct {
    const char *typed, *left;
  } cases[] = {
      {"", "0"},    {"   ", "0"}, {"abc", "0"}, {"-", "0"},   {"00", "0"},    {"-0", "0"},
      {"1.5", "0"}, {"12", "12"}, {"-3", "-3"}, {"+4", "+4"}, {" 5 ", " 5 "}, {"99999999999", "0"},
  };
  TSpinEdit& spin = *editor().Single.Days;
  for (const auto& c : cases) {
    spin.SetText(c.typed);
    DateShiftEditor::CorrectOnExit(spin);
    EXPECT_EQ(spin.Text(), c.left) << "'" << c.typed << "'";
  }
}

}  // namespace
}  // namespace qv::test
