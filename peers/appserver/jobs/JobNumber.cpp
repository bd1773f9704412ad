/*
 * Converts a job's database id into its eight-character base-36 number and back. JobNumberOf fills
 * digits from the right and JobIdOf reads them from the left, using the same digit table, so only
 * upper-case numbers round-trip.
 */
#include "jobs/JobNumber.h"

#include "platform/core/Exception.h"

namespace appserver::jobs {

namespace {
constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

std::string JobNumberOf(std::int64_t id) {
  if (id < 1 || id >= kJobNumberLimit)
    throw qv::EDatabaseError("job id " + std::to_string(id) + " has no job number (ids run from 1 to 36^8 - 1)");
  std::string number(kJobNumberLength, '0');
  // The text starts as all zeros and the loop stops once id is used up, so id 37 gives "00000011".
  for (int position = kJobNumberLength - 1; id > 0; --position, id /= 36) number[position] = kDigits[id % 36];
  return number;
}

std::optional<std::int64_t> JobIdOf(std::string_view number) {
  if (number.size() != kJobNumberLength) return std::nullopt;
  std::int64_t id = 0;
  for (char c : number) {
    std::size_t digit = kDigits.find(c);
    if (digit == std::string_view::npos) return std::nullopt;
    id = id * 36 + static_cast<std::int64_t>(digit);
  }
  if (id < 1) return std::nullopt;
  return id;
}

}  // namespace appserver::jobs
