#pragma once
// A small update server on loopback for the download tests: it serves
// archives by path below "/update/", answers 404 for anything else, and can
// stall in the middle of a reply until it is stopped.

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

class UpdateServer {
 public:
  UpdateServer();
  ~UpdateServer();
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>/update/"
  std::string Address() const;

  // Serves the bytes at the decoded path below "/update/" ("srv/a.zip").
  void Serve(const std::string& path, const std::string& bytes);
  // The path sends a few bytes, then nothing until the server stops.
  void Stall(const std::string& path);
  // The request targets received, as sent (still percent-encoded).
  std::vector<std::string> Targets() const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::map<std::string, std::string> files_;
  std::vector<std::string> stalls_;
  std::vector<std::string> targets_;
};

}  // namespace qv::test
