#pragma once
// The server side of the middleware as a library: a TCP listener that
// serves named automation objects to TSocketConnection clients. Each
// connection gets its own session thread and its own server object, made
// by the registered factory when the client opens it; calls on a session are
// served in order. The wire protocol, its limits and deadlines are described
// in Middleware.md.
//
//   ServerDaemon daemon;
//   daemon.RegisterObject("AppServer.Session", [] { return std::make_shared<Session>(); });
//   int port = daemon.Listen();          // 127.0.0.1, a free port
//   daemon.Start();
//   ...
//   daemon.Stop();

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/Automation.h"
#include "platform/automation/Frames.h"

namespace qv {

class ServerDaemon {
 public:
  using Milliseconds = std::chrono::milliseconds;

  ServerDaemon();
  ~ServerDaemon();  // stops
  ServerDaemon(const ServerDaemon&) = delete;
  ServerDaemon& operator=(const ServerDaemon&) = delete;

  // Server names compare without regard to case. Register before Start.
  void RegisterObject(std::string serverName, AutomationFactory factory);

  // Receives one line for each session that ends for a reason other than its
  // client leaving (a malformed request, an error the server object raised
  // at open, a deadline passed, anything thrown out of the session) and for
  // connections refused, from the daemon's threads. Without one, the lines
  // go to standard error. Set before Start.
  using LogSink = std::function<void(const std::string& line)>;
  void SetLog(LogSink log) { log_ = std::move(log); }

  // Frames with a larger payload are refused and their session closed; a
  // reply that would be larger becomes a failure reply.
  void SetMaxFrameSize(std::size_t bytes) { maxFrameSize_ = bytes; }
  std::size_t MaxFrameSize() const { return maxFrameSize_; }

  // Sessions served at once (default 256). A connection beyond them gets a
  // failure reply to its open and is closed; so is one the daemon cannot
  // give a thread or a descriptor.
  void SetMaxSessions(std::size_t sessions) { maxSessions_ = sessions; }
  std::size_t MaxSessions() const { return maxSessions_; }

  // Time a new connection has to send its whole open request (default 10 s).
  void SetOpenTimeout(Milliseconds timeout) { openTimeout_ = timeout; }
  Milliseconds OpenTimeout() const { return openTimeout_; }
  // Time a request has to arrive whole once its first byte is in, and a reply
  // to leave (default 30 s): a peer that trickles or does not read is closed.
  void SetTransferTimeout(Milliseconds timeout) { transferTimeout_ = timeout; }
  Milliseconds TransferTimeout() const { return transferTimeout_; }
  // Time an open session may wait for its next request before it is closed;
  // zero (the default) lets it wait as long as the client keeps it.
  void SetIdleTimeout(Milliseconds timeout) { idleTimeout_ = timeout; }
  Milliseconds IdleTimeout() const { return idleTimeout_; }

  // Binds and listens; port 0 picks a free port. Returns the bound port.
  // Raises ESocketError when the address cannot be bound.
  int Listen(std::string address = "127.0.0.1", int port = 0);
  // Accepts connections on a thread of its own until Stop.
  void Start();
  // Closes the listener and every session and waits for their threads.
  void Stop();

 private:
  struct Session {
    int fd = -1;
    std::thread thread;
    std::atomic<bool> finished{false};
  };
  // A refused connection, kept a moment so its client can read the refusal
  // before the connection goes.
  struct Refused {
    int fd;
    wire::Deadline until;
  };

  void AcceptLoop();
  int AcceptConnection();
  void StartSession(int fd);
  void Refuse(int fd, const std::string& why, bool linger);
  void CloseRefused(bool all);
  int PollTimeout() const;
  void Serve(Session& session);
  // Serves one session's requests until it ends; returns why, or nothing
  // when the client left or the daemon stops.
  std::string ServeRequests(int fd, AutomationPtr& object);
  void WriteLog(const std::string& line) const;
  std::size_t ReapFinishedSessions();  // returns the sessions still running
  AutomationPtr CreateObject(const std::string& serverName) const;

  std::map<std::string, AutomationFactory> factories_;  // by lower-case name
  LogSink log_;
  std::atomic<std::size_t> maxFrameSize_;
  std::atomic<std::size_t> maxSessions_{256};
  std::atomic<Milliseconds> openTimeout_{std::chrono::seconds(10)};
  std::atomic<Milliseconds> transferTimeout_{std::chrono::seconds(30)};
  std::atomic<Milliseconds> idleTimeout_{Milliseconds::zero()};
  int listenFd_ = -1;
  int spareFd_ = -1;  // given up to accept a connection when out of descriptors
  int wakePipe_[2] = {-1, -1};
  std::thread acceptThread_;
  std::vector<Refused> refused_;  // the accept thread's own
  bool refusing_ = false;         // the accept thread's own: refusals are logged once per spell
  std::mutex sessionsMutex_;
  std::list<Session> sessions_;
  bool stopping_ = false;  // guarded by sessionsMutex_
};

}  // namespace qv
