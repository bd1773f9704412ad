// The library's three entries: each turns its C arguments into the work of
// one unit and any failure into the caller's error buffer, so that nothing
// is ever raised across the C boundary.
#include "QVDownLoad.h"

#include <charconv>
#include <climits>
#include <exception>
#include <string>

#include "ErrorText.h"
#include "HttpFetch.h"
#include "Stamp.h"
#include "UpdateAddress.h"
#include "ZipExtract.h"

namespace {

constexpr long kDefaultTimeoutSeconds = 60, kLongestTimeoutSeconds = 86400;

std::string Text(const char* text) { return text ? text : ""; }

// Any text that is not wholly a decimal number from 1 to 86400 gives 60: "90" gives 90, while
// "90s", "0", "-5", "" and "100000" give 60.
long TimeoutSeconds(const std::string& text) {
  long seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  const bool whole = error == std::errc() && end == text.data() + text.size();
  return whole && seconds >= 1 && seconds <= kLongestTimeoutSeconds ? seconds : kDefaultTimeoutSeconds;
}

// Runs work, clears the buffer on success and returns 1; otherwise the exception's text, or a
// fixed message, goes to the buffer and 0 is returned, so nothing is thrown across the C boundary.
template <class Work>
int Guarded(char* error, Work work) {
  try {
    work();
    qvdownload::PutErrorText(error, "");
    return 1;
  } catch (const std::exception& failure) {
    qvdownload::PutErrorText(error, failure.what());
  } catch (...) {
    qvdownload::PutErrorText(error, "unexpected failure");
  }
  return 0;
}

}  // namespace

extern "C" int CompareFileToDown(const char* stamp, const char* localFile) {
  try {
    return qvdownload::IsOutdated(Text(stamp), localFile) ? 1 : 0;
  } catch (...) {
    return 1;  // what cannot be decided is fetched again
  }
}

extern "C" int QVDownLoadFileEx(int32_t /*flags*/, const char* /*extra*/, const char* product, const char* timeout,
                                const char* remoteArchive, const char* localArchive, int32_t* bytesReceived,
                                char* error, int32_t* httpStatus, uint8_t /*reserved*/) {
  qvdownload::FetchResult result;
  const int stored = Guarded(error, [&] {
    // Checked first, so an empty path fails before the configuration is read or the network is
    // used.
    if (Text(localArchive).empty()) throw qvdownload::Failure("no local archive path");
    const std::string url = qvdownload::ArchiveAddress(qvdownload::ReadUpdateAddress(), Text(remoteArchive));
    qvdownload::FetchToFile(url, localArchive, Text(product), TimeoutSeconds(Text(timeout)), result);
  });
  // Outputs are written after Guarded returns, so a failed transfer still reports how far it got;
  // the count is clamped before narrowing, so it cannot wrap to a negative value.
  if (bytesReceived) *bytesReceived = static_cast<int32_t>(result.bytes > INT32_MAX ? INT32_MAX : result.bytes);
  if (httpStatus) *httpStatus = static_cast<int32_t>(result.httpStatus);
  return stored;
}

extern "C" int UnZipFilesOrDir(const char* archive, const char* destinationFolder, char* error,
                               int32_t* filesWritten) {
  int files = 0;
  // files is assigned only when ExtractArchive returns, so a failed unpacking reports 0 files even
  // when some were already renamed into place.
  const int unpacked = Guarded(error, [&] { files = qvdownload::ExtractArchive(Text(archive), Text(destinationFolder)); });
  if (filesWritten) *filesWritten = files;
  return unpacked;
}
