// An INI file of any bytes: read as UTF-8 or GBK, whatever it holds the
// names and values come out as valid UTF-8, and the ways of reading agree:
// every listed section's keys exist and read as the values the section's
// lines give, a section exists exactly when it has keys, and a Boolean
// reads as its integer does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/system/CodePages.h"
#include "platform/system/IniFile.h"

namespace qv::fuzz {
namespace {

constexpr const char* kMissing = "\x01missing";

void CheckSection(const TIniFile& ini, const std::string& section) {
  Require(IsValidUtf8(section), "section names are UTF-8");
  const std::vector<std::string> keys = ini.ReadSection(section);
  const std::vector<std::string> lines = ini.ReadSectionValues(section);
  Require(keys.size() == lines.size(), "a section has one line per key");
  Require(ini.SectionExists(section) == !keys.empty(), "a section exists exactly when it has keys");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& key = keys[i];
    Require(IsValidUtf8(key) && IsValidUtf8(lines[i]), "keys and values are UTF-8");
    Require(lines[i].starts_with(key + "="), "a section's line begins with its key");
    Require(ini.ValueExists(section, key), "a listed key exists");
    Require(ini.ReadString(section, key, kMissing) == lines[i].substr(key.size() + 1),
            "a key reads as its section's line gives it");
    Require(ini.ReadBool(section, key, false) == (ini.ReadInteger(section, key, 0) != 0),
            "a Boolean reads as its integer");
  }
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  using namespace qv::fuzz;
  static const std::string path = (TempFolder() / "Fuzz.ini").string();
  WriteFile(path, Bytes(data, size));
  const TIniFile ini(path);
  for (const std::string& section : ini.ReadSections()) CheckSection(ini, section);
  Require(ini.ReadString("\x02no such section", "key", kMissing) == kMissing, "a missing section gives the default");
  return 0;
}
