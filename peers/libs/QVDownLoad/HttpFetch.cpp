/*
 * Downloads a URL into a file. FetchToFile opens a libcurl handle and an ExclusiveFile, and
 * libcurl passes each received chunk to WriteReceived through the Transfer record, which counts
 * the bytes, writes them and keeps the reason for any local failure. A zero return from
 * WriteReceived aborts the transfer, and that stored reason wins over libcurl's own text. The file
 * is committed only when curl_easy_perform succeeds; otherwise the ExclusiveFile destructor
 * deletes it.
 */
#include "HttpFetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "ErrorText.h"
#include "ExclusiveFile.h"
#include "QVDownLoad.h"

namespace qvdownload {

namespace {

struct Transfer {
  ExclusiveFile* file = nullptr;
  std::int64_t bytes = 0;
  std::string writeError;
};

std::size_t WriteReceived(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t length = size * count;
  // Checked before writing, so a chunk that would cross QVDOWNLOAD_MAX_BYTES is not written at
  // all.
  if (transfer.bytes + static_cast<std::int64_t>(length) > QVDOWNLOAD_MAX_BYTES) {
    transfer.writeError = "the archive is larger than the limit of " + std::to_string(QVDOWNLOAD_MAX_BYTES) + " bytes";
    return 0;  // makes libcurl stop with a write error
  }
  try {
    transfer.file->Write(data, length);
  } catch (const Failure& failure) {
    transfer.writeError = failure.what();
    return 0;
  }
  transfer.bytes += static_cast<std::int64_t>(length);
  return length;
}

// curl_global_init is not thread-safe, so call_once lets the first caller run it while concurrent
// callers wait.
void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

void Configure(CURL* curl, const std::string& url, const std::string& userAgent, long timeoutSeconds,
               Transfer& transfer, char* curlError) {
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without SIGALRM: safe in any thread
  // A reply with HTTP status 400 or above fails the transfer, so an error page is never stored as
  // the archive.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(QVDOWNLOAD_MAX_BYTES));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteReceived);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
}

}  // namespace

void FetchToFile(const std::string& url, const std::string& target, const std::string& product,
                 long timeoutSeconds, FetchResult& result) {
  InitialiseOnce();
  Handle curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw Failure("cannot start a transfer (libcurl)");
  ExclusiveFile file(target, 0644);
  Transfer transfer;
  transfer.file = &file;
  char curlError[CURL_ERROR_SIZE] = "";
  Configure(curl.get(), url, (product.empty() ? "" : product + " ") + "QVDownLoad/1.0", timeoutSeconds, transfer,
            curlError);
  const CURLcode code = curl_easy_perform(curl.get());
  // Read even after a failure, so the caller still sees a status such as 404; it stays 0 when no
  // reply arrived.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.httpStatus);
  result.bytes = transfer.bytes;
  if (code != CURLE_OK) {
    std::string reason = !transfer.writeError.empty() ? transfer.writeError
                         : curlError[0]               ? curlError
                                                      : curl_easy_strerror(code);
    throw Failure(reason + " (" + url + ")");
  }
  file.Commit();
}

}  // namespace qvdownload
