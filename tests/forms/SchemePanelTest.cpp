// The condition scheme panel of the form: the list of the user's schemes,
// opening, deleting and renaming them, and the list's view modes, on a
// session that keeps schemes in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SessionFormTest.h"
#include "platform/core/Exception.h"
#include "platform/core/DateFormat.h"
#include "platform/core/FormatSettings.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/ToolBar.h"
#include "support/JobServiceDouble.h"

namespace qv::test {
namespace {

// The form with what opening a scheme calls recorded.
class TSchemeForm : public TSessionForm {
 public:
  using TSessionForm::TSessionForm;
  // Records every call and returns loadAnswer, so a test can make loading the values fail.
  bool LoadControlValues(const std::string& properties, const std::string& values) override {
    loaded.push_back({properties, values});
    return loadAnswer;
  }
  // Counts how often the form reports an opened scheme.
  bool SchemeOpened() override {
    ++opened;
    return true;
  }
  std::vector<std::pair<std::string, std::string>> loaded;
  bool loadAnswer = true;
  int opened = 0;
};

// A stored scheme row: name, user, program id, control properties, the values text and a compact
// creation date. The values end in CRLF so the test can check that the text passes through
// unchanged.
std::vector<Variant> Scheme(const std::string& name, const std::string& user, const std::string& date = "20250314") {
  return {Variant(name), Variant(user), Variant("PQLR52"), Variant("edName.text"), Variant(name + "的值\r\n"),
          Variant(date)};
}

class SchemePanelTest : public SessionFormTest {
 protected:
  // The base fixture's form is freed and replaced by a TSchemeForm. User U01 and program PQLR52
  // decide which of the service's rows the list shows.
  void SetUp() override {
    SessionFormTest::SetUp();
    // Freed before `form` is reassigned, since the pointer to the old form is lost afterwards.
    TObject::Free(form);
    scheming = CreateForm<TSchemeForm>(nullptr);
    form = scheming;
    form->HostObject = Variant(host);
    form->UserID = "U01";
    form->ProgramID = "PQLR52";
    form->AppServer = Variant(service);
    form->LocalServer = true;
  }

  // The captions of the listed schemes, in list order.
  std::vector<std::string> Listed() const {
    // Captions come back in list order, so a comparison also checks the sorting.
    std::vector<std::string> captions;
    for (TListItem* item : form->lstCondition->Items()) captions.push_back(item->Caption());
    return captions;
  }
  // Selects the listed item with this caption and returns it; a missing caption fails the test and
  // returns nullptr.
  TListItem* Select(const std::string& caption) {
    for (TListItem* item : form->lstCondition->Items())
      if (item->Caption() == caption) {
        form->lstCondition->SetSelected(item);
        return item;
      }
    ADD_FAILURE() << caption << " is not listed";
    return nullptr;
  }

  // The double keeps the scheme rows in memory and records each call with its arguments.
  std::shared_ptr<JobServiceDouble> service = std::make_shared<JobServiceDouble>();
  TSchemeForm* scheming = nullptr;
};

// Only rows of user U01 are listed, sorted by caption. The date shows in the short date format and
// the program id is passed as the second argument of LoadTable.
TEST_F(SchemePanelTest, TheListShowsTheUsersSchemesOfTheProgramWithTheirCreationDates) {
  service->Schemes = {Scheme("月报", "U01", "20250314"), Scheme("年报", "U01", "20241231"), Scheme("他的", "U02")};
  form->lstCondition->SetViewStyle(vsReport);
  ASSERT_TRUE(form->LoadSchemeList());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"年报", "月报"}));  // sorted by caption
  TListItem* monthly = Select("月报");
  ASSERT_EQ(monthly->SubItems().Count(), 1);
  EXPECT_EQ(monthly->SubItems()[0], FormatDateTime(FormatSettings().ShortDateFormat, EncodeDate(2025, 3, 14)));
  EXPECT_EQ(monthly->ImageIndex(), 0);
  EXPECT_EQ(form->lstCondition->ViewStyle(), vsReport);  // the view mode survives the reload
  ASSERT_EQ(service->CallsOf("LoadTable").size(), 1u);
  EXPECT_EQ(service->CallsOf("LoadTable")[0].Args[0][1].ToString(), "PQLR52");

  // Reloading from an empty store clears the old items.
  service->Schemes.clear();
  ASSERT_TRUE(form->LoadSchemeList());
  EXPECT_TRUE(Listed().empty());
}

// Rows of another server may hold nulls: such a scheme is listed without a
// date, and opens with no values.
TEST_F(SchemePanelTest, NullFieldsOfAStoredSchemeReadAsEmptyText) {
  // Null values and a null date.
  std::vector<Variant> scheme = Scheme("月报", "U01");
  scheme[4] = Variant::Null();
  scheme[5] = Variant::Null();
  service->Schemes = {scheme};
  ASSERT_TRUE(form->LoadSchemeList());
  ASSERT_EQ(Listed(), std::vector<std::string>{"月报"});
  EXPECT_EQ(Select("月报")->SubItems()[0], "");
  form->btnOpenClick(nullptr);
  ASSERT_EQ(scheming->loaded.size(), 1u);
  EXPECT_EQ(scheming->loaded[0].second, "");
}

// With no AppServer the load reports failure and lists nothing.
TEST_F(SchemePanelTest, WithoutASessionTheListStaysEmpty) {
  form->AppServer = Variant();
  EXPECT_FALSE(form->LoadSchemeList());
  EXPECT_TRUE(Listed().empty());
}

TEST_F(SchemePanelTest, AServerErrorWhileListingReachesTheCallerWithTheCursorBack) {
  // The double is told to treat this method as missing, so the listing call raises.
  service->Missing.insert("loadtable");
  EXPECT_THROW(form->LoadSchemeList(), Exception);
  EXPECT_EQ(Application().ScreenCursor(), crDefault);
}

TEST_F(SchemePanelTest, OpeningASchemeLoadsItsValuesIntoTheControls) {
  service->Schemes = {Scheme("月报", "U01")};
  form->LoadSchemeList();
  // With nothing selected, opening does nothing.
  form->btnOpenClick(nullptr);  // nothing selected
  EXPECT_TRUE(scheming->loaded.empty());

  Select("月报");
  form->btnOpenClick(nullptr);
  ASSERT_EQ(scheming->loaded.size(), 1u);
  EXPECT_EQ(scheming->loaded[0], (std::pair<std::string, std::string>{"edName.text", "月报的值\r\n"}));
  EXPECT_EQ(scheming->opened, 1);
  EXPECT_TRUE(dialogs.empty());

  // A failed load shows a dialog carrying code 200235, yet SchemeOpened is still called.
  scheming->loadAnswer = false;
  form->btnOpenClick(nullptr);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_NE(dialogs[0].message.find("200235"), std::string::npos) << dialogs[0].message;
  EXPECT_EQ(scheming->opened, 2);  // told after every open
}

// Answering No leaves both rows. Yes deletes through DeleteConTable keyed by name, user and
// program, then relists.
TEST_F(SchemePanelTest, DeletingAsksFirstAndReloadsTheList) {
  service->Schemes = {Scheme("月报", "U01"), Scheme("年报", "U01")};
  form->LoadSchemeList();
  Select("月报");
  answer = "No";
  form->btnDeleteClick(nullptr);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].message.rfind("确实要删除此方案吗？月报", 0), 0u) << dialogs[0].message;
  EXPECT_EQ(service->Schemes.size(), 2u);

  answer = "Yes";
  form->btnDeleteClick(nullptr);
  EXPECT_EQ(Listed(), std::vector<std::string>{"年报"});
  ASSERT_EQ(service->CallsOf("DeleteConTable").size(), 1u);
  EXPECT_TRUE(Identical(service->CallsOf("DeleteConTable")[0].Args[0],
                        Variant::ArrayOf({Variant("月报"), Variant("U01"), Variant("PQLR52")})));

  // A refusal of the server reaches the caller with its text.
  Select("年报");
  // With the row gone from the server, the delete fails and the server's text is raised to the
  // caller.
  service->Schemes.clear();
  try {
    form->btnDeleteClick(nullptr);
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "scheme not found");
  }
}

// A name of ten Chinese characters is 20 double-byte units long.
const std::string kTenCharacters = "一二三四五六七八九十";

// Each refusal restores the old caption with one dialog; an unchanged name passes silently. None
// of these cases calls ChangeConName.
TEST_F(SchemePanelTest, RenamingKeepsTheNameRules) {
  service->Schemes = {Scheme("月报", "U01"), Scheme("年报", "U01")};
  form->LoadSchemeList();
  const struct {
    const char* label;
    std::string typed;
    std::string kept;     // the caption the edit ends with
    const char* message;  // the refusal shown, or nullptr
  } cases[] = {
      {"blank", "  ", "月报", "方案名不可空白!"},
      {"eleven characters", kTenCharacters + "十", "月报", "方案名长度不可大于20!"},
      {"twenty-one ASCII characters", std::string(21, 'a'), "月报", "方案名长度不可大于20!"},
      {"another scheme's name", "年报", "月报", "此方案名称已经存在！"},
      {"unchanged", "月报", "月报", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    dialogs.clear();
    std::string text = c.typed;
    form->lstConditionEdited(nullptr, Select("月报"), text);
    EXPECT_EQ(text, c.kept);
    if (c.message) {
      ASSERT_EQ(dialogs.size(), 1u);
      EXPECT_EQ(dialogs[0].message.rfind(c.message, 0), 0u) << dialogs[0].message;
    } else {
      EXPECT_TRUE(dialogs.empty());
    }
  }
  EXPECT_TRUE(service->CallsOf("ChangeConName").empty());

  // Ten double-byte characters are 20 units, within the limit, so the rename reaches the server.
  std::string text = kTenCharacters;
  form->lstConditionEdited(nullptr, Select("月报"), text);
  EXPECT_EQ(text, kTenCharacters);
  EXPECT_TRUE(dialogs.empty());
  EXPECT_EQ(service->Schemes[0][0].ToString(), kTenCharacters);
  // The cached row follows the new name, so the scheme opens under it.
  ASSERT_TRUE(form->ClientDataSet1->FindKey(Variant::ArrayOf({kTenCharacters, "U01", "PQLR52"})));
}

// A server refusal shows the failure dialog, restores the caption and raises the server's text.
TEST_F(SchemePanelTest, ARenameTheServerRefusesShowsTheFailureAndRaisesItsText) {
  service->Schemes = {Scheme("月报", "U01")};
  form->LoadSchemeList();
  TListItem* item = Select("月报");
  // The row disappears from the server between listing and renaming.
  service->Schemes.clear();  // gone on the server meanwhile
  std::string text = "季报";
  try {
    form->lstConditionEdited(nullptr, item, text);
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "scheme not found");
  }
  EXPECT_EQ(text, "月报");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].message.rfind("更改方案名失败!", 0), 0u) << dialogs[0].message;
}

// Each click moves to the next view style. The menu's checked item follows, at index click + 1
// modulo 4, since the menu lists icon, small icon, list and report.
TEST_F(SchemePanelTest, TheViewButtonCyclesThroughTheModesByTheirHandlersNames) {
  const TViewStyle expected[] = {vsSmallIcon, vsList, vsReport, vsIcon};
  for (int click = 0; click < 4; ++click) {
    form->ToolButton1->Click();
    EXPECT_EQ(form->lstCondition->ViewStyle(), expected[click]) << "click " << click + 1;
    EXPECT_TRUE(form->mnList->Items()[(click + 1) % 4]->Checked());
  }
  // The menu sets the mode without moving the button's place in the cycle.
  form->mnList->Items()[3]->Click();
  EXPECT_EQ(form->lstCondition->ViewStyle(), vsReport);
  EXPECT_EQ(form->ToolButton1->Tag(), 0);
  form->ToolButton1->Click();
  EXPECT_EQ(form->lstCondition->ViewStyle(), vsSmallIcon);
}

// A failed check of the field being left aborts saving with EAbort, which shows no message.
TEST_F(SchemePanelTest, SavingStopsSilentlyWhenTheFieldBeingLeftFailsItsCheck) {
  form->CheckFailed = true;
  EXPECT_THROW(form->btnInsertClick(nullptr), EAbort);
  form->CheckFailed = false;
  EXPECT_NO_THROW(form->btnInsertClick(nullptr));
}

// Checks the panel's layout, the captions, images and click handlers of the buttons, and the menus
// they use.
TEST_F(SchemePanelTest, ThePanelIsBuiltAsTheFormsResourceDescribesIt) {
  EXPECT_EQ(form->pnlCondition->Align(), alLeft);
  EXPECT_EQ(form->pnlCondition->Width(), 151);
  const struct {
    TToolButton* button;
    const char* caption;
    int image;
    const char* handler;
  } buttons[] = {
      {form->btnInsert, "保存(&S)", 1, "btnInsertClick"},
      {form->btnOpen, "开启(&O)", 2, "btnOpenClick"},
      {form->btnDelete, "删除(&D)", 3, "btnDeleteClick"},
      {form->ToolButton1, "ViewIcon", 4, "ToolButton1Click"},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.caption);
    EXPECT_EQ(b.button->Caption(), b.caption);
    EXPECT_EQ(b.button->ImageIndex(), b.image);
    // The handler is identified by its published method name, looked up through the form's class.
    EXPECT_EQ(form->ClassType().MethodName(b.button->OnClick.Method().Code), b.handler);
  }
  EXPECT_EQ(form->ToolButton1->DropdownMenu(), form->mnList);
  EXPECT_EQ(form->lstCondition->PopupMenu(), form->muOperation);
  EXPECT_EQ(form->ClassType().MethodName(form->lstCondition->OnDblClick.Method().Code), "btnOpenClick");
  ASSERT_EQ(form->muOperation->Items().Count(), 2);
  ASSERT_EQ(form->mnList->Items().Count(), 4);
  EXPECT_EQ(form->mnList->Items()[3]->Caption(), "详细信息(&D)");
  EXPECT_TRUE(form->mnList->Items()[0]->Checked());
}

}  // namespace
}  // namespace qv::test
