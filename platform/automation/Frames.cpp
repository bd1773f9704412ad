/*
 * Moves length-prefixed frames over a socket with non-blocking sendmsg and recv, waiting in
 * WaitFor with poll whenever the socket would block. SendFrame writes the header and the payload
 * in one gather write through SendAll, which moves the iovec array past whatever the kernel
 * accepted. ReceiveFrame reads the header, refuses lengths above maxSize, then fills the payload
 * in growing chunks through ReceiveAll. Each wait recomputes the time left to the same deadline,
 * so the deadline bounds a whole frame, not each piece of it.
 */
#include "platform/automation/Frames.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace qv {

namespace wire {

FrameStatus WaitFor(int fd, short events, std::optional<Deadline> deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline) {
      // Rounded up, so 0.3 ms left still waits 1 ms instead of polling with a zero timeout in a
      // busy loop.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return FrameStatus::TimedOut;
      // poll takes an int count of milliseconds, so a distant deadline is clamped.
      timeout = static_cast<int>(std::min<long long>(left, INT32_MAX));
    }
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, timeout);
    if (ready > 0) return FrameStatus::Ok;
    // On EINTR or a poll that ran out of time the loop starts again, and the next pass returns
    // TimedOut once the deadline has passed.
    if (ready < 0 && errno != EINTR) return FrameStatus::Failed;
  }
}

namespace {

// The first bytes of a payload are read into a buffer of this size; the
// buffer then doubles as bytes arrive, so a peer that announces a large
// frame and sends little makes the receiver hold little.
constexpr std::size_t kFirstChunk = 64 * 1024;

// Sends the pieces in order, as few segments as the socket allows.
FrameStatus SendAll(int fd, iovec* pieces, int count, std::optional<Deadline> deadline) {
  while (count > 0) {
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = static_cast<std::size_t>(count);
    // MSG_NOSIGNAL turns a closed peer into EPIPE instead of SIGPIPE; MSG_DONTWAIT keeps all
    // blocking in WaitFor, where the deadline applies.
    const ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
      auto left = static_cast<std::size_t>(sent);
      // Example: pieces of 4 and 10 bytes with 6 sent: the header is skipped (2 left), then the
      // payload piece starts 2 bytes further on with 8 bytes to go. The caller's array is changed
      // in place.
      while (count > 0 && left >= pieces->iov_len) {
        left -= pieces->iov_len;
        ++pieces;
        --count;
      }
      if (count > 0) {
        pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
        pieces->iov_len -= left;
      }
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (FrameStatus status = WaitFor(fd, POLLOUT, deadline); status != FrameStatus::Ok) return status;
    } else if (errno == EPIPE || errno == ECONNRESET) {
      return FrameStatus::Closed;
    } else if (errno != EINTR) {
      return FrameStatus::Failed;
    }
  }
  return FrameStatus::Ok;
}

FrameStatus ReceiveAll(int fd, char* data, std::size_t size, std::optional<Deadline> deadline) {
  while (size > 0) {
    const ssize_t got = ::recv(fd, data, size, MSG_DONTWAIT);
    if (got > 0) {
      data += got;
      size -= static_cast<std::size_t>(got);
    } else if (got == 0 || errno == ECONNRESET) {
      return FrameStatus::Closed;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (FrameStatus status = WaitFor(fd, POLLIN, deadline); status != FrameStatus::Ok) return status;
    } else if (errno != EINTR) {
      return FrameStatus::Failed;
    }
  }
  return FrameStatus::Ok;
}

}  // namespace

FrameStatus SendFrame(int fd, std::string_view payload, std::size_t maxSize, std::optional<Deadline> deadline) {
  // The length must fit the 4-byte header as well as the caller's limit.
  if (payload.size() > maxSize || payload.size() > UINT32_MAX) return FrameStatus::TooLarge;
  const auto length = static_cast<std::uint32_t>(payload.size());
  unsigned char header[4];
  // Big-endian: a length of 258 gives the bytes 00 00 01 02.
  for (int i = 0; i < 4; ++i) header[i] = static_cast<unsigned char>(length >> (24 - 8 * i));
  // Header and payload leave together, without copying the payload.
  iovec pieces[2] = {{header, sizeof header}, {const_cast<char*>(payload.data()), payload.size()}};
  // An empty payload sends the header alone.
  return SendAll(fd, pieces, payload.empty() ? 1 : 2, deadline);
}

FrameStatus ReceiveFrame(int fd, std::string& payload, std::size_t maxSize, std::optional<Deadline> deadline) {
  // Cleared first, so a failure while reading the header leaves the payload empty.
  payload.clear();
  unsigned char header[4];
  if (FrameStatus status = ReceiveAll(fd, reinterpret_cast<char*>(header), 4, deadline); status != FrameStatus::Ok)
    return status;
  const std::size_t length = (std::size_t{header[0]} << 24) | (std::size_t{header[1]} << 16) |
                             (std::size_t{header[2]} << 8) | std::size_t{header[3]};
  if (length > maxSize) return FrameStatus::TooLarge;
  std::size_t received = 0;
  while (received < length) {
    // Example: a 200 KiB frame is read in steps to 64 KiB, 128 KiB, then 200 KiB; each resize
    // happens only after the earlier bytes have arrived.
    const std::size_t next = std::min(length, std::max(kFirstChunk, 2 * received));
    payload.resize(next);
    const FrameStatus status = ReceiveAll(fd, payload.data() + received, next - received, deadline);
    if (status != FrameStatus::Ok) return status;
    received = next;
  }
  return FrameStatus::Ok;
}

}  // namespace wire

}  // namespace qv
