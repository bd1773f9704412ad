// The update download of a server module against a scripted download
// library: the upgrader switch, the reply's two notations, the names handed
// to the library, and the Abort/Retry dialogs of a failed download or
// unpacking.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/DateFormat.h"
#include "platform/core/TypInfo.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/SystemInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "services/QVDownLoadNewFileU.h"
#include "services/fixtures/DownLoadDouble.h"
#include "support/TestSupport.h"

namespace qv::test {
namespace {

// The module the unit is asked about; its folder and file name reappear in the expected local
// archive, unpack folder and dialog texts.
constexpr const char* kModule = "/opt/qvx/client/C_PKG/PQLR52S.so";
// The tag notation: the Modify value is the stamp given to CompareFileToDown, and the Path value's
// folder plus the module's own name and ".zip", lowercased, is the remote archive
// (d:\srv\s_pkg\pqlr52s.so.zip).
constexpr const char* kTagReply = "<File><Modify>2024-01-30 08:00:00</Modify><Path>D:\\Srv\\S_PKG\\PQLR52S.DLL</Path></File>";

// The unit's daily log beside the test program.
std::string LogPath() {
  // The name carries today's date as yyyymmdd, so SetUp and TearDown remove exactly the file a run
  // writes today.
  return ExecutableFolder() + "Log/Alert_QVDownLoadNewFileU_" + FormatDateTime("yyyymmdd", Clock::Now()) + ".log";
}

// Answers each dialog with the next button of a list (closing it when the
// list is spent) and keeps what the dialogs said and offered.
class DialogAnswers {
 public:
  explicit DialogAnswers(std::deque<std::string> buttons) : buttons_(std::move(buttons)) {
    // Every form the unit shows is handed to Answer instead of waiting for a user; the destructor
    // removes the presenter so later tests show nothing headless.
    Application().SetPresenter(std::make_unique<HeadlessPresenter>([this](TCustomForm& form) { Answer(form); }));
  }
  ~DialogAnswers() { Application().SetPresenter(nullptr); }

  std::vector<std::string> messages;
  // Stays true only while every dialog seen had Abort and Retry and neither OK nor Ignore; it is
  // also true when no dialog appeared.
  bool offeredAbortAndRetryOnly = true;

 private:
  void Answer(TCustomForm& form) {
    // Records the dialog's text from its "Message" control, when the form has one.
    if (auto* text = ObjectAs<TControl>(form.FindComponent("Message"))) messages.push_back(text->Caption());
    offeredAbortAndRetryOnly = offeredAbortAndRetryOnly && form.FindComponent("Abort") &&
                               form.FindComponent("Retry") && !form.FindComponent("OK") &&
                               !form.FindComponent("Ignore");
    // A spent list closes the form without a button; the giving-up cases expect this to count as
    // giving up.
    if (buttons_.empty()) return form.Close();
    // Buttons are found by component name, such as "Retry" or "Abort".
    auto* button = ObjectAs<TControl>(form.FindComponent(buttons_.front()));
    buttons_.pop_front();
    input::Click(*button);
  }
  std::deque<std::string> buttons_;
};

class DownLoadNewFileTest : public ::testing::Test {
 protected:
  LocalLogLock logLock;  // before anything that touches the log
  // Each test starts with no log, the upgrader switch on (GoAhead=1) and the default double with
  // an empty script.
  void SetUp() override {
    std::remove(LogPath().c_str());
    SetGoAhead("1");
    UseDouble(PQLR_DOWNLOAD_DOUBLE);
  }
  void TearDown() override { std::remove(LogPath().c_str()); }

  // Keeps the double loaded for the test, so its script survives the unit's
  // own load and unload.
  void UseDouble(const std::string& path) {
    doublePath = path;
    ASSERT_TRUE(library.Load(path)) << library.LastError();
    // The script lives inside the double, so this pointer sees what the unit's own load of the
    // same library records; assigning a default script clears earlier calls and results.
    script = library.Function<DownLoadScriptEntry>("DownLoadDoubleScript")();
    *script = DownLoadScript{};
  }
  void SetGoAhead(const std::string& valueLine) {
    // The registry is a text file with a section and value lines; registryFile points
    // QVX_REGISTRY_FILE at it.
    WriteFile(registry, "[HKEY_LOCAL_MACHINE\\Software\\VOLQ\\Ardelo]\nGoAhead=" + valueLine + "\n");
  }
  bool Run(const std::string& reply = kTagReply, const std::string& file = kModule) {
    // The double's own path is passed as the library, so the unit calls the very library whose
    // script the test reads.
    return DownLoadNewFile(reply, file, doublePath);
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const DownLoadCall& call : script->calls) names.push_back(call.entry);
    return names;
  }
  const DownLoadCall& Call(const std::string& entry) const {
    for (const DownLoadCall& call : script->calls)
      if (call.entry == entry) return call;
    // A missing entry throws, failing the test with the entry's name.
    throw std::runtime_error(entry + " was not called");
  }
  // An absent log reads as "", so EXPECT_EQ(Log(), "") means nothing was logged.
  static std::string Log() { return PathExists(LogPath()) ? ReadFile(LogPath()) : ""; }

  // Members initialise in declaration order: folder before registry, which is built from it, and
  // registry before registryFile.
  TempDir folder;
  std::string registry = folder / "registry";
  ScopedEnv registryFile{"QVX_REGISTRY_FILE", registry};
  DynamicLibrary library;
  std::string doublePath;
  DownLoadScript* script = nullptr;
};

TEST_F(DownLoadNewFileTest, UpgraderSwitch) {
  struct Case {
    const char* registryText;  // nullptr: no registry file
    bool updates;
    bool logsMissingKey;
  };
  // Only the Ardelo section under HKEY_LOCAL_MACHINE with GoAhead exactly 1 after blanks are
  // trimmed updates; no file, another section or another hive logs the missing key; the section
  // with any other value, or none, skips silently. Run returns true in every case.
  const Case cases[] = {
      {nullptr, false, true},
      {"[HKEY_LOCAL_MACHINE\\Software\\VOLQ\\Other]\nGoAhead=1\n", false, true},
      {"[HKEY_CURRENT_USER\\Software\\VOLQ\\Ardelo]\nGoAhead=1\n", false, true},
      {"[HKEY_LOCAL_MACHINE\\Software\\VOLQ\\Ardelo]\nGoAhead=1\n", true, false},
      {"[HKEY_LOCAL_MACHINE\\Software\\VOLQ\\Ardelo]\nGoAhead= \t1 \n", true, false},
      {"[HKEY_LOCAL_MACHINE\\Software\\VOLQ\\Ardelo]\nGoAhead=Y\n", false, false},
      {"[HKEY_LOCAL_MACHINE\\Software\\VOLQ\\Ardelo]\nGoAhead=0\n", false, false},
      {"[HKEY_LOCAL_MACHINE\\Software\\VOLQ\\Ardelo]\nGoAhead=11\n", false, false},
      {"[HKEY_LOCAL_MACHINE\\Software\\VOLQ\\Ardelo]\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registryText ? c.registryText : "no registry file");
    std::remove(registry.c_str());
    std::remove(LogPath().c_str());
    if (c.registryText) WriteFile(registry, c.registryText);
    script->calls.clear();
    // An outdated file would normally be downloaded, so an empty call list proves the switch
    // stopped the unit before CompareFileToDown.
    script->compareResult = 1;

    EXPECT_TRUE(Run());
    const std::vector<std::string> updateCalls{"CompareFileToDown", "QVDownLoadFileEx", "UnZipFilesOrDir"};
    EXPECT_EQ(Entries(), c.updates ? updateCalls : std::vector<std::string>{});
    if (c.logsMissingKey)
      EXPECT_NE(Log().find("Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH"), std::string::npos) << Log();
    else
      EXPECT_EQ(Log(), "");
  }
}

// Each call without a registry appends its own line; the log is never overwritten.
TEST_F(DownLoadNewFileTest, MissingKeyAppendsOneLinePerCall) {
  std::remove(registry.c_str());
  EXPECT_TRUE(Run());
  EXPECT_TRUE(Run());
  const std::string log = Log();
  std::size_t lines = 0;
  // Searching on from at + 1 counts each occurrence once.
  for (std::size_t at = log.find("No UPGRADER_REGISTRY_PATH"); at != std::string::npos;
       at = log.find("No UPGRADER_REGISTRY_PATH", at + 1))
    ++lines;
  EXPECT_EQ(lines, 2u);
}

TEST_F(DownLoadNewFileTest, CurrentFileIsNotDownloaded) {
  script->compareResult = 0x100;  // only the low 8 bits count: current
  EXPECT_TRUE(Run());
  // Only the comparison runs; it receives the reply's stamp and the module path unchanged.
  EXPECT_EQ(Entries(), std::vector<std::string>{"CompareFileToDown"});
  EXPECT_EQ(Call("CompareFileToDown").texts, (std::vector<std::string>{"2024-01-30 08:00:00", kModule}));
  EXPECT_EQ(Log(), "");
}

TEST_F(DownLoadNewFileTest, OutdatedFileIsDownloadedAndUnpackedUnderTheFormedNames) {
  script->compareResult = 1;
  DialogAnswers dialogs({});
  EXPECT_TRUE(Run());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"CompareFileToDown", "QVDownLoadFileEx", "UnZipFilesOrDir"}));
  const DownLoadCall& download = Call("QVDownLoadFileEx");
  // The local archive is the temp folder plus the module's file name and ".zip".
  const std::string localArchive = GetTempFolder() + "PQLR52S.so.zip";
  // The texts are: an empty first text, "VOLQ", "60", the lowercased remote archive and the local
  // archive; the numeric arguments are all zero.
  EXPECT_EQ(download.texts, (std::vector<std::string>{"", "VOLQ", "60", "d:\\srv\\s_pkg\\pqlr52s.so.zip", localArchive}));
  EXPECT_EQ(download.leadingInteger, 0);
  EXPECT_EQ(download.counterOnEntry, 0);
  EXPECT_EQ(download.trailingByte, 0);
  // Unpacking goes from the local archive into the module's own folder, with its trailing slash.
  EXPECT_EQ(Call("UnZipFilesOrDir").texts, (std::vector<std::string>{localArchive, "/opt/qvx/client/C_PKG/"}));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(Log(), "");
}

// Each reply gives the stamp and the remote archive the library is asked for.
TEST_F(DownLoadNewFileTest, ReplyNotations) {
  struct Case {
    const char* reply;
    const char* stamp;
    const char* remoteArchive;
  };
  // Lowercasing covers folder and name alike (/srv/Mods/ becomes /srv/mods/); an unclosed quote
  // leaves the path empty, so only the name remains.
  const Case cases[] = {
      {kTagReply, "2024-01-30 08:00:00", "d:\\srv\\s_pkg\\pqlr52s.so.zip"},
      {"Modify = '2024-01-30 08:00:00', Path = 'D:\\Srv\\S_PKG\\PQLR52S.DLL'", "2024-01-30 08:00:00",
       "d:\\srv\\s_pkg\\pqlr52s.so.zip"},
      // The tag notation wins over the quote notation; each value is found anywhere.
      {"Path = '/x/y.so' <Path>/srv/Mods/A.so</Path> Modify = 'q' <Modify>s</Modify>", "s", "/srv/mods/pqlr52s.so.zip"},
      // An opening mark without its closing mark gives the empty value.
      {"<Modify>2024-01-30 08:00:00<Path>/srv/m/A.so</Path>", "", "/srv/m/pqlr52s.so.zip"},
      {"<Modify>s</Modify>Path = '/srv/m/A.so", "s", "pqlr52s.so.zip"},
      // A path without a folder part: the archive is the file's own name.
      {"<Modify>s</Modify><Path>PQLR52S.DLL</Path>", "s", "pqlr52s.so.zip"},
      {"", "", "pqlr52s.so.zip"},
      // Blanks before the server folder are dropped.
      {"<Modify>s</Modify><Path>  \\\\Srv\\S PKG\\A.so</Path>", "s", "\\\\srv\\s pkg\\pqlr52s.so.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    *script = DownLoadScript{};
    script->compareResult = 1;
    EXPECT_TRUE(Run(c.reply));
    EXPECT_EQ(Call("CompareFileToDown").texts, (std::vector<std::string>{c.stamp, kModule}));
    // Text 3 of the download call is the remote archive.
    EXPECT_EQ(Call("QVDownLoadFileEx").texts.at(3), c.remoteArchive);
  }
}

TEST_F(DownLoadNewFileTest, LocalArchiveKeepsTheFileNamesCase) {
  script->compareResult = 1;
  EXPECT_TRUE(Run(kTagReply, "/home/u/Mods/PqLr52S.So"));
  // The remote archive is lowercased, while the local archive keeps the local name's case;
  // unpacking targets the module's own folder.
  EXPECT_EQ(Call("QVDownLoadFileEx").texts.at(3), "d:\\srv\\s_pkg\\pqlr52s.so.zip");
  EXPECT_EQ(Call("QVDownLoadFileEx").texts.at(4), GetTempFolder() + "PqLr52S.So.zip");
  EXPECT_EQ(Call("UnZipFilesOrDir").texts.at(1), "/home/u/Mods/");
}

TEST_F(DownLoadNewFileTest, NetworkFolder) {
  const std::string networkModule = "//fileserver/mods/PQLR52S.so";
  script->compareResult = 0;
  // A current file on a "//" network path is fine; only an outdated one fails.
  EXPECT_TRUE(Run(kTagReply, networkModule));

  script->compareResult = 1;
  // The outdated network file returns false after the comparison alone, with no download, and logs
  // the path.
  EXPECT_FALSE(Run(kTagReply, networkModule));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"CompareFileToDown", "CompareFileToDown"}));
  EXPECT_NE(Log().find("Net File can't update![//fileserver/mods/PQLR52S.so]"), std::string::npos) << Log();
}

TEST_F(DownLoadNewFileTest, RetryAfterAFailedDownloadDownloadsAgain) {
  script->compareResult = 1;
  // Only the first download fails; the Retry answer makes the unit download again and then unpack.
  script->downloadFailures = 1;
  DialogAnswers dialogs({"Retry"});
  EXPECT_TRUE(Run());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"CompareFileToDown", "QVDownLoadFileEx", "QVDownLoadFileEx",
                                                 "UnZipFilesOrDir"}));
  EXPECT_EQ(dialogs.messages,
            std::vector<std::string>{"DownLoad new file[" + std::string(kModule) + "] failed. server unreachable"});
  EXPECT_TRUE(dialogs.offeredAbortAndRetryOnly);
  EXPECT_EQ(Log(), "");
}

// Abort, or closing the dialog, gives up: false, and the dialog's text logged.
TEST_F(DownLoadNewFileTest, GivingUpAfterAFailure) {
  struct Case {
    int downloadFailures, unpackFailures;
    std::deque<std::string> answers;
    std::vector<std::string> entries;
    std::string message;
  };
  const std::string module = kModule;
  // -1 fails every attempt: Retry then Abort gives two downloads, a closed dialog one, and unpack
  // retries repeat only the unpacking.
  const Case cases[] = {
      {-1, 0, {"Retry", "Abort"}, {"CompareFileToDown", "QVDownLoadFileEx", "QVDownLoadFileEx"},
       "DownLoad new file[" + module + "] failed. server unreachable"},
      {-1, 0, {}, {"CompareFileToDown", "QVDownLoadFileEx"}, "DownLoad new file[" + module + "] failed. server unreachable"},
      // Retry after a failed unpacking unpacks again, without downloading again.
      {0, -1, {"Retry", "Retry", "Abort"},
       {"CompareFileToDown", "QVDownLoadFileEx", "UnZipFilesOrDir", "UnZipFilesOrDir", "UnZipFilesOrDir"},
       "Unzip new file[" + module + "] failed. server unreachable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::remove(LogPath().c_str());
    *script = DownLoadScript{};
    script->compareResult = 1;
    script->downloadFailures = c.downloadFailures;
    script->unpackFailures = c.unpackFailures;
    DialogAnswers dialogs(c.answers);

    EXPECT_FALSE(Run());
    EXPECT_EQ(Entries(), c.entries);
    // One dialog per answer given, and one when the list is empty, because closing that dialog
    // also answers it.
    EXPECT_EQ(dialogs.messages, std::vector<std::string>(std::max<std::size_t>(c.answers.size(), 1), c.message));
    EXPECT_NE(Log().find(c.message), std::string::npos) << Log();
  }
}

TEST_F(DownLoadNewFileTest, ErrorTextIsReadWithinItsBuffer) {
  script->compareResult = 1;
  script->downloadFailures = -1;
  // The double fills the error buffer; the expected message carries exactly 256 'E's after
  // "failed. ".
  script->errorFillsBuffer = true;
  DialogAnswers dialogs({"Abort"});
  EXPECT_FALSE(Run());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "DownLoad new file[" + std::string(kModule) + "] failed. " + std::string(256, 'E'));
}

TEST_F(DownLoadNewFileTest, MissingLibraryOrEntries) {
  struct Case {
    std::string library;
    std::string message;  // of the dialog, "" when none shows
    std::string logged;
  };
  const std::string module = kModule;
  // A missing library or CompareFileToDown fails silently with a log line; a missing download
  // entry is reported as QVDownLoadFile; a missing unpack entry shows its dialog after the
  // download.
  const Case cases[] = {
      {folder / "NoSuchLibrary.so", "", "function QvDownLoad.CompareFileToDown not found!"},
      {PQLR_DOWNLOAD_DOUBLE_WITHOUT_COMPARE, "", "function QvDownLoad.CompareFileToDown not found!"},
      {PQLR_DOWNLOAD_DOUBLE_WITHOUT_DOWNLOAD,
       "DownLoad new file[" + module + "] failed. function QvDownLoad.QVDownLoadFile not found!",
       "DownLoad new file[" + module + "] failed. function QvDownLoad.QVDownLoadFile not found!"},
      {PQLR_DOWNLOAD_DOUBLE_WITHOUT_UNPACK,
       "Unzip new file[" + module + "] failed. function QvDownLoad.UnZipFilesOrDir not found!",
       "Unzip new file[" + module + "] failed. function QvDownLoad.UnZipFilesOrDir not found!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    std::remove(LogPath().c_str());
    DialogAnswers dialogs({"Abort"});
    // Only existing libraries are loaded as doubles; the missing one is handed straight to the
    // unit.
    if (PathExists(c.library)) {
      UseDouble(c.library);
      script->compareResult = 1;
    }
    // Called directly instead of Run, whose doublePath would still name the earlier double in the
    // missing-library case.
    EXPECT_FALSE(DownLoadNewFile(kTagReply, kModule, c.library));
    const std::vector<std::string> expected = c.message.empty() ? std::vector<std::string>{} : std::vector{c.message};
    EXPECT_EQ(dialogs.messages, expected);
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
  }
}

}  // namespace
}  // namespace qv::test
