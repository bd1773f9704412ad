#pragma once
// The server copy's modification stamp and the decision it drives: whether
// a local file is to be replaced by the server's copy.

#include <ctime>
#include <optional>
#include <string_view>

namespace qvdownload {

// "YYYY-MM-DD HH:MM:SS" or "YYYYMMDDHHMMSS" in UTC, blanks around it
// ignored, as seconds since the epoch; nullopt for any other text or an
// impossible time (month 13, 30 February, hour 24).
std::optional<std::time_t> ParseStamp(std::string_view stamp);

// True when the local file is missing or not a regular file, older than the
// stamp, or the stamp is neither empty nor readable.
bool IsOutdated(std::string_view stamp, const char* localFile);

}  // namespace qvdownload
