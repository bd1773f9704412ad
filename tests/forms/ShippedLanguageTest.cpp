// The language files shipped with the plug-in serve the condition form, the
// job form and the save-scheme dialog in each interface: well-formed,
// naming the form's components and holding the texts of its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "controls/DBLabel.h"
#include "forms/base/BaseGene.h"
#include "forms/options/BaseOpt.h"
#include "forms/options/GeneConditionCF.h"
#include "localization/LanguageController.h"
#include "platform/ui/controls/BitBtn.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/GroupBox.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/RadioButton.h"
#include "platform/ui/controls/ToolBar.h"
#include "services/LibStrs.h"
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

// A client installation with the shipped language files, its interface on
// the code page.
class ShippedFiles {
 public:
  explicit ShippedFiles(const std::string& codePage) {
    install.SetRegistry("ClientPath=" + client + "\n");
    test::WriteFile(client + "OrvaneC.ini", "[CodePage]\nUICodePage=" + codePage + "\n");
    fs::copy(fs::path(PQLR_SHARE_FOLDER) / "MultiLanguage", client + "MultiLanguage", fs::copy_options::recursive);
  }

  test::ScopedEnv locale{"LC_ALL", "zh_CN.UTF-8"};
  test::Installation install;
  const std::string client = install.Folder("client") + "/";

  // The condition form's OK in each interface, which the job form inherits.
  static inline const std::map<std::string, std::string> kOk = {{"936", "确定"}, {"950", "確定"}, {"437", "OK"}};
};

class ShippedLanguageTest : public ::testing::TestWithParam<InterfaceCase> {
 protected:
  ShippedFiles files{GetParam().codePage};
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

// ---- the job form and the save-scheme dialog ----

// A job form, or a save-scheme dialog over a condition form, as the plug-in
// makes them; freed with the test.
class FormUnderTest {
 public:
  explicit FormUnderTest(bool dialog) {
    if (dialog) {
      conditionForm_ = CreateForm<TfrmBaseGene>(nullptr);
      form_ = CreateForm<TfrmGeneCondition>(conditionForm_, *conditionForm_);
    } else {
      form_ = CreateForm<TfrmBaseOpt>(nullptr);
    }
  }
  ~FormUnderTest() { TObject::Free(conditionForm_ ? static_cast<TObject*>(conditionForm_) : form_); }
  FormUnderTest(const FormUnderTest&) = delete;
  FormUnderTest& operator=(const FormUnderTest&) = delete;

  TQVForm& Form() const { return *form_; }
  template <class T>
  T& As() const {
    return *ObjectAs<T>(form_);
  }

 private:
  TfrmBaseGene* conditionForm_ = nullptr;
  TQVForm* form_ = nullptr;
};

struct JobFormCase {
  const char* codePage;
  const char* periodPage;     // tsPeriodOption
  const char* closeAfterOk;   // miOKExit
  const char* queue;          // rdoQueue, caption and hint
  const char* queueHint;
  const char* sunday;         // the first weekday of both weekday lists
  const char* lastWeek;       // the last of the k-th weekday list
  const char* lastDay;        // the last mode of a date shift
  const char* dynamicFields;  // gbDynamicFields
  const char* noRecipients;
  const char* dateShiftFailed;
};

void PrintTo(const JobFormCase& param, std::ostream* out) { *out << "code page " << param.codePage; }

class ShippedJobFormLanguageTest : public ::testing::TestWithParam<JobFormCase> {
 protected:
  ShippedFiles files{GetParam().codePage};
};

TEST_P(ShippedJobFormLanguageTest, ShowingTheJobFormAppliesTheInterfacesTexts) {
  const FormUnderTest made(false);
  auto& form = made.As<TfrmBaseOpt>();
  form.cboDayofWeek->SetItemIndex(3);
  form.Show();
  const JobFormCase& expected = GetParam();
  EXPECT_EQ(form.tsPeriodOption->Caption(), expected.periodPage);
  EXPECT_EQ(form.miOKExit->Caption(), expected.closeAfterOk);
  EXPECT_EQ(form.rdoQueue->Caption(), expected.queue);
  EXPECT_EQ(form.rdoQueue->Hint(), expected.queueHint);
  EXPECT_EQ(form.cboDayofWeek->Items()[0], expected.sunday);
  EXPECT_EQ(form.cbo2Month_M2->Items()[0], expected.sunday);
  EXPECT_EQ(form.cbo1Month_M2->Items()[4], expected.lastWeek);
  EXPECT_EQ(form.cboDay_B2->Items()[2], expected.lastDay);
  EXPECT_EQ(form.cboDay2->Items()[2], expected.lastDay);
  EXPECT_EQ(form.gbDynamicFields->Caption(), expected.dynamicFields);
  EXPECT_EQ(form.LocalText("TfrmBaseOpt", "sNoRecipientsDialog", "-"), expected.noRecipients);
  EXPECT_EQ(form.LocalText("TfrmBaseOpt", "sDateShiftFailed", "-"), expected.dateShiftFailed);
  // The texts replace the lists' items; the choice stays where it was.
  EXPECT_EQ(form.cboDayofWeek->Items().Count(), 7);
  EXPECT_EQ(form.cboDayofWeek->ItemIndex(), 3);
  EXPECT_EQ(form.cboDay_B1->Items().Count(), 2);
  // The condition form's own file still serves the texts the job form inherits.
  EXPECT_EQ(form.btnOk->Caption(), ShippedFiles::kOk.at(expected.codePage));
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, ShippedJobFormLanguageTest,
    ::testing::Values(JobFormCase{"936", "周期性设置", "处理后直接退出作业(&C)", "放入工作队列", "排入工作队列等候运行",
                                  "星期日", "最后", "最后一天", "变动字段", "通知对象的选择尚未提供，将只通知您本人。",
                                  "变动字段的日期无法推算，作业未送出。"},
                      JobFormCase{"950", "週期性設置", "處理後直接退出作業(&C)", "放入工作隊列", "排入工作隊列等候運行",
                                  "星期日", "最後", "最後一天", "變動字段", "通知對象的選擇尚未提供，將只通知您本人。",
                                  "變動字段的日期無法推算，作業未送出。"},
                      JobFormCase{"437", "Periodic settings", "&Close after processing", "Put in the job queue",
                                  "Queue the job to run in its turn", "Sunday", "last", "Last day", "Shifted dates",
                                  "Choosing whom to notify is not available yet; only you will be notified.",
                                  "The shifted dates cannot be worked out; the job was not sent."}),
    [](const auto& info) { return std::string("CodePage") + info.param.codePage; });

struct DialogCase {
  const char* codePage;
  const char* schemeName;  // lblCondition
  const char* dateFields;  // gbDateFields
  const char* begin;       // spDate_B
  const char* week;        // the first unit of a date shift
  const char* runDay;      // lblRunDay
  const char* cancel;
  const char* emptyName;
  const char* replace;
  const char* nameTooLong;  // the condition form's message the dialog shows
};

void PrintTo(const DialogCase& param, std::ostream* out) { *out << "code page " << param.codePage; }

class ShippedDialogLanguageTest : public ::testing::TestWithParam<DialogCase> {
 protected:
  ShippedFiles files{GetParam().codePage};
};

TEST_P(ShippedDialogLanguageTest, ShowingTheSaveSchemeDialogAppliesTheInterfacesTexts) {
  const FormUnderTest made(true);
  auto& dialog = made.As<TfrmGeneCondition>();
  dialog.Show();
  const DialogCase& expected = GetParam();
  EXPECT_EQ(dialog.lblCondition->Caption(), expected.schemeName);
  EXPECT_EQ(dialog.gbDateFields->Caption(), expected.dateFields);
  EXPECT_EQ(dialog.spDate_B->Caption(), expected.begin);
  EXPECT_EQ(dialog.cboSetDay_B1->Items()[0], expected.week);
  EXPECT_EQ(dialog.cboSetDay1->Items()[0], expected.week);
  EXPECT_EQ(dialog.lblRunDay->Caption(), expected.runDay);
  EXPECT_EQ(dialog.btnOk->Caption(), ShippedFiles::kOk.at(expected.codePage));
  EXPECT_EQ(dialog.btnCancel->Caption(), expected.cancel);
  EXPECT_EQ(dialog.LocalText("TfrmGeneCondition", "sEmptyProjName", "-"), expected.emptyName);
  EXPECT_EQ(dialog.LocalText("TfrmGeneCondition", "sReplaceProj", "-"), expected.replace);
  EXPECT_EQ(dialog.LocalText("TfrmBaseGene", "sProjNameError", "-"), expected.nameTooLong);
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, ShippedDialogLanguageTest,
    ::testing::Values(DialogCase{"936", "         方案名", "日期字段", "起始日期", "周", "=预定运行日", "取消",
                                 "方案名不可空白!", "此方案名已存在！是否将原来的方案替换为此方案?",
                                 "方案名长度不可大于20!"},
                      DialogCase{"950", "         方案名", "日期字段", "起始日期", "週", "=預定運行日", "取消",
                                 "方案名不可空白!", "此方案名已存在！是否將原來的方案替換為此方案?",
                                 "方案名長度不可大於20!"},
                      DialogCase{"437", "Scheme name", "Date fields", "Start date", "weeks", "= run day", "Cancel",
                                 "A scheme name cannot be blank!",
                                 "A scheme of this name exists already! Replace it with this one?",
                                 "A scheme name cannot be longer than 20!"}),
    [](const auto& info) { return std::string("CodePage") + info.param.codePage; });

// ---- each file against its form ----

// The texts a file sets, or a form holds, by "component.attribute"
// ("lblHour.Caption", "cboDay1.Items_1").
using Texts = std::map<std::string, std::string>;

// The text of one attribute as the component now shows it; a combo box's
// "Items_i" is its i-th item, anything else the string property.
std::string ShownText(TComponent& component, const std::string& attribute) {
  if (attribute.rfind("Items_", 0) == 0) {
    auto* combo = ObjectAs<TCustomComboBox>(&component);
    const int index = std::stoi(attribute.substr(6));
    return combo && index < combo->Items().Count() ? combo->Items()[index] : "<no item>";
  }
  return HasProperty(&component, attribute) ? GetStringProperty(&component, attribute) : "<no property>";
}

// The captions, hints and list items a form's own named components hold;
// components that the inherited form also has are left out.
Texts OwnTexts(const TComponent& form, const std::set<std::string>& inherited) {
  Texts texts;
  for (TComponent* component : form.ComponentList()) {
    const std::string& name = component->Name();
    if (name.empty() || inherited.count(name)) continue;
    for (const char* attribute : {"Caption", "Hint"})
      if (HasProperty(component, attribute) && !GetStringProperty(component, attribute).empty())
        texts[name + "." + attribute] = GetStringProperty(component, attribute);
    if (auto* combo = ObjectAs<TCustomComboBox>(component))
      for (int i = 0; i < combo->Items().Count(); ++i)
        texts[name + ".Items_" + std::to_string(i)] = combo->Items()[i];
  }
  return texts;
}

std::set<std::string> ComponentNames(const TComponent& form) {
  std::set<std::string> names;
  for (const TComponent* component : form.ComponentList())
    if (!component->Name().empty()) names.insert(component->Name());
  return names;
}

struct FormFilesCase {
  const char* fileBase;  // the form's class, the file's name
  bool dialog;
  const char* codePage;
  const char* folder;
  Texts builtInMessages;  // the texts of the messages the form looks up itself
};

void PrintTo(const FormFilesCase& param, std::ostream* out) { *out << param.fileBase << " " << param.folder; }

class ShippedFormFileTest : public ::testing::TestWithParam<FormFilesCase> {
 protected:
  std::string FilePath() const {
    return files.client + "MultiLanguage/" + GetParam().folder + "/" + GetParam().fileBase + ".Lng";
  }
  // The names of a condition form's components, which a job form inherits.
  static std::set<std::string> Inherited(bool dialog) {
    if (dialog) return {};
    TfrmBaseGene* conditionForm = CreateForm<TfrmBaseGene>(nullptr);
    std::set<std::string> names = ComponentNames(*conditionForm);
    TObject::Free(conditionForm);
    return names;
  }

  ShippedFiles files{GetParam().codePage};
};

// Each element names a component of the form, or holds a message text;
// the file sets the form's every own caption, hint and list item, and
// after the form is shown each of them is the file's text. The simplified
// Chinese file holds the very texts the form is built with.
TEST_P(ShippedFormFileTest, TheFileSetsTheTextsOfTheFormsOwnComponents) {
  const FormFilesCase& param = GetParam();
  std::shared_ptr<const TLangDocument> document;
  ASSERT_NO_THROW(document = TLangDocument::FromFile(FilePath())) << FilePath();
  const pugi::xml_node root = document->DocumentElement();
  EXPECT_STREQ(root.name(), param.fileBase);

  const FormUnderTest made(param.dialog);
  TQVForm& form = made.Form();
  std::map<std::string, TComponent*> components;
  for (TComponent* component : form.ComponentList()) components[component->Name()] = component;

  Texts fileTexts, messages;
  for (const pugi::xml_node element : root.children()) {
    if (element.type() != pugi::node_element) continue;
    const std::string name = element.name();
    if (const pugi::xml_attribute message = element.attribute("Msg")) {
      EXPECT_FALSE(components.count(name)) << name << " is a component, not a message";
      EXPECT_TRUE(messages.emplace(name, message.value()).second) << name << " twice";
      continue;
    }
    EXPECT_TRUE(components.count(name) && !name.empty()) << "no component " << name << " on " << param.fileBase;
    for (const pugi::xml_attribute attribute : element.attributes())
      EXPECT_TRUE(fileTexts.emplace(name + "." + attribute.name(), attribute.value()).second)
          << name << "." << attribute.name() << " twice";
  }

  // The file and the form hold texts for the same components and
  // attributes, the messages for the keys the form looks up.
  const Texts builtIn = OwnTexts(form, Inherited(param.dialog));
  const bool simplified = std::string(param.folder) == "CHS";
  for (const auto& [key, text] : builtIn) {
    const auto inFile = fileTexts.find(key);
    if (inFile == fileTexts.end()) {
      ADD_FAILURE() << "the file has no text for " << key;
    } else if (simplified) {
      EXPECT_EQ(inFile->second, text) << key;
    }
  }
  for (const auto& [key, text] : fileTexts)
    EXPECT_TRUE(builtIn.count(key)) << "the file sets " << key << ", which the form has no text for";
  for (const auto& [key, text] : param.builtInMessages) {
    const auto inFile = messages.find(key);
    if (inFile == messages.end()) {
      ADD_FAILURE() << "the file has no message " << key;
    } else if (simplified) {
      EXPECT_EQ(inFile->second, text) << key;
    }
  }
  for (const auto& [key, text] : messages)
    EXPECT_TRUE(param.builtInMessages.count(key)) << "the form looks up no message " << key;

  form.Show();
  for (const auto& [key, text] : fileTexts) {
    const std::size_t dot = key.find('.');
    const auto component = components.find(key.substr(0, dot));
    if (component == components.end()) continue;  // reported above
    EXPECT_EQ(ShownText(*component->second, key.substr(dot + 1)), text) << key;
  }
  for (const auto& [key, text] : messages) EXPECT_EQ(form.LocalText(param.fileBase, key, "-"), text) << key;
}

const Texts kJobFormMessages = {{"sNoRecipientsDialog", "通知对象的选择尚未提供，将只通知您本人。"},
                                {"sDateShiftFailed", "变动字段的日期无法推算，作业未送出。"},
                                {"sScheduleInvalid", "周期性设置推算不出第一次运行的日期，请检查开始日期与循环模式。"}};
const Texts kDialogMessages = {{"sEmptyProjName", "方案名不可空白!"},
                               {"sReplaceProj", "此方案名已存在！是否将原来的方案替换为此方案?"}};

INSTANTIATE_TEST_SUITE_P(
    Files, ShippedFormFileTest,
    ::testing::Values(FormFilesCase{"TfrmBaseOpt", false, "936", "CHS", kJobFormMessages},
                      FormFilesCase{"TfrmBaseOpt", false, "950", "CHT", kJobFormMessages},
                      FormFilesCase{"TfrmBaseOpt", false, "437", "ENG", kJobFormMessages},
                      FormFilesCase{"TfrmGeneCondition", true, "936", "CHS", kDialogMessages},
                      FormFilesCase{"TfrmGeneCondition", true, "950", "CHT", kDialogMessages},
                      FormFilesCase{"TfrmGeneCondition", true, "437", "ENG", kDialogMessages}),
    [](const auto& info) { return std::string(info.param.fileBase) + info.param.folder; });

}  // namespace
}  // namespace qv
