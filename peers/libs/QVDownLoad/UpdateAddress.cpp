/*
 * Finds the client configuration file through the client installation's registry values, reads the
 * update base address from it, and builds the address of one remote archive below that base. Each
 * missing step raises Failure with the name of what is missing. ArchiveAddress works on its
 * strings alone and does not read the configuration.
 */
#include "UpdateAddress.h"

#include <vector>

#include "ErrorText.h"
#include "platform/core/AsciiText.h"
#include "platform/system/IniFile.h"
#include "platform/system/Registry.h"
#include "platform/system/SystemInfo.h"

namespace qvdownload {

namespace {

constexpr const char* kInstallationKey = "Software\\QVX\\Orvane";
constexpr const char* kSection = "Update";
constexpr const char* kKey = "DownloadURL";

// The client configuration file, as the client installation reads it.
std::string ClientConfigurationFile() {
  // The installation key is opened read-only under the local-machine root.
  qv::TRegistry registry(qv::RootKey::LocalMachine);
  if (!registry.OpenKeyReadOnly(kInstallationKey))
    throw Failure("the client installation is not registered (registry key " + std::string(kInstallationKey) + ")");
  const std::string clientPath = registry.ReadString("ClientPath");
  if (clientPath.empty()) throw Failure("the registry names no ClientPath");
  const std::string folder = qv::IncludeTrailingPathDelimiter(clientPath);
  const std::string profileType = registry.ReadString("ProfileType");
  // An empty ProfileType or "0" uses the shared file; any other value tries the current user's own
  // file first and falls back to the shared one when that file does not exist.
  if (!profileType.empty() && profileType != "0") {
    const std::string own = folder + "Profile/" + qv::GetUserNameText() + "/OrvaneC.ini";
    if (qv::FileExists(own)) return own;
  }
  return folder + "OrvaneC.ini";
}

std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t begin = 0;
  // The bound is <= so the text after the last separator is still taken; begin = end + 1 then
  // passes the size and ends the loop. Example: "a//b\\c" gives "a", "b", "c", the empty piece
  // between the two slashes being skipped by end > begin.
  while (begin <= path.size()) {
    std::size_t end = path.find_first_of("/\\", begin);
    if (end == std::string_view::npos) end = path.size();
    if (end > begin) segments.push_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  return segments;
}

}  // namespace

std::string ReadUpdateAddress() {
  const std::string file = ClientConfigurationFile();
  const qv::TIniFile ini(file);
  // Trimmed, so an address made only of blanks counts as unset.
  const std::string address(qv::TrimBlanks(ini.ReadString(kSection, kKey, "")));
  if (address.empty())
    throw Failure("no update address: [" + std::string(kSection) + "] " + kKey + " is not set in " + file);
  return address;
}

std::string ArchiveAddress(std::string_view base, std::string_view remoteArchive) {
  std::string address(base);
  while (!address.empty() && address.back() == '/') address.pop_back();
  const std::vector<std::string_view> segments = Segments(remoteArchive);
  if (segments.empty()) throw Failure("no remote archive named");
  for (const std::string_view segment : segments) {
    // Checked per segment after splitting, so a ".." written with a backslash separator is refused
    // too.
    if (segment == "." || segment == "..")
      throw Failure("remote archive name climbs folders: " + std::string(remoteArchive));
    address += '/';
    address += qv::PercentEncoded(segment);
  }
  return address;
}

}  // namespace qvdownload
