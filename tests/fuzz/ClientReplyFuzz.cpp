// The client's handling of any reply to a call. A loopback server answers
// the open as the daemon does and the call with the input as the reply's
// payload. The call then either succeeds, with exactly the arguments the
// reply names changed; or raises EOleError with the reply's message, the
// connection open and the arguments as they were; or raises ESocketError,
// the connection closed and the arguments as they were.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DaemonSession.h"
#include "FuzzSupport.h"
#include "platform/automation/Frames.h"
#include "platform/automation/SocketConnection.h"
#include "platform/automation/ValueCodec.h"
#include "platform/core/Exception.h"

namespace qv::fuzz {
namespace {

// Serves one connection after another on one port: reads the open, answers
// it, reads the call and answers it with the reply set for it, then closes
// (first, so the waiting connections pile up on the server's side).
class ReplyServer {
 public:
  ReplyServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    Require(::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(listener_, 16) == 0 &&
                ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0,
            "a loopback listener");
    port_ = ntohs(address.sin_port);
    std::thread([this] { Serve(); }).detach();  // runs as long as the program
  }

  int Port() const { return port_; }
  void SetReply(std::string_view payload) {
    std::lock_guard lock(mutex_);
    reply_ = payload;
  }

 private:
  void Serve() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Answer(fd);
      ::close(fd);
    }
  }

  void Answer(int fd) {
    std::string request;
    if (wire::ReceiveFrame(fd, request, wire::kDefaultMaxFrameSize, std::nullopt) != wire::FrameStatus::Ok) return;
    std::string opened;
    EncodeValue(Variant::ArrayOf({0, true, Variant(), Variant()}), opened);
    wire::SendFrame(fd, opened, std::nullopt);
    if (wire::ReceiveFrame(fd, request, wire::kDefaultMaxFrameSize, std::nullopt) != wire::FrameStatus::Ok) return;
    std::lock_guard lock(mutex_);
    wire::SendFrame(fd, reply_, std::nullopt);
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string reply_;
};

const std::vector<Variant> kArgs{7, "text"};

// The arguments as a well-formed success reply leaves them.
std::vector<Variant> ChangedBy(std::string_view payload) {
  std::vector<Variant> args = kArgs;
  const Variant reply = DecodeValue(payload);
  for (const Variant& change : reply[3].ArrayRef().Elements())
    args.at(static_cast<std::size_t>(change[0].ToInt64())) = change[1];
  return args;
}

bool Same(const std::vector<Variant>& a, const std::vector<Variant>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), Identical);
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  using namespace qv::fuzz;
  static ReplyServer server;
  const std::string_view payload = Bytes(data, size);
  server.SetReply(payload);
  TSocketConnection connection(nullptr);
  connection.SetPort(server.Port());
  connection.SetServerName(kServerName);
  connection.SetConnectTimeout(2000);
  connection.SetCallTimeout(2000);
  connection.Open();
  AutomationPtr remote = connection.AppServer().ToObject();
  std::vector<Variant> args = kArgs;
  try {
    const Variant result = remote->Invoke("Echo", args);
    const Variant reply = DecodeValue(payload);
    Require(reply[1].ToBool() && Identical(result, reply[2]), "a call succeeds with the result of a success reply");
    Require(Same(args, ChangedBy(payload)), "a success reply changes exactly the arguments it names");
    Require(connection.Connected(), "a call that succeeds keeps the connection open");
  } catch (const EOleError& error) {
    const Variant reply = DecodeValue(payload);
    Require(!reply[1].ToBool() && error.Message() == reply[2].ToString(), "EOleError carries a failure reply's message");
    Require(Same(args, kArgs), "a failure reply changes no argument");
    Require(connection.Connected(), "a failure reply keeps the connection open");
  } catch (const ESocketError&) {
    Require(Same(args, kArgs), "a malformed reply changes no argument");
    Require(!connection.Connected(), "a malformed reply closes the connection");
  }
  return 0;
}
