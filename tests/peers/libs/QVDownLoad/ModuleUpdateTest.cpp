// A server module brought up to date the way the plug-in does it: its
// update download loads QVDownLoad.so by file name from beside the program,
// which fetches the archive from the update server and unpacks it.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <memory>

#include "UpdateServer.h"
#include "ZipMaker.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "services/QVDownLoadNewFileU.h"
#include "support/TestSupport.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReply = "<Modify>2024-01-30 08:00:00</Modify><Path>\\srv\\S_PKG\\PQLR52S.so</Path>";

class ModuleUpdateTest : public ::testing::Test {
 protected:
  LocalLogLock logLock;  // the update writes the log beside the program
  void SetUp() override {
    fs::create_directories(install / "client/C_PKG");
    fs::create_directories(install / "tmp");
    WriteFile(install / "registry", "[HKEY_LOCAL_MACHINE\\Software\\VOLQ\\Ardelo]\nGoAhead=1\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\QVX\\Orvane]\nClientPath=" + (install / "client") + "\n");
    WriteFile(install / "client/OrvaneC.ini", "[Update]\nDownloadURL=" + server.Address() + "\n");
    WriteFile(module, "old module");
    const timeval january[2] = {{1704067200, 0}, {1704067200, 0}};  // 2024-01-01, before the server's copy
    utimes(module.c_str(), january);
    MakeZip(install / "archive.zip", {{"PQLR52S.so", "new module"}});
    server.Serve("srv/s_pkg/pqlr52s.so.zip", ReadFile(install / "archive.zip"));
    Application().SetPresenter(std::make_unique<HeadlessPresenter>([this](TCustomForm& form) {
      if (auto* text = ObjectAs<TControl>(form.FindComponent("Message"))) dialogs.push_back(text->Caption());
      input::Click(*ObjectAs<TControl>(form.FindComponent("Abort")));
    }));
  }
  void TearDown() override { Application().SetPresenter(nullptr); }

  UpdateServer server;
  TempDir install;
  std::string module = install / "client/C_PKG/PQLR52S.so";
  ScopedEnv registryFile{"QVX_REGISTRY_FILE", install / "registry"};
  ScopedEnv temporaryFolder{"TMPDIR", install / "tmp"};
  std::vector<std::string> dialogs;
};

TEST_F(ModuleUpdateTest, AnOutdatedModuleIsReplacedOnceAndThenCurrent) {
  EXPECT_TRUE(DownLoadNewFile(kReply, module));
  EXPECT_EQ(ReadFile(module), "new module");
  EXPECT_EQ(server.Targets(), std::vector<std::string>{"/update/srv/s_pkg/pqlr52s.so.zip"});
  EXPECT_TRUE(fs::exists(fs::canonical(install / "tmp") / "PQLR52S.so.zip"));  // left for the next update

  EXPECT_TRUE(DownLoadNewFile(kReply, module));  // now newer than the server's copy
  EXPECT_EQ(server.Targets().size(), 1u);
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(ModuleUpdateTest, AModuleTheServerDoesNotHaveIsKept) {
  EXPECT_FALSE(DownLoadNewFile("<Modify>2024-01-30 08:00:00</Modify><Path>\\srv\\other\\PQLR52S.so</Path>", module));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].rfind("DownLoad new file[" + module + "] failed. ", 0), 0u) << dialogs[0];
  EXPECT_NE(dialogs[0].find("404"), std::string::npos) << dialogs[0];
  EXPECT_EQ(ReadFile(module), "old module");
}

}  // namespace
}  // namespace qv::test
