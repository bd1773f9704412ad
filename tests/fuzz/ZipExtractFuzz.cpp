// An update archive of any bytes unpacked into an empty folder: it is
// unpacked or refused with a reason, and nothing is ever written outside
// that folder (no file beside it, no link inside it that leads out).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "ErrorText.h"
#include "FuzzSupport.h"
#include "ZipExtract.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path root = qv::fuzz::TempFolder() / "run";
  fs::remove_all(root);
  fs::create_directories(root / "destination");
  const fs::path archive = root / "update.zip";
  qv::fuzz::WriteFile(archive, qv::fuzz::Bytes(data, size));
  try {
    qv::fuzz::Require(qvdownload::ExtractArchive(archive.string(), (root / "destination").string()) >= 0,
                      "an archive unpacks into a count of files");
  } catch (const qvdownload::Failure& refused) {
    qv::fuzz::Require(*refused.what() != '\0', "a refusal gives its reason");
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    qv::fuzz::Require(name == "update.zip" || name == "destination", "nothing is written beside the folder", name);
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "destination"))
    qv::fuzz::Require(!entry.is_symlink(), "no link is made inside the folder", entry.path().string());
  return 0;
}
