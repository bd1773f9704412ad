// Whether a local file is to be replaced, by the server copy's stamp.
#include <gtest/gtest.h>
#include <sys/time.h>

#include "DownLoadLibrary.h"
#include "support/TestSupport.h"

namespace qv::test {
namespace {

constexpr time_t k20240130_080000 = 1706601600;  // 2024-01-30 08:00:00 UTC

TEST(CompareFileToDown, StampAgainstTheFilesTime) {
  TempDir folder;
  const std::string file = folder / "PQLR52S.so";
  WriteFile(file, "module");
  const timeval times[2] = {{k20240130_080000, 0}, {k20240130_080000, 0}};
  ASSERT_EQ(utimes(file.c_str(), times), 0);

  struct Case {
    const char* stamp;
    int replace;
  };
  const Case cases[] = {
      {"2024-01-30 08:00:00", 0},   {"2024-01-30 08:00:01", 1}, {"2024-01-30 07:59:59", 0},
      {"20240130080001", 1},        {"20240130075959", 0},      {" \t2024-01-30 08:00:01 ", 1},
      {"2023-12-31 23:59:59", 0},   {"2099-01-01 00:00:00", 1},
      // Nothing on the server to compare with: the file stays.
      {"", 0},                      {"   ", 0},                 {nullptr, 0},
      // A stamp that cannot be read cannot show the file current.
      {"yesterday", 1},             {"2024-02-30 08:00:00", 1}, {"2024-01-30 24:00:00", 1},
      {"2024-13-01 00:00:00", 1},   {"2024-01-30T08:00:01", 1}, {"2024-01-30 08:00", 1},
      {"2024-01-30 08:00:00 UTC", 1}, {"2024013008000", 1},     {"-024-01-30 08:00:00", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DownLoadLibrary::Get().compare(c.stamp, file.c_str()) & 0xFF, c.replace)
        << (c.stamp ? c.stamp : "(null)");
  }
}

TEST(CompareFileToDown, WhatIsNoFileIsReplaced) {
  TempDir folder;
  for (const char* stamp : {"", "2000-01-01 00:00:00"}) {
    EXPECT_EQ(DownLoadLibrary::Get().compare(stamp, (folder / "missing.so").c_str()), 1);
    EXPECT_EQ(DownLoadLibrary::Get().compare(stamp, folder.Path().c_str()), 1);  // a folder
    EXPECT_EQ(DownLoadLibrary::Get().compare(stamp, nullptr), 1);
  }
}

}  // namespace
}  // namespace qv::test
