#pragma once
// Job numbers: a job's database id in base 36 (0-9, A-Z), zero-padded to
// exactly eight characters (Jobs.md).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace appserver::jobs {

inline constexpr int kJobNumberLength = 8;
// 36^8: the first id that no longer fits.
inline constexpr std::int64_t kJobNumberLimit = 2821109907456;

// Raises qv::EDatabaseError for an id below 1 or at the limit: such an id
// has no number, and a job without one must not be stored.
std::string JobNumberOf(std::int64_t id);
// The id of a well-formed job number (upper case only); nullopt otherwise.
std::optional<std::int64_t> JobIdOf(std::string_view number);

}  // namespace appserver::jobs
