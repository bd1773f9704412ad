#pragma once
// One archive fetched over HTTP(S) into a local file.

#include <cstdint>
#include <string>

namespace qvdownload {

struct FetchResult {
  std::int64_t bytes = 0;  // what arrived
  long httpStatus = 0;     // 0 when no reply came
};

// Fetches url into target through an ExclusiveFile, within timeoutSeconds
// for the whole transfer. Raises Failure with the reason; result is filled
// as far as the transfer got.
void FetchToFile(const std::string& url, const std::string& target, const std::string& product,
                 long timeoutSeconds, FetchResult& result);

}  // namespace qvdownload
