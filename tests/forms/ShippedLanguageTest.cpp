// The language files shipped with the plug-in serve the condition form in
// each interface: well-formed, naming the form's components and holding
// the texts of its messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "controls/DBLabel.h"
#include "forms/base/BaseGene.h"
#include "platform/ui/controls/BitBtn.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/ToolBar.h"
#include "support/Installation.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct InterfaceCase {
  const char* codePage;
  const char* basicPage;
  const char* printDate;
  const char* ok;
  const char* environmentLabel;
  const char* openScheme;       // the scheme panel's button and its menu item
  const char* detailsView;      // a view mode's menu item
  const char* deleteQuestion;
};

class ShippedLanguageTest : public ::testing::TestWithParam<InterfaceCase> {
 protected:
  ShippedLanguageTest() {
    const std::string client = install.Folder("client") + "/";
    install.SetRegistry("ClientPath=" + client + "\n");
    test::WriteFile(client + "OrvaneC.ini", std::string("[CodePage]\nUICodePage=") + GetParam().codePage + "\n");
    fs::copy(fs::path(PQLR_SHARE_FOLDER) / "MultiLanguage", client + "MultiLanguage", fs::copy_options::recursive);
  }

  test::ScopedEnv locale{"LC_ALL", "zh_CN.UTF-8"};
  test::Installation install;
};

TEST_P(ShippedLanguageTest, ShowingTheFormAppliesTheInterfacesTexts) {
  TfrmBaseGene* form = CreateForm<TfrmBaseGene>(nullptr);
  form->Show();
  EXPECT_EQ(form->tsOption1->Caption(), GetParam().basicPage);
  EXPECT_EQ(form->lblToday->Caption(), GetParam().printDate);
  EXPECT_EQ(form->btnOk->Caption(), GetParam().ok);
  EXPECT_EQ(form->LocalText("TfrmBaseGene", "sEnvSetting", "-"), GetParam().environmentLabel);
  EXPECT_EQ(form->btnOpen->Caption(), GetParam().openScheme);
  EXPECT_EQ(form->muOperation->Items()[0]->Caption(), GetParam().openScheme);
  EXPECT_EQ(form->mnList->Items()[3]->Caption(), GetParam().detailsView);
  EXPECT_EQ(form->LocalText("TfrmBaseGene", "sDeleteProj", "-"), GetParam().deleteQuestion);
  TObject::Free(form);
}

INSTANTIATE_TEST_SUITE_P(Interfaces, ShippedLanguageTest,
                         ::testing::Values(InterfaceCase{"936", "基本选项", "制表日期", "确定", "环境设置", "开启(&O)",
                                                         "详细信息(&D)", "确实要删除此方案吗？"},
                                           InterfaceCase{"950", "基本選項", "製表日期", "確定", "環境設定", "開啟(&O)",
                                                         "詳細資料(&D)", "確實要刪除此方案嗎？"},
                                           InterfaceCase{"437", "Basic options", "Print date", "OK",
                                                         "Environment settings", "&Open", "&Details",
                                                         "Delete this scheme? "}),
                         [](const auto& info) { return std::string("CodePage") + info.param.codePage; });

}  // namespace
}  // namespace qv
