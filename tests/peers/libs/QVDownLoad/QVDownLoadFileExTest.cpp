// Fetching an update archive from the update address of the client
// configuration: stored whole under the local name, or nothing at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "DownLoadLibrary.h"
#include "UpdateServer.h"
#include "support/TestSupport.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Every field starts at -1 so that an output the library never writes stays visible as -1 in the
// expectations instead of passing as zero.
struct Outcome {
  int result = -1;
  std::string error;
  std::int32_t bytes = -1, status = -1;
};

class QVDownLoadFileExTest : public ::testing::Test {
 protected:
  // Builds the baseline: a registry file whose ClientPath points at install/client, and an ini
  // beside it naming this server's address. MissingConfigurationIsNamed calls it again before each
  // case to undo the previous case's edits.
  void SetUp() override {
    fs::create_directories(install / "client");
    fs::create_directories(downloads);
    WriteFile(registry, "[HKEY_LOCAL_MACHINE\\Software\\QVX\\Orvane]\nClientPath=" + (install / "client") + "\n");
    SetUpdateAddress(server.Address());
  }
  void SetUpdateAddress(const std::string& address) {
    WriteFile(install / "client/OrvaneC.ini", "[Update]\nDownloadURL=" + address + "\n");
  }
  // The error buffer is filled with 'x' first, so the memchr check proves the library put a
  // terminating zero inside the buffer. Only the low byte of the return value is compared, through
  // the & 0xFF mask.
  Outcome Download(const std::string& remote, const char* timeout = "60") {
    Outcome outcome;
    char error[QVDOWNLOAD_ERROR_SIZE];
    std::memset(error, 'x', sizeof error);
    outcome.result = DownLoadLibrary::Get().download(0, "", "VOLQ", timeout, remote.c_str(), localArchive.c_str(),
                                                     &outcome.bytes, error, &outcome.status, 0) & 0xFF;
    EXPECT_NE(std::memchr(error, '\0', sizeof error), nullptr);
    outcome.error = error;
    return outcome;
  }
  // Lists only the names directly in the download folder, so a leftover temporary or partial file
  // beside the archive shows up as an extra name.
  std::vector<std::string> Downloads() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(downloads)) names.push_back(item.path().filename().string());
    return names;
  }

  UpdateServer server;
  TempDir install;
  std::string registry = install / "registry";
  ScopedEnv registryFile{"QVX_REGISTRY_FILE", registry};
  std::string downloads = install / "tmp";
  std::string localArchive = downloads + "/PQLR52S.so.zip";
};

// An older archive is already in place: the download must replace it whole and leave no other file
// in the folder.
TEST_F(QVDownLoadFileExTest, StoresTheArchiveUnderTheLocalName) {
  const std::string archive(70000, 'z');
  server.Serve("srv/s_pkg/pqlr52s.so.zip", archive);
  WriteFile(localArchive, "the archive of the update before");

  const Outcome outcome = Download("srv\\s_pkg\\pqlr52s.so.zip");
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.status, 200);
  EXPECT_EQ(outcome.bytes, 70000);
  EXPECT_EQ(ReadFile(localArchive), archive);
  EXPECT_EQ(Downloads(), std::vector<std::string>{"PQLR52S.so.zip"});
}

// Only the request target is checked here; the server answers 404 for these names. Backslashes
// become slashes, repeated and leading separators collapse, and ':', ' ', '#', '?', '%' and
// non-ASCII bytes are percent-encoded, so "d:\srv\s pkg\a#1?.so.zip" is requested as
// "/update/d%3A/srv/s%20pkg/a%231%3F.so.zip".
TEST_F(QVDownLoadFileExTest, RemoteNameBecomesAnEncodedPathBelowTheAddress) {
  struct Case {
    const char* remote;
    const char* target;
  };
  const Case cases[] = {
      {"srv\\s_pkg\\pqlr52s.so.zip", "/update/srv/s_pkg/pqlr52s.so.zip"},
      {"/opt/qvx/server/s_pkg/pqlr52s.so.zip", "/update/opt/qvx/server/s_pkg/pqlr52s.so.zip"},
      {"d:\\srv\\s pkg\\a#1?.so.zip", "/update/d%3A/srv/s%20pkg/a%231%3F.so.zip"},
      {"\\\\srv\\\\m\\x%y.zip", "/update/srv/m/x%25y.zip"},
      {"srv/\xE6\xA8\xA1.zip", "/update/srv/%E6%A8%A1.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remote);
    Download(c.remote);
    ASSERT_FALSE(server.Targets().empty());
    EXPECT_EQ(server.Targets().back(), c.target);
  }
}

// A failed download leaves neither a partial archive nor a temporary file,
// and an archive already there stays as it was.
TEST_F(QVDownLoadFileExTest, FailuresLeaveNothingBehind) {
  struct Case {
    const char* what;
    std::string remote;
    std::string errorPart;
    std::int32_t status;
  };
  // Only the first case reaches the server; the other two are refused before any request, so the
  // expected status is 0.
  const Case cases[] = {
      {"not on the server", "srv\\missing.zip", "404", 404},
      {"climbing name", "srv\\..\\..\\etc\\passwd", "climbs", 0},
      {"no name", "\\\\", "no remote archive", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(localArchive, "old archive");
    const Outcome outcome = Download(c.remote);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_NE(outcome.error.find(c.errorPart), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(ReadFile(localArchive), "old archive");
    EXPECT_EQ(Downloads(), std::vector<std::string>{"PQLR52S.so.zip"});
  }
}

TEST_F(QVDownLoadFileExTest, ServerDown) {
  // Nothing listens on port 1 on loopback, so the connection fails, no HTTP status arrives and no
  // file appears where none was before.
  SetUpdateAddress("http://127.0.0.1:1/update/");
  const Outcome outcome = Download("srv\\a.zip");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_NE(outcome.error, "");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(Downloads().empty());
}

TEST_F(QVDownLoadFileExTest, MissingConfigurationIsNamed) {
  struct Case {
    const char* registryText;
    const char* iniText;
    const char* errorPart;
  };
  // A null registryText keeps the registry that SetUp wrote, and an empty iniText keeps SetUp's
  // ini, so each case breaks exactly one piece of the configuration.
  const Case cases[] = {
      {"", "", "not registered"},
      {"[HKEY_LOCAL_MACHINE\\Software\\QVX\\Orvane]\nServerPath=/x/\n", "", "ClientPath"},
      {nullptr, "[Update]\nOtherKey=1\n", "[Update] DownloadURL"},
      {nullptr, "[Update]\nDownloadURL=  \n", "[Update] DownloadURL"},
      {nullptr, "[Update]\nDownloadURL=ftp://127.0.0.1/update/\n", "ftp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errorPart);
    SetUp();
    if (c.registryText) WriteFile(registry, c.registryText);
    if (c.iniText[0]) WriteFile(install / "client/OrvaneC.ini", c.iniText);
    const Outcome outcome = Download("srv\\a.zip");
    EXPECT_EQ(outcome.result, 0);
    EXPECT_NE(outcome.error.find(c.errorPart), std::string::npos) << outcome.error;
    EXPECT_TRUE(Downloads().empty());
  }
}

TEST_F(QVDownLoadFileExTest, ALongErrorIsCutToTheBuffer) {
  // The 400-character name makes an error text longer than the buffer, which must come back cut to
  // QVDOWNLOAD_ERROR_SIZE - 1 characters plus its terminator.
  const Outcome outcome = Download("srv\\" + std::string(400, 'a') + ".zip");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.error.size(), QVDOWNLOAD_ERROR_SIZE - 1u);
}

// The stalled path sends four bytes and then nothing for up to 20 seconds. With a one-second
// timeout, finishing in under 10 seconds shows that the library's timeout ended the transfer, not
// the server.
TEST_F(QVDownLoadFileExTest, AStalledTransferEndsAtTheTimeout) {
  server.Stall("srv/slow.zip");
  WriteFile(localArchive, "old archive");
  const auto start = std::chrono::steady_clock::now();
  const Outcome outcome = Download("srv\\slow.zip", "1");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(outcome.result, 0);
  EXPECT_NE(outcome.error.find("timed out"), std::string::npos) << outcome.error;
  EXPECT_LT(elapsed, std::chrono::seconds(10));
  EXPECT_EQ(ReadFile(localArchive), "old archive");
  EXPECT_EQ(Downloads(), std::vector<std::string>{"PQLR52S.so.zip"});
}

}  // namespace
}  // namespace qv::test
