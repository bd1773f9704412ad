/*
 * Serves update archives over HTTP on a loopback port for the download tests, with the listener
 * running on its own thread. The handler for "/update/..." records each target, then stalls the
 * reply, sends the stored bytes, or answers 404. One mutex guards the files, the stalls, the
 * targets and the stop flag. The destructor sets the flag and wakes any stalled reply before
 * stopping the server, so joining the thread does not wait out the 20-second stall.
 */
#include "UpdateServer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace qv::test {

UpdateServer::UpdateServer() {
  server_.Get("/update/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    targets_.push_back(request.target);
    const std::string path = request.matches[1];
    if (std::find(stalls_.begin(), stalls_.end(), path) != stalls_.end()) {
      // A length of 1000000 is declared, but only the 4-byte zip signature is sent; the provider
      // then waits until the server stops, or 20 seconds pass, and returns false, ending the reply
      // short.
      response.set_content_provider(
          1000000, "application/zip", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write("PK\x03\x04", 4);
            std::unique_lock wait(mutex_);
            stopping_.wait_for(wait, std::chrono::seconds(20), [this] { return stopped_; });
            return false;
          });
      return;
    }
    const auto found = files_.find(path);
    if (found == files_.end()) {
      response.status = 404;
      return;
    }
    response.set_content(found->second, "application/zip");
  });
  // The port is bound before the listening thread starts, so Address is already valid when the
  // constructor returns.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the update server cannot listen");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

UpdateServer::~UpdateServer() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  stopping_.notify_all();
  server_.stop();
  thread_.join();
}

std::string UpdateServer::Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/update/"; }

void UpdateServer::Serve(const std::string& path, const std::string& bytes) {
  std::lock_guard lock(mutex_);
  files_[path] = bytes;
}

void UpdateServer::Stall(const std::string& path) {
  std::lock_guard lock(mutex_);
  stalls_.push_back(path);
}

std::vector<std::string> UpdateServer::Targets() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

}  // namespace qv::test
