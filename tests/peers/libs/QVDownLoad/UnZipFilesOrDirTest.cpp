// Unpacking an update archive: files and folders land below the destination,
// whole or not at all, and no archive can write outside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "DownLoadLibrary.h"
#include "ZipMaker.h"
#include "support/TestSupport.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Every path below the folder, relative to it, sorted.
std::vector<std::string> Listing(const std::string& folder) {
  // The paths are sorted so that comparisons do not depend on the order of directory iteration; in
  // byte order, upper-case names such as "PQLR52S.so" come before lower-case ones.
  std::vector<std::string> names;
  for (const auto& item : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(item.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// destination ends with "/", so the tests append entry names to it directly;
// CreatesAMissingDestination replaces it with a path that has no trailing slash.
class UnZipFilesOrDirTest : public ::testing::Test {
 protected:
  // Unpacks into the destination; the error text, "" on success.
  std::string Unzip(const std::string& archive, int expectedResult) {
    // The buffer is prefilled with 'x' and files is reset to -1 so that neither a missing
    // terminator nor a count left over from an earlier call can pass the checks.
    char error[QVDOWNLOAD_ERROR_SIZE];
    std::memset(error, 'x', sizeof error);
    files = -1;
    EXPECT_EQ(DownLoadLibrary::Get().unzip(archive.c_str(), destination.c_str(), error, &files) & 0xFF,
              expectedResult);
    EXPECT_NE(std::memchr(error, '\0', sizeof error), nullptr);
    return error;
  }

  TempDir root;
  std::string archive = root / "PQLR52S.so.zip";
  std::string destination = root / "Mods/";
  std::int32_t files = -1;
};

// The archive holds three file entries and two folder entries, and the expected count of 3 shows
// that folders are not counted; the backslashed name is expected to land under res/ENG like a
// slashed one.
TEST_F(UnZipFilesOrDirTest, WritesFilesAndFoldersReplacingOldFiles) {
  fs::create_directories(destination);
  WriteFile(destination + "PQLR52S.so", "old module");
  // The file gets an unusual mode before the unpack, so the later permission check can tell a
  // replaced file from a newly created one.
  fs::permissions(destination + "PQLR52S.so", fs::perms(0750));
  WriteFile(destination + "kept.txt", "untouched");
  MakeZip(archive, {{"PQLR52S.so", "new module"},
                    {"res/", "", true},
                    {"res/CHS/PQLR52.Lng", "texts"},
                    {"res\\ENG\\PQLR52.Lng", "english"},
                    {"empty/", "", true}});

  EXPECT_EQ(Unzip(archive, 1), "");
  EXPECT_EQ(files, 3);
  EXPECT_EQ(ReadFile(destination + "PQLR52S.so"), "new module");
  EXPECT_EQ(fs::status(destination + "PQLR52S.so").permissions(), fs::perms(0750));  // a replaced file keeps its mode
  EXPECT_EQ(ReadFile(destination + "res/CHS/PQLR52.Lng"), "texts");
  EXPECT_EQ(ReadFile(destination + "res/ENG/PQLR52.Lng"), "english");
  EXPECT_EQ(ReadFile(destination + "kept.txt"), "untouched");
  EXPECT_EQ(Listing(destination), (std::vector<std::string>{"PQLR52S.so", "empty", "kept.txt", "res", "res/CHS",
                                                            "res/CHS/PQLR52.Lng", "res/ENG", "res/ENG/PQLR52.Lng"}));
}

TEST_F(UnZipFilesOrDirTest, CreatesAMissingDestination) {
  destination = root / "new/folder";  // without "/" at its end
  MakeZip(archive, {{"PQLR52S.so", "module"}});
  EXPECT_EQ(Unzip(archive, 1), "");
  EXPECT_EQ(ReadFile(destination + "/PQLR52S.so"), "module");
}

// A hostile name refuses the whole archive before anything is written, its
// harmless entries included.
TEST_F(UnZipFilesOrDirTest, NamesLeadingOutOfTheDestinationAreRefused) {
  // Each hostile name sits between harmless entries, so a refusal that came only after partial
  // writing would leave "new module" or after.so behind. Even "res/../x", which would stay inside
  // the destination, is expected to be refused.
  const char* names[] = {"../evil",     "..\\evil",  "res/../../evil", "res\\..\\..\\evil", "/tmp/evil",
                         "\\tmp\\evil", "C:\\evil",  "C:evil",         "res/./../../evil",  "..",
                         "../",         "res/../x"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // The destination is rebuilt for each name so that one case's leftovers cannot hide another's.
    fs::remove_all(destination);
    fs::create_directories(destination);
    WriteFile(destination + "PQLR52S.so", "old module");
    MakeZip(archive, {{"PQLR52S.so", "new module"}, {name, "payload"}, {"after.so", "x"}});

    const std::string error = Unzip(archive, 0);
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_EQ(ReadFile(destination + "PQLR52S.so"), "old module");
    EXPECT_EQ(Listing(destination), std::vector<std::string>{"PQLR52S.so"});
    // Listing the root as well catches a write beside the destination, for example "evil" at the
    // root from "../evil".
    EXPECT_EQ(Listing(root.Path()), (std::vector<std::string>{"Mods", "Mods/PQLR52S.so", "PQLR52S.so.zip"}));
  }
}

TEST_F(UnZipFilesOrDirTest, NoPathThroughASymbolicLink) {
  TempDir outside;
  fs::create_directories(destination);
  // The link inside the destination points to a separate folder; an entry reached through it must
  // fail, and that folder must stay empty.
  fs::create_directory_symlink(outside.Path(), destination + "link");
  MakeZip(archive, {{"link/evil.so", "payload"}});

  EXPECT_NE(Unzip(archive, 0), "");
  EXPECT_TRUE(Listing(outside.Path()).empty());
}

TEST_F(UnZipFilesOrDirTest, BadArchivesFailWithTheReason) {
  // Cutting the file in half drops the end of the zip, where the central directory lies, while its
  // start still looks valid.
  MakeZip(root / "good.zip", {{"PQLR52S.so", std::string(5000, 'm')}});
  const std::string good = ReadFile(root / "good.zip");
  struct Case {
    const char* what;
    std::string bytes;  // of the archive; none: no archive at all
    bool exists = true;
  };
  const Case cases[] = {
      {"no archive", "", false},
      {"empty file", ""},
      {"not a zip", "this is not an archive at all"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"random bytes with a zip signature", "PK\x03\x04" + std::string(300, '\xff')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(destination);
    fs::create_directories(destination);
    WriteFile(destination + "PQLR52S.so", "old module");
    // The archive is removed first so that the "no archive" case, which writes nothing, really
    // finds no file.
    std::remove(archive.c_str());
    if (c.exists) WriteFile(archive, c.bytes);

    const std::string error = Unzip(archive, 0);
    EXPECT_NE(error.find("archive"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(destination + "PQLR52S.so"), "old module");
    EXPECT_EQ(Listing(destination), std::vector<std::string>{"PQLR52S.so"});
  }
}

// An entry whose data do not match its checksum is found out only while it
// is read: the old file stays whole, and no half-written file is left.
TEST_F(UnZipFilesOrDirTest, ACorruptEntryLeavesTheOldFileWhole) {
  fs::create_directories(destination);
  WriteFile(destination + "PQLR52S.so", "old module");
  const std::string content = "NEW-MODULE-" + std::string(10000, 'n');
  // Stored entries keep their bytes verbatim in the file, so the marker can be found and one byte
  // 5000 into the content overwritten. The headers stay readable, and only the data check while
  // reading can catch the change.
  MakeZip(archive, {{"PQLR52S.so", content}}, /*stored=*/true);
  std::string bytes = ReadFile(archive);
  const std::size_t at = bytes.find("NEW-MODULE-");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 5000] = 'X';
  WriteFile(archive, bytes);

  const std::string error = Unzip(archive, 0);
  EXPECT_NE(error.find("corrupt"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(destination + "PQLR52S.so"), "old module");
  EXPECT_EQ(Listing(destination), std::vector<std::string>{"PQLR52S.so"});
}

TEST_F(UnZipFilesOrDirTest, NullArgumentsAreRefused) {
  MakeZip(archive, {{"PQLR52S.so", "module"}});
  // Both calls pass null for the error buffer and the count, so the refusal must come without
  // writing through either.
  EXPECT_EQ(DownLoadLibrary::Get().unzip(nullptr, destination.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(DownLoadLibrary::Get().unzip(archive.c_str(), nullptr, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace qv::test
