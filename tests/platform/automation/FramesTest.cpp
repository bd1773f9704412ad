/*
 * Tests the length-prefixed frame functions in `wire` over a local socket pair, each test making
 * its own pair so both ends are closed when it ends. `SendFrame` and `ReceiveFrame` each take a
 * deadline and return a `FrameStatus`. The tests cover whole delivery at several sizes, a receive
 * buffer that grows only with the bytes that arrive, oversized frames refused on both sides, a
 * send that times out when nothing reads, and a peer that shuts down mid-frame.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/automation/Frames.h"

namespace qv {
namespace {

using std::chrono::milliseconds;

// Two connected stream sockets, closed at the end of the test.
struct SocketPair {
  // If socketpair fails, both descriptors stay -1 and the destructor's close calls just fail.
  SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0); }
  ~SocketPair() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  int fds[2] = {-1, -1};
};

wire::Deadline In(milliseconds time) { return wire::Clock::now() + time; }

// Four bytes, most significant first: 101 becomes 00 00 00 65.
std::string Header(std::uint32_t length) {
  return {static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
          static_cast<char>(length)};
}

// A frame is read whole across many reads, whatever its size relative to
// the receiver's growing buffer.
TEST(Frames, PayloadsOfEverySizeArriveWhole) {
  // The sizes are empty, one byte, each side of 65536, and a large odd size.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{65537},
                           std::size_t{3 * 1024 * 1024 + 17}}) {
    SCOPED_TRACE(size);
    SocketPair pair;
    std::string payload(size, '\0');
    // Adding i / 65536 shifts the pattern in each 64 KiB block, so a misplaced block is caught:
    // byte 65536 is 1, byte 0 is 0.
    for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<char>(i * 7 + i / 65536);
    // The sender needs its own thread because large payloads overfill the socket buffers until the
    // receiver reads.
    std::thread sender([&] { EXPECT_EQ(wire::SendFrame(pair.fds[0], payload, In(milliseconds(5000))), wire::FrameStatus::Ok); });
    // A non-empty string shows that ReceiveFrame replaces the contents and does not append.
    std::string received = "left over";
    EXPECT_EQ(wire::ReceiveFrame(pair.fds[1], received, size, In(milliseconds(5000))), wire::FrameStatus::Ok);
    sender.join();
    EXPECT_TRUE(received == payload);
  }
}

// A peer that announces 16 MiB and sends ten bytes makes the receiver hold
// a small buffer, not the announced length.
TEST(Frames, TheBufferGrowsWithTheBytesReceivedNotTheLengthAnnounced) {
  SocketPair pair;
  const std::string start = Header(16 * 1024 * 1024) + std::string(10, 'x');
  ASSERT_EQ(::send(pair.fds[0], start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
  std::string payload;
  // Only ten bytes ever arrive, so the 50 ms deadline passes.
  EXPECT_EQ(wire::ReceiveFrame(pair.fds[1], payload, wire::kDefaultMaxFrameSize, In(milliseconds(50))),
            wire::FrameStatus::TimedOut);
  EXPECT_LE(payload.capacity(), 128u * 1024);
}

TEST(Frames, SizesOverTheMaximumAreRefusedOnBothSides) {
  SocketPair pair;
  // At 101 bytes against a maximum of 100, the frame is refused before anything is written;
  // exactly 100 is accepted.
  EXPECT_EQ(wire::SendFrame(pair.fds[0], std::string(101, 'x'), 100, In(milliseconds(100))),
            wire::FrameStatus::TooLarge);
  EXPECT_EQ(wire::SendFrame(pair.fds[0], std::string(100, 'y'), 100, In(milliseconds(100))), wire::FrameStatus::Ok);
  std::string payload;
  EXPECT_EQ(wire::ReceiveFrame(pair.fds[1], payload, 100, In(milliseconds(100))), wire::FrameStatus::Ok);
  EXPECT_EQ(payload, std::string(100, 'y'));  // nothing of the refused frame was sent

  // The receiver refuses on the header alone, before any payload.
  const std::string header = Header(101);
  ::send(pair.fds[0], header.data(), header.size(), 0);
  EXPECT_EQ(wire::ReceiveFrame(pair.fds[1], payload, 100, In(milliseconds(100))), wire::FrameStatus::TooLarge);
}

TEST(Frames, ASendNobodyReadsEndsAtItsDeadline) {
  SocketPair pair;
  const auto start = wire::Clock::now();
  EXPECT_EQ(wire::SendFrame(pair.fds[0], std::string(8 * 1024 * 1024, 'x'), In(milliseconds(100))),
            wire::FrameStatus::TimedOut);
  EXPECT_LT(wire::Clock::now() - start, milliseconds(2000));
}

TEST(Frames, APeerThatLeavesMidFrameIsSeenAsClosed) {
  SocketPair pair;
  const std::string start = Header(100) + "abc";
  ::send(pair.fds[0], start.data(), start.size(), 0);
  ::shutdown(pair.fds[0], SHUT_WR);
  std::string payload;
  EXPECT_EQ(wire::ReceiveFrame(pair.fds[1], payload, 100, In(milliseconds(1000))), wire::FrameStatus::Closed);
}

}  // namespace
}  // namespace qv
