// The program's server module run in the form's process: found in the
// server installation's work folders as "<program>S.so", handed the run's
// arguments, and its errors recorded for the form to report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SessionFormTest.h"
#include "platform/automation/ValueCodec.h"

namespace qv::test {
namespace {

class ServerModuleTest : public SessionFormTest {
 protected:
  LocalLogLock logLock;  // the module's update check writes the log beside the program

  // A server installation whose OrvaneS.ini lists these work folders (below
  // the installation), without the upgrader's switch, so modules count as
  // current.
  void InstallServer(const std::vector<std::string>& workFolders) {
    std::string ini = "[WorkDLLPath]\n";
    for (std::size_t i = 0; i < workFolders.size(); ++i) {
      std::filesystem::create_directories(install.Folder("server") + "/" + workFolders[i]);
      ini += "Path" + std::to_string(i + 1) + "=" + install.Folder("server") + "/" + workFolders[i] + "/\n";
    }
    install.SetRegistry("ClientPath=" + install.Folder("client") + "\nServerPath=" + install.Folder("server") + "/\n");
    WriteFile(install.Folder("server") + "/OrvaneS.ini", ini);
  }
  void PutModule(const std::string& folder, const char* library = PQLR_SERVER_MODULE_FIXTURE,
                 const std::string& name = "PQLR52S.so") {
    std::filesystem::copy_file(library, install.Folder("server") + "/" + folder + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Runs the module as the report actions do, with report kind `kind`.
  bool Run(const std::string& kind = "R") {
    return form->RunServerModule("J0000001", "PQLR52", "J00000010001", 1, Variant::ArrayOf({"2025", "03"}), "DEMO",
                                 kind, "PQLR52S.Class1", "DS", "796", "");
  }
  // The arguments the module got in its last run.
  Variant Received() const { return DecodeValue(ReadFile(record_)); }

  std::string record_ = install.Folder("client") + "/module-run";
  ScopedEnv recordFile{"PQLR_MODULE_RECORD", record_};
};

TEST_F(ServerModuleTest, TheModuleGetsTheArgumentsOfItsKindOfRun) {
  InstallServer({"work"});
  PutModule("work");
  form->ProductID = 3;
  form->ExecuteFlag = 1;
  ASSERT_TRUE(Run("r"));
  const Variant report = Received();
  const std::vector<Variant> expected = {"J0000001", "",  "796", "DS", "DEMO", Variant::ArrayOf({"2025", "03"}),
                                         1,          "R", "J00000010001", 3, 1, form->InterfaceCodePage()};
  ASSERT_EQ(report.HighBound(), 11);
  for (int i = 0; i <= 11; ++i) EXPECT_TRUE(report[i] == expected[i]) << "element " << i;

  ASSERT_TRUE(Run("b"));
  const Variant batch = Received();
  const std::vector<Variant> expectedBatch = {"J0000001", "796", "DS", Variant::ArrayOf({"2025", "03"}),
                                              "DEMO",     "J00000010001", 3};
  ASSERT_EQ(batch.HighBound(), 6);
  for (int i = 0; i <= 6; ++i) EXPECT_TRUE(batch[i] == expectedBatch[i]) << "element " << i;
  EXPECT_EQ(host->CallsOf("GetFileList")[0].Args[0][0].ToString(), "pqlr52s.so");
}

TEST_F(ServerModuleTest, TheModulesErrorsAreRecordedForTheFormToReport) {
  InstallServer({"work"});
  PutModule("work");
  const struct {
    const char* behaviour;
    bool ran;
    const char* recorded;  // in ErrorTexts
  } cases[] = {
      {"", true, ""},
      {"error-text", true, "模块提示"},
      // The module's own error text, empty, clears what the failure recorded.
      {"throw", false, ""},
      {"nothing", false, "gave no controller"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    ScopedEnv behaviour("PQLR_MODULE_BEHAVIOUR", c.behaviour);
    form->RecordText("");
    EXPECT_EQ(Run(), c.ran);
    if (*c.recorded)
      EXPECT_NE(form->ErrorTexts.find(c.recorded), std::string::npos) << form->ErrorTexts;
    else
      EXPECT_EQ(form->ErrorTexts, "");
  }
}

TEST_F(ServerModuleTest, TheFirstFolderWithTheModuleIsUsedAndAMissingOneFails) {
  InstallServer({"first", "second_S_PKG", "third"});
  const struct {
    const char* label;
    std::vector<std::string> holding;
    bool ran;
  } cases[] = {
      {"in no folder: the package folder is tried and has none", {}, false},
      {"in the third folder only", {"third"}, true},
      {"in the second and the third", {"second_S_PKG", "third"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const char* folder : {"first", "second_S_PKG", "third"})
      std::filesystem::remove(install.Folder("server") + "/" + folder + "/PQLR52S.so");
    for (const std::string& folder : c.holding) PutModule(folder);
    host->Calls.clear();
    EXPECT_EQ(Run(), c.ran);
    // The host is asked for the server's copy once for the folder used, or once for the fallback.
    EXPECT_EQ(host->CallsOf("GetFileList").size(), 1u);
  }
}

TEST_F(ServerModuleTest, AModuleWithoutTheExportOrWithoutFoldersFails) {
  InstallServer({"work"});
  PutModule("work", PQLR_SERVER_MODULE_WITHOUT_CONTROLLER);
  EXPECT_FALSE(Run());
  InstallServer({});
  WriteFile(install.Folder("server") + "/OrvaneS.ini", "[WorkDLLPath]\n");
  EXPECT_FALSE(Run());  // the default folder below the installation holds no module
}

}  // namespace
}  // namespace qv::test
