#pragma once
// The middleware tests' server object, daemon fixture and raw-socket helpers.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/Automation.h"
#include "platform/automation/Frames.h"
#include "platform/automation/ServerDaemon.h"
#include "platform/automation/SocketConnection.h"
#include "platform/automation/ValueCodec.h"
#include "platform/core/Exception.h"

namespace qv::test {

using Clock = std::chrono::steady_clock;
constexpr int kConnectTimeout = 300;
constexpr int kCallTimeout = 300;
// Slack on top of a timeout, generous so that a busy machine does not fail
// a test whose point is that nothing hangs.
constexpr auto kSlack = std::chrono::milliseconds(2000);

// The server object of the tests.
class TestServer : public AutomationObject {
 public:
  Variant Invoke(std::string_view member, std::vector<Variant>& args) override {
    if (member == "Echo") {
      // Returns the first argument and marks the second as changed.
      args.at(1) = Variant::Unicode("已修改:" + args.at(1).ToString());
      return args.at(0);
    }
    if (member == "Fail") throw EConvertError("'abc' is not a valid integer value");
    if (member == "Sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(args.at(0).ToInt(), 2000)));
      return true;
    }
    if (member == "Big") return std::string(static_cast<std::size_t>(args.at(0).ToInt()), 'x');
    if (member == "Self") return Variant(AutomationPtr(std::make_shared<TestServer>()));
    if (member == "ThrowInt") throw 42;
    if (member == "ThrowStd") throw std::runtime_error("vector::_M_range_check");
    if (member == "Grow") {
      // Changes its one argument and adds many of its own.
      args.at(0) = "grown";
      args.resize(1000, Variant::Unicode(std::string(100, 'x')));
      return static_cast<int>(args.size());
    }
    if (member == "Assign") {
      args.at(0) = args.at(1);
      return Variant();
    }
    throw EOleError("Unknown member " + std::string(member));
  }
  Variant GetProperty(std::string_view name, std::vector<Variant>& args) override {
    if (name == "Counter") return counter_;
    if (name == "Item") return args.at(0).ToInt() * 10;
    throw EOleError("Unknown property " + std::string(name));
  }
  void PutProperty(std::string_view name, const Variant& value) override {
    if (name != "Counter") throw EOleError("Unknown property " + std::string(name));
    counter_ = value.ToInt();
  }

 private:
  int counter_ = 0;
};

inline void Configure(TSocketConnection& connection, int port, const std::string& serverName = "Test.Server") {
  connection.SetAddress("127.0.0.1");
  connection.SetPort(port);
  connection.SetServerName(serverName);
  connection.SetConnectTimeout(kConnectTimeout);
  connection.SetCallTimeout(kCallTimeout);
}

// Runs action and expects error E whose message starts with prefix, well
// within the given time.
template <class E>
void ExpectError(const std::function<void()>& action, const std::string& prefix, std::chrono::milliseconds within) {
  const auto start = Clock::now();
  try {
    action();
    ADD_FAILURE() << "no error, expected " << prefix;
  } catch (const E& error) {
    EXPECT_EQ(error.Message().rfind(prefix, 0), 0u) << error.Message();
  } catch (const Exception& error) {
    ADD_FAILURE() << error.ClassName() << ": " << error.Message() << ", expected " << prefix;
  }
  EXPECT_LT(Clock::now() - start, within + kSlack);
}

// A daemon serving TestServer as "Test.Server" on a free loopback port, its
// log kept, and a connection configured for it.
class MiddlewareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    daemon_.RegisterObject("Test.Server", [] { return std::make_shared<TestServer>(); });
    daemon_.SetLog([this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
    });
    port_ = daemon_.Listen();
    daemon_.Start();
    Configure(connection_, port_);
  }

  AutomationPtr Server() { return connection_.AppServer().ToObject(); }

  // The daemon's log once it has the given number of lines, or as it is
  // after two seconds.
  std::vector<std::string> LogOf(std::size_t lines) {
    const auto until = Clock::now() + std::chrono::seconds(2);
    for (;;) {
      {
        std::lock_guard lock(logMutex_);
        if (log_.size() >= lines || Clock::now() > until) return log_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::mutex logMutex_;
  std::vector<std::string> log_;
  ServerDaemon daemon_;
  int port_ = 0;
  TSocketConnection connection_{nullptr};
};

inline wire::Deadline Soon() { return Clock::now() + std::chrono::seconds(2); }

inline std::string Read(int fd) {
  std::string payload;
  wire::ReceiveFrame(fd, payload, wire::kDefaultMaxFrameSize, Soon());
  return payload;
}

inline void Send(int fd, const Variant& value) {
  std::string payload;
  EncodeValue(value, payload);
  wire::SendFrame(fd, payload, Soon());
}

// Answers the open request as the daemon would, then reads the call.
inline void OpenThenReadCall(int fd) {
  Read(fd);
  Send(fd, Variant::ArrayOf({0, true, Variant(), Variant()}));
  Read(fd);
}

inline void SendRaw(int fd, const std::string& bytes) { wire::SendFrame(fd, bytes, Soon()); }

inline std::string Hex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

inline std::string RandomBytes(unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(64 + seed % 200, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// A client socket on the daemon that sends bytes as they are given.
inline int ConnectRaw(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

}  // namespace qv::test
