// One daemon session fed any bytes: a client connects, sends them, says it
// has sent all and reads until the daemon ends the session. Whatever the
// bytes, the daemon must end that session (after the replies it owes) and go
// on serving: every so often a fresh client opens the server object and
// calls it.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DaemonSession.h"
#include "FuzzSupport.h"
#include "platform/automation/ServerDaemon.h"
#include "platform/automation/SocketConnection.h"

namespace qv::fuzz {
namespace {

// How long a session may take to end once its client has sent everything.
constexpr auto kSessionEnd = std::chrono::seconds(10);

int DaemonPort() {
  static const int port = [] {
    static ServerDaemon daemon;
    daemon.RegisterObject(kServerName, [] { return std::make_shared<EchoServer>(); });
    daemon.SetLog([](const std::string&) {});
    const int bound = daemon.Listen();
    daemon.Start();
    return bound;
  }();
  return port;
}

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (!connected && errno == EINTR) {  // the fuzzer's timer signal: the connect goes on
    pollfd entry{fd, POLLOUT, 0};
    while (::poll(&entry, 1, 5000) < 0 && errno == EINTR) {
    }
    int error = -1;
    socklen_t size = sizeof error;
    connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  Require(connected, "the daemon accepts");
  return fd;
}

// Sends the bytes and then the end of the stream, reading the daemon's
// replies meanwhile (so neither side waits on a full buffer), until the
// daemon closes the session.
void RunSession(int fd, std::string_view bytes) {
  const auto deadline = std::chrono::steady_clock::now() + kSessionEnd;
  bool sending = true;
  std::size_t sent = 0, received = 0;
  char buffer[4096];
  for (;;) {
    if (sending && sent == bytes.size()) {
      ::shutdown(fd, SHUT_WR);
      sending = false;
    }
    pollfd entry{fd, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int ready = left.count() > 0 ? ::poll(&entry, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;  // the fuzzer's own timer signal
    Require(ready > 0,
            "the daemon ends a session once its client has sent everything",
            "sent " + std::to_string(sent) + " of " + std::to_string(bytes.size()) + " bytes, received " +
                std::to_string(received));
    if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) received += static_cast<std::size_t>(got);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return;
    }
    if (sending && (entry.revents & POLLOUT)) {
      const ssize_t put = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (put > 0) sent += static_cast<std::size_t>(put);
      // The daemon closed the session before taking everything: sent enough.
      if (put < 0 && errno != EAGAIN && errno != EINTR) sending = false;
    }
  }
}

// A client as the system has it opens the object and calls it.
void CheckDaemonServes(int port) {
  TSocketConnection connection(nullptr);
  connection.SetPort(port);
  connection.SetServerName(kServerName);
  connection.SetConnectTimeout(5000);
  connection.SetCallTimeout(5000);
  connection.Open();
  std::vector<Variant> args{42, "x"};
  const Variant result = connection.AppServer().ToObject()->Invoke("Echo", args);
  Require(Identical(result, Variant(42)) && args[1].ToString() == "changed:x", "the daemon serves a fresh client");
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv::fuzz;
  static unsigned runs = 0;
  const int port = DaemonPort();
  const int fd = Connect(port);
  RunSession(fd, Bytes(data, size));
  ::close(fd);
  if (runs++ % 256 == 0) CheckDaemonServes(port);
  return 0;
}
