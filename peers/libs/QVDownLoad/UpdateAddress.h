#pragma once
// Where archives are fetched from: the update address of the client
// configuration, and an archive's address below it.

#include <string>
#include <string_view>

namespace qvdownload {

// "[Update] DownloadURL" of the client configuration OrvaneC.ini, found as
// the client installation finds it (registry ClientPath, per-user profile).
// Raises Failure naming what is missing.
std::string ReadUpdateAddress();

// The address of the remote archive below base: "\" turned into "/", each
// segment percent-encoded, empty segments dropped. Raises Failure for a
// "." or ".." segment or an empty name.
std::string ArchiveAddress(std::string_view base, std::string_view remoteArchive);

}  // namespace qvdownload
