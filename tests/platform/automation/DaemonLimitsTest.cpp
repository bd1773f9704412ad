// The daemon's limits and deadlines: whoever connects cannot make it hold
// sessions, threads, descriptors or memory for good, and a client can close
// a connection in the middle of a call.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/automation/MiddlewareFixture.h"

namespace qv {
namespace {

using namespace test;
using std::chrono::milliseconds;

// Expects the daemon to close the raw connection soon, without a reply.
void ExpectClosedWithoutReply(int fd) {
  std::string reply;
  EXPECT_EQ(wire::ReceiveFrame(fd, reply, wire::kDefaultMaxFrameSize, Soon()), wire::FrameStatus::Closed);
}

std::string Encoded(const Variant& value) {
  std::string payload;
  EncodeValue(value, payload);
  return payload;
}

// Opens "Test.Server" on a raw connection.
int OpenRaw(int port) {
  const int fd = ConnectRaw(port);
  Send(fd, Variant::ArrayOf({"open", "Test.Server"}));
  EXPECT_TRUE(DecodeValue(Read(fd))[1].ToBool());
  return fd;
}

// Opens a connection, retrying while the daemon is still ending a session
// that was closed a moment ago.
void ExpectOpensSoon(TSocketConnection& connection) {
  const auto until = Clock::now() + kSlack;
  for (;;) {
    try {
      connection.Open();
      return;
    } catch (const EOleError& error) {
      if (Clock::now() > until) {
        ADD_FAILURE() << error.Message();
        return;
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
  }
}

TEST_F(MiddlewareTest, ConnectionsBeyondTheSessionLimitAreRefusedWithTheReason) {
  daemon_.SetMaxSessions(2);
  TSocketConnection second(nullptr), third(nullptr);
  Configure(second, port_);
  Configure(third, port_);
  connection_.Open();
  second.Open();
  ExpectError<EOleError>([&] { third.Open(); }, "The server is busy: it serves at most 2 sessions at once",
                         milliseconds(kConnectTimeout));
  EXPECT_FALSE(third.Connected());
  EXPECT_EQ(Server()->Get("Counter").ToInt(), 0);  // the sessions served go on

  second.Close();
  ExpectOpensSoon(third);
  EXPECT_EQ(third.AppServer().ToObject()->Get("Counter").ToInt(), 0);
  const std::vector<std::string> log = LogOf(2);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "Session refused: The server is busy: it serves at most 2 sessions at once");
  EXPECT_EQ(log[1], "Accepting sessions again");
}

// Each case is a client that breaks off somewhere; the daemon closes it in
// time with the reason, and serves others meanwhile.
TEST_F(MiddlewareTest, ClientsThatStallAreClosedWhenTheirDeadlinePasses) {
  daemon_.SetOpenTimeout(milliseconds(200));
  daemon_.SetTransferTimeout(milliseconds(200));
  daemon_.SetIdleTimeout(milliseconds(300));
  const std::string open = Encoded(Variant::ArrayOf({"open", "Test.Server"}));
  const struct {
    const char* label;
    std::function<int()> client;
    const char* reason;
  } cases[] = {
      {"connects and says nothing", [this] { return ConnectRaw(port_); },
       "Session closed: no open request within 200 ms"},
      {"sends half of the open request",
       [&] {
         const int fd = ConnectRaw(port_);
         const std::string frame = Hex("000000") + static_cast<char>(open.size()) + open.substr(0, 5);
         ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
         return fd;
       },
       "Session closed: request not received whole in time"},
      {"announces a large call and trickles",
       [this] {
         const int fd = OpenRaw(port_);
         ::send(fd, "\x00\xff\x00\x00\x09", 5, MSG_NOSIGNAL);
         return fd;
       },
       "Session closed: request not received whole in time"},
      {"opens and falls silent", [this] { return OpenRaw(port_); }, "Session closed: idle for 300 ms"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    const auto start = Clock::now();
    const int fd = cases[i].client();
    ExpectClosedWithoutReply(fd);
    EXPECT_LT(Clock::now() - start, milliseconds(300) + kSlack);
    ::close(fd);
    const std::vector<std::string> log = LogOf(i + 1);
    ASSERT_EQ(log.size(), i + 1);
    EXPECT_EQ(log[i], cases[i].reason);
  }
  EXPECT_EQ(Server()->Get("Counter").ToInt(), 0);
}

TEST_F(MiddlewareTest, AClientThatDoesNotReadItsReplyIsClosedAfterTheTransferTime) {
  daemon_.SetTransferTimeout(milliseconds(200));
  daemon_.SetMaxFrameSize(64 * 1024 * 1024);
  const int fd = OpenRaw(port_);
  // 32 MiB cannot all wait in the socket buffers, so the daemon's send blocks.
  Send(fd, Variant::ArrayOf({"call", 1, 0, "Big", Variant::ArrayOf({32 * 1024 * 1024})}));
  const std::vector<std::string> log = LogOf(1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "Session closed: reply not taken by the client in time");
  ::close(fd);
  EXPECT_EQ(Server()->Get("Counter").ToInt(), 0);
}

// Neither side sends a frame the other would refuse: the client refuses the
// request before sending, the daemon replies with a failure; both sessions go on.
TEST_F(MiddlewareTest, FramesOverTheMaximumAreNotSent) {
  connection_.SetMaxFrameSize(1024);
  AutomationPtr server = Server();
  ExpectError<EOleError>([&] { server->Call("Echo", {std::string(4096, 'x'), ""}); },
                         "Call to Echo: the request is larger than the maximum frame size of 1024 bytes",
                         milliseconds(0));
  EXPECT_TRUE(connection_.Connected());
  daemon_.SetMaxFrameSize(1024);
  ExpectError<EOleError>([&] { server->Call("Big", {4096}); },
                         "The reply is larger than the maximum frame size of 1024 bytes",
                         milliseconds(kCallTimeout));
  EXPECT_TRUE(connection_.Connected());
  EXPECT_EQ(server->Call("Big", {10}).ToString(), std::string(10, 'x'));
}

TEST_F(MiddlewareTest, RequestsOutOfTurnEndTheSession) {
  const struct {
    const char* label;
    bool open;
    Variant request;
    const char* reply;  // the failure reply's message, or none
    const char* reason;
  } cases[] = {
      {"a call before the open", false, Variant::ArrayOf({"call", 1, 0, "Echo", Variant::ArrayOf({1, 2})}),
       "No server object is open", "Session closed: No server object is open"},
      {"a second open", true, Variant::ArrayOf({"open", "Test.Server"}), nullptr,
       "Session closed: unexpected open request"},
      {"a put of two values", true, Variant::ArrayOf({"call", 1, 2, "Counter", Variant::ArrayOf({1, 2})}), nullptr,
       "Session closed: unexpected call request"},
      {"a put of no value", true, Variant::ArrayOf({"call", 1, 2, "Counter", Variant::ArrayOf({})}), nullptr,
       "Session closed: unexpected call request"},
      {"arguments not from 0", true, Variant::ArrayOf({"call", 1, 0, "Echo", Variant::Array(1, 2)}), nullptr,
       "Session closed: unexpected call request"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    const int fd = cases[i].open ? OpenRaw(port_) : ConnectRaw(port_);
    Send(fd, cases[i].request);
    if (cases[i].reply) {
      const Variant reply = DecodeValue(Read(fd));
      EXPECT_FALSE(reply[1].ToBool());
      EXPECT_EQ(reply[2].ToString(), cases[i].reply);
    }
    ExpectClosedWithoutReply(fd);
    ::close(fd);
    const std::vector<std::string> log = LogOf(i + 1);
    ASSERT_EQ(log.size(), i + 1);
    EXPECT_EQ(log[i], cases[i].reason);
  }
}

TEST_F(MiddlewareTest, ClosingFromAnotherThreadInterruptsTheCall) {
  connection_.SetCallTimeout(10000);
  AutomationPtr server = Server();
  std::thread closer([this] {
    std::this_thread::sleep_for(milliseconds(100));
    connection_.Close();
  });
  const auto start = Clock::now();
  ExpectError<ESocketError>([&] { server->Call("Sleep", {2000}); },
                            "Call to Sleep interrupted: the connection was closed", milliseconds(100));
  closer.join();
  EXPECT_LT(Clock::now() - start, milliseconds(1500));  // well before the member's 2 s
  EXPECT_FALSE(connection_.Connected());
  connection_.Open();
  EXPECT_EQ(Server()->Get("Counter").ToInt(), 0);
}

// The lowest descriptor number free now: with the limit set just above it,
// only that many more descriptors can be had.
int NextDescriptor() {
  const int fd = ::dup(0);
  ::close(fd);
  return fd;
}

class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

TEST_F(MiddlewareTest, OutOfDescriptorsTheDaemonRefusesAndRecovers) {
#ifdef PQLR_SANITIZED_BUILD
  // The undefined-behaviour checker opens a pipe to check an object's type
  // the first time it meets it, so in a process without descriptors it
  // reports correct code; the other builds run this test.
  GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
#endif
  // The clients' sockets are made first: the limit is the process's, and
  // only the daemon is meant to run out.
  std::array<int, 6> clients;
  for (int& fd : clients) fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::vector<std::string> answers;
  {
    DescriptorLimit limit(static_cast<rlim_t>(NextDescriptor() + 2));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    for (int fd : clients) {
      ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      Send(fd, Variant::ArrayOf({"open", "Test.Server"}));
      const std::string reply = Read(fd);
      answers.push_back(reply.empty() ? "closed" : DecodeValue(reply)[2].ToString());
    }
  }
  for (int fd : clients) ::close(fd);
  EXPECT_EQ(answers[0], "");  // two sessions fit in the descriptors left
  EXPECT_EQ(answers[1], "");
  for (std::size_t i = 2; i < answers.size(); ++i)
    EXPECT_EQ(answers[i], "The server is out of descriptors") << i;
  ExpectOpensSoon(connection_);
  EXPECT_EQ(Server()->Get("Counter").ToInt(), 0);
}

// The threads the user runs now, in all processes.
rlim_t ThreadsOf(uid_t user) {
  rlim_t threads = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;  // self, thread-self, files
    std::ifstream status(entry.path() / "status");
    std::string line;
    bool mine = false;
    while (std::getline(status, line)) {
      if (line.rfind("Uid:", 0) == 0) mine = std::stoul(line.substr(4)) == user;
      if (mine && line.rfind("Threads:", 0) == 0) threads += std::stoul(line.substr(8));
    }
  }
  return threads;
}

// Threads cannot be limited for root, so the daemon runs in a child process
// as an unprivileged user whose threads are limited to those it has, the
// accept thread and one session.
TEST(MiddlewareThreadsTest, ASessionWithoutAThreadIsRefusedAndTheDaemonGoesOn) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root to run the daemon as an unprivileged user";
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(toParent[0]);
    ::close(toChild[1]);
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(2);
    const rlim_t allowed = ThreadsOf(nobody->pw_uid) + 2;
    const rlimit threads{allowed, allowed};
    if (::setrlimit(RLIMIT_NPROC, &threads) != 0) ::_exit(3);
    {
      ServerDaemon daemon;
      daemon.RegisterObject("Test.Server", [] { return std::make_shared<TestServer>(); });
      daemon.SetLog([](const std::string&) {});
      const int port = daemon.Listen();
      daemon.Start();
      [[maybe_unused]] auto written = ::write(toParent[1], &port, sizeof port);
      char stop;
      [[maybe_unused]] auto read = ::read(toChild[0], &stop, 1);
    }
    ::_exit(0);
  }
  ::close(toParent[1]);  // a child that fails ends the read below
  ::close(toChild[0]);
  int port = 0;
  ASSERT_EQ(::read(toParent[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  TSocketConnection first(nullptr), second(nullptr);
  Configure(first, port);
  Configure(second, port);
  first.Open();
  ExpectError<EOleError>([&] { second.Open(); }, "The server cannot start another session",
                         milliseconds(kConnectTimeout));
  first.Close();
  ExpectOpensSoon(second);
  EXPECT_EQ(second.AppServer().ToObject()->Get("Counter").ToInt(), 0);
  second.Close();
  ::close(toChild[1]);  // lets the child stop its daemon
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(toParent[0]);
}

}  // namespace
}  // namespace qv
