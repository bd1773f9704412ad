// Frames read from a stream of any bytes, as a daemon session reads its
// requests: each frame read is exactly the next piece of the stream, a
// length over the maximum is refused before its payload is read, a stream
// that ends inside a frame reads as closed, and each payload goes to the
// value decoder, which refuses it with EVariantError or takes it. A payload
// sent back as a frame gives the bytes it was read from.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "FuzzSupport.h"
#include "platform/automation/Frames.h"
#include "platform/automation/ValueCodec.h"
#include "platform/core/Exception.h"

namespace qv::fuzz {
namespace {

constexpr std::size_t kMaxFrame = 4096;

struct SocketPair {
  SocketPair() { Require(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd) == 0, "a socket pair"); }
  ~SocketPair() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
  int fd[2];
};

std::size_t AnnouncedLength(std::string_view header) {
  std::size_t length = 0;
  for (char byte : header) length = (length << 8) | static_cast<std::uint8_t>(byte);
  return length;
}

void Decode(const std::string& payload) {
  try {
    DecodeValue(payload);
  } catch (const EVariantError&) {
  }
}

// Sends the payload as a frame and reads back the raw bytes.
std::string Resent(const std::string& payload) {
  SocketPair pair;
  Require(wire::SendFrame(pair.fd[0], payload, std::nullopt) == wire::FrameStatus::Ok, "a frame is sent");
  std::string bytes(payload.size() + 4, '\0');
  Require(::recv(pair.fd[1], bytes.data(), bytes.size(), MSG_WAITALL) == static_cast<ssize_t>(bytes.size()),
          "the whole frame arrives");
  return bytes;
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  using namespace qv::fuzz;
  const std::string_view stream = Bytes(data, size);
  SocketPair pair;
  std::thread writer([&] {
    std::size_t sent = 0;
    while (sent < stream.size()) {
      const ssize_t put = ::send(pair.fd[0], stream.data() + sent, stream.size() - sent, MSG_NOSIGNAL);
      if (put <= 0) break;  // the reader stopped reading
      sent += static_cast<std::size_t>(put);
    }
    ::shutdown(pair.fd[0], SHUT_WR);
  });
  std::size_t position = 0;
  for (;;) {
    std::string payload;
    const auto deadline = wire::Clock::now() + std::chrono::seconds(10);
    const wire::FrameStatus status = wire::ReceiveFrame(pair.fd[1], payload, kMaxFrame, deadline);
    const std::string_view rest = stream.substr(position);
    if (status == wire::FrameStatus::Closed) {
      Require(rest.size() < 4 || rest.size() < 4 + AnnouncedLength(rest.substr(0, 4)),
              "a stream reads as closed only inside a frame or at its end");
      break;
    }
    Require(rest.size() >= 4, "a frame is read only where a header is");
    const std::size_t length = AnnouncedLength(rest.substr(0, 4));
    if (status == wire::FrameStatus::TooLarge) {
      Require(length > kMaxFrame, "only a frame over the maximum is refused as too large");
      break;
    }
    Require(status == wire::FrameStatus::Ok, "reading a frame neither times out nor fails");
    Require(length <= kMaxFrame && payload == rest.substr(4, length), "a frame is the next piece of the stream");
    Require(Resent(payload) == rest.substr(0, 4 + length), "a payload sent again gives the bytes it came from");
    Decode(payload);
    position += 4 + length;
  }
  ::shutdown(pair.fd[1], SHUT_RD);
  writer.join();
  return 0;
}
