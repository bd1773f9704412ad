// F2 lookups of the condition form: the request the lookup window gets and
// what its reply puts into a selection panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionFormTest.h"
#include "controls/SelectPnl.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/PageControl.h"

namespace qv::test {
namespace {

Variant Row(const std::vector<std::string>& columns) {
  std::vector<Variant> values(columns.begin(), columns.end());
  return Variant::ArrayOf(values);
}

const std::vector<std::string> kSixColumns = {"A01", "螺丝", "M3", "个", "钢", "备注"};

class PanelLookupsTest : public SessionFormTest {
 protected:
  void SetUp() override {
    SessionFormTest::SetUp();
    // The lookup window is the host's double, so each F2GetData request it gets is recorded in its
    // Calls and answered with its LookupReply.
    form->LookupWindow = Variant(host->LookupWindow);
    // The panel is owned by the form and sits on tsOption1, so LookupPanelField finds the list and
    // edits inside a TSelectPanel and accepts them.
    panel = new TSelectPanel(form);
    panel->SetName("spItems");
    panel->SetParent(form->tsOption1);
  }
  void TearDown() override {
    // The recorded requests hold the host object, which holds the lookup
    // window: dropping them breaks the cycle.
    host->LookupWindow->Calls.clear();
    SessionFormTest::TearDown();
  }

  // The texts of the panel's list, row by row.
  std::vector<std::vector<std::string>> ListRows() const {
    std::vector<std::vector<std::string>> rows;
    // Each list item becomes its caption followed by its non-empty sub-item texts. A two-column
    // reply row therefore compares as {"B02", "螺母"} and is not padded with blanks up to the list's
    // column count.
    for (TListItem* item : panel->ListBox->Items()) {
      std::vector<std::string> row = {item->Caption()};
      for (int i = 0; i < item->SubItems().Count(); ++i)
        if (!item->SubItems()[i].empty()) row.push_back(item->SubItems()[i]);
      rows.push_back(row);
    }
    return rows;
  }

  // Each SetUp creates the panel afresh; the form owns it.
  TSelectPanel* panel = nullptr;
};

// The request is a 0-based array of 19 values. Parts 0 to 4 come from GetLookupData's own
// arguments. Parts 10, 14 and 15 come from the form fields set here. The rest come from the
// session the fixture built: the company, the database, the form's handle, the host object and the
// user.
TEST_F(PanelLookupsTest, TheLookupWindowGetsTheNineteenPartRequest) {
  form->ProductID = 7;
  form->Restriction = "1";
  form->RightsLetter8 = true;
  Variant result;
  // The true passed here arrives as part 3, which is false when the lookup is asked from an edit.
  form->GetLookupData("INVMB", "01", result, true, "A0", Variant::ArrayOf({"C01"}));
  const auto calls = host->LookupWindow->CallsOf("F2GetData");
  ASSERT_EQ(calls.size(), 1u);
  const Variant& request = calls[0].Args[0];
  ASSERT_EQ(request.LowBound(), 0);
  ASSERT_EQ(request.HighBound(), 18);
  EXPECT_EQ(request[0].ToString(), "INVMB");
  EXPECT_EQ(request[1].ToString(), "01");
  EXPECT_EQ(request[2][0].ToString(), "C01");
  EXPECT_TRUE(request[3].ToBool());
  EXPECT_EQ(request[4].ToString(), "A0");
  EXPECT_EQ(request[5].ToString(), "796");
  EXPECT_EQ(request[6].ToString(), "DEMO");
  EXPECT_EQ(request[7].ToInt64(), static_cast<long long>(form->Handle()));
  EXPECT_EQ(request[8].ToInt(), 1);
  EXPECT_FALSE(request[9].ToBool());
  EXPECT_EQ(request[10].ToInt(), 7);
  // Parts 11 to 13 carry nothing for this call and must still be present as empty texts, so that
  // part 14 keeps its place.
  for (int i : {11, 12, 13}) EXPECT_EQ(request[i].ToString(), "") << i;
  EXPECT_EQ(request[14].ToString(), "1");
  EXPECT_TRUE(request[15].ToBool());
  EXPECT_FALSE(request[16].ToBool());
  EXPECT_EQ(request[17].ToObject(), host);
  EXPECT_EQ(request[18].ToString(), "DS");

  // Without a lookup window no request can go out, and the result is left empty and not filled
  // with a default.
  form->LookupWindow = Variant();
  form->GetLookupData("INVMB", "01", result, true, "", Variant());
  EXPECT_TRUE(result.IsEmpty());
}

TEST_F(PanelLookupsTest, RowsGoIntoThePanelsListAtMostFourColumnsUnlessAllAreAsked) {
  const struct {
    const char* label;
    bool useDiscard;
    bool allColumns;
    std::vector<std::vector<std::string>> expected;
  } cases[] = {
      {"four columns", false, false, {{"A01", "螺丝", "M3", "个"}, {"B02", "螺母"}}},
      {"all columns", false, true, {kSixColumns, {"B02", "螺母"}}},
      {"joined by the discard text", true, false, {{"A01-螺丝-M3-个"}, {"B02-螺母"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The same panel serves every case, so the list is emptied first; otherwise rows from the
    // previous case would stay in front of the new ones.
    panel->ListBox->ClearRows();
    panel->SetUseDiscard(c.useDiscard);
    panel->SetDiscard("-");
    // The six-column row shows the four-column limit. The two-column row shows that a short row is
    // kept as it is in every mode.
    host->LookupWindow->LookupReply = Variant::ArrayOf({Row(kSixColumns), Row({"B02", "螺母"})});
    form->LookupPanelField(panel->ListBox, "INVMB", c.allColumns, "", Variant(), "01");
    EXPECT_EQ(ListRows(), c.expected);
  }
}

// A reply that is an array of rows puts the first column of its first row into the edit, and a
// plain value goes in whole. With discard on, a single row is joined. A null reply leaves the
// edit's text untouched.
TEST_F(PanelLookupsTest, AChosenRowFillsTheEditItWasAskedFrom) {
  const struct {
    const char* label;
    bool useDiscard;
    Variant reply;
    const char* expected;
  } cases[] = {
      {"first column of the first row", false, Variant::ArrayOf({Row({"A01", "螺丝"}), Row({"B02"})}), "A01"},
      {"a single value", false, Variant("C03"), "C03"},
      {"the row joined", true, Row({"A01", "螺丝"}), "A01/螺丝"},
      {"nothing chosen", false, Variant::Null(), "kept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // "kept" is set again before each case, so the null case shows that the old text survives.
    panel->edBegin->SetText("kept");
    panel->SetUseDiscard(c.useDiscard);
    panel->SetDiscard("/");
    host->LookupWindow->LookupReply = c.reply;
    form->LookupPanelField(panel->edBegin, "INVMA", false, "A", Variant(), "01");
    EXPECT_EQ(panel->edBegin->Text(), c.expected);
    // Part 3 of the request tells an edit target (false) from a list target.
    EXPECT_FALSE(host->LookupWindow->CallsOf("F2GetData").back().Args[0][3].ToBool());  // from an edit
  }
}

// The lookup window is outside the system: a reply of any shape fills what
// it can and raises nothing.
TEST_F(PanelLookupsTest, AReplyOfAnyShapeFillsWhatItCan) {
  // The reply holds, in order: a normal row, a plain text, a number, an empty array (bounds 0 to
  // -1), an array that holds an object, and a two-dimensional array.
  const Variant odd = Variant::ArrayOf({Row({"A01", "螺丝"}), Variant("B02"), Variant(7), Variant::Array(0, -1),
                                        Variant::ArrayOf({Variant(host)}), Variant::Array2(0, 1, 0, 1)});
  host->LookupWindow->LookupReply = odd;
  EXPECT_NO_THROW(form->LookupPanelField(panel->ListBox, "INVMB", false, "", Variant(), "01"));
  ASSERT_FALSE(ListRows().empty());
  EXPECT_EQ(ListRows()[0], (std::vector<std::string>{"A01", "螺丝"}));
  // Joined, every value is a row: a plain value is a row of one column.
  panel->SetUseDiscard(true);
  panel->SetDiscard("/");
  panel->ListBox->ClearRows();
  EXPECT_NO_THROW(form->LookupPanelField(panel->ListBox, "INVMB", false, "", Variant(), "01"));
  const auto rows = ListRows();
  // Only the first three rows are pinned. The objects and empty arrays after them may give rows or
  // not, but must not throw.
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::vector<std::string>{"A01/螺丝"});
  EXPECT_EQ(rows[1], std::vector<std::string>{"B02"});
  EXPECT_EQ(rows[2], std::vector<std::string>{"7"});

  for (const Variant& reply : {Variant::Array(0, -1), Variant::ArrayOf({Variant::Array(0, -1)}), Variant(host),
                               Variant::Array2(0, 1, 0, 1)}) {
    panel->SetUseDiscard(false);
    EXPECT_NO_THROW(form->LookupPanelField(panel->edBegin, "INVMA", false, "", Variant(), "01"));
    host->LookupWindow->LookupReply = reply;
    EXPECT_NO_THROW(form->LookupPanelField(panel->edBegin, "INVMA", false, "", Variant(), "01"));
    EXPECT_EQ(panel->edBegin->Text(), "");
  }
}

// A plain TEdit on the same page does not lie inside a selection panel. The call is refused with
// one message box that names TSelectPanel, and no request reaches the lookup window.
TEST_F(PanelLookupsTest, AControlOutsideASelectionPanelIsRefusedWithAMessage) {
  auto* edit = new TEdit(form);
  edit->SetParent(form->tsOption1);
  form->LookupPanelField(edit, "INVMB", false, "", Variant(), "01");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_NE(dialogs[0].message.find("TSelectPanel"), std::string::npos) << dialogs[0].message;
  EXPECT_TRUE(host->LookupWindow->CallsOf("F2GetData").empty());
}

}  // namespace
}  // namespace qv::test
