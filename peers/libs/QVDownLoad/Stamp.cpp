/*
 * Turns a server modification stamp into seconds since the epoch and compares it with a local
 * file's modification time to decide whether the file must be fetched again. ParseStamp trims the
 * text, tries the dashed form and then the compact form, and lets timegm read the fourteen digits
 * as UTC. IsOutdated looks at the local file first and consults the stamp only for an existing
 * regular file.
 */
#include "Stamp.h"

#include <sys/stat.h>

#include <string>

#include "platform/core/AsciiText.h"

namespace qvdownload {

namespace {

// '#' stands for a digit, anything else for itself.
constexpr std::string_view kDashedForm = "####-##-## ##:##:##";
// Both forms give their digits in the same order (year, month, day, hour, minute, second), so
// ParseStamp slices one digit string the same way for either.
constexpr std::string_view kCompactForm = "##############";

// The fourteen digits of the stamp when it has the form; "" otherwise.
std::string DigitsOfForm(std::string_view text, std::string_view form) {
  if (text.size() != form.size()) return "";
  std::string digits;
  for (std::size_t i = 0; i < form.size(); ++i) {
    const bool isDigit = text[i] >= '0' && text[i] <= '9';
    // A form character other than '#' must appear literally, so a 'T' where the dashed form has a
    // blank, or a digit where it has '-', fails the form.
    if (form[i] == '#' ? !isDigit : text[i] != form[i]) return "";
    if (isDigit) digits += text[i];
  }
  return digits;
}

int Number(std::string_view digits, std::size_t from, std::size_t count) {
  return std::stoi(std::string(digits.substr(from, count)));
}

}  // namespace

std::optional<std::time_t> ParseStamp(std::string_view stamp) {
  stamp = qv::TrimBlanks(stamp);
  std::string digits = DigitsOfForm(stamp, kDashedForm);
  if (digits.empty()) digits = DigitsOfForm(stamp, kCompactForm);
  if (digits.empty()) return std::nullopt;
  std::tm fields{};
  // The subtractions put the fields in struct tm's ranges: years counted from 1900 and months from
  // 0, so month digits 01 become tm_mon 0.
  fields.tm_year = Number(digits, 0, 4) - 1900;
  fields.tm_mon = Number(digits, 4, 2) - 1;
  fields.tm_mday = Number(digits, 6, 2);
  fields.tm_hour = Number(digits, 8, 2);
  fields.tm_min = Number(digits, 10, 2);
  fields.tm_sec = Number(digits, 12, 2);
  // timegm rewrites the struct it is given, so it works on a copy and the fields as parsed stay
  // available for the comparison below.
  std::tm normalised = fields;
  const std::time_t seconds = timegm(&normalised);
  // timegm carries overflowing fields over; a time that moved was impossible.
  if (normalised.tm_year != fields.tm_year || normalised.tm_mon != fields.tm_mon ||
      normalised.tm_mday != fields.tm_mday || normalised.tm_hour != fields.tm_hour ||
      normalised.tm_min != fields.tm_min || normalised.tm_sec != fields.tm_sec)
    return std::nullopt;
  return seconds;
}

bool IsOutdated(std::string_view stamp, const char* localFile) {
  struct stat status {};
  if (!localFile || stat(localFile, &status) != 0 || !S_ISREG(status.st_mode)) return true;
  // An existing file with a blank stamp is kept, since there is nothing to compare it with.
  if (qv::TrimBlanks(stamp).empty()) return false;
  const std::optional<std::time_t> serverTime = ParseStamp(stamp);
  // Equal times count as current; only a strictly older local file is replaced.
  return !serverTime || status.st_mtime < *serverTime;
}

}  // namespace qvdownload
