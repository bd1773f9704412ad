/*
 * Drives a server daemon with concurrent clients over loopback TCP. CallLoop threads call "Add" on
 * LoadServer and time each call, while optional FaultLoop threads each repeat one misbehaviour
 * until the callers finish or the time is up. All threads share one Tally: atomics for the counts,
 * and a mutex guarding the latency list, which each client merges once. PrepareForLoad must run on
 * the daemon before it starts, so that "Load.Server" exists and the frame cap and 200 ms deadlines
 * apply. The /proc readers report what the process holds.
 */
#include "support/DaemonLoad.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/automation/Automation.h"
#include "platform/automation/Frames.h"
#include "platform/automation/ServerDaemon.h"
#include "platform/automation/SocketConnection.h"
#include "platform/automation/ValueCodec.h"
#include "platform/core/Exception.h"

namespace qv::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class LoadServer : public AutomationObject {
 public:
  Variant Invoke(std::string_view member, std::vector<Variant>& args) override {
    // Add sums two integers; Throw raises a library exception and ThrowInt a bare int, so both
    // kinds reach the client; any other member, such as Count, returns its argument count.
    if (member == "Add") return args.at(0).ToInt64() + args.at(1).ToInt64();
    if (member == "Throw") throw EConvertError("not a number");
    if (member == "ThrowInt") throw 42;
    return static_cast<long long>(args.size());
  }
  Variant GetProperty(std::string_view, std::vector<Variant>&) override { return {}; }
  void PutProperty(std::string_view, const Variant&) override {}
};

// Finds the status line beginning with the field and parses the number after it, e.g. "VmRSS:
// 1234 kB" gives 1234; -1 when the field is absent.
long StatusField(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  return -1;
}

int ConnectRaw(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

void SendBytes(int fd, const std::string& bytes) {
  // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE; a -1 descriptor is ignored,
  // and so is the send result.
  if (fd >= 0) ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void Configure(TSocketConnection& connection, int port) {
  connection.SetPort(port);
  connection.SetServerName("Load.Server");
  // The client's cap is twice the daemon's, so a frame over the daemon's cap still leaves the
  // client and the daemon is the one to reject it.
  connection.SetMaxFrameSize(static_cast<int>(2 * kLoadFrameCap));
}

struct Tally {
  std::atomic<long> wrong{0}, faultReplies{0}, cycles{0};
  std::mutex mutex;
  std::vector<double> latenciesUs;
};

// One well-behaved client: calls Add until the time is up (or it has made
// its calls) and checks each answer.
void CallLoop(int port, Clock::time_point until, long callsEach, Tally& tally, int seed) {
  // Latencies gather locally and are merged under the mutex once, so calls never wait on the lock.
  std::vector<double> latencies;
  try {
    TSocketConnection connection(nullptr);
    Configure(connection, port);
    AutomationPtr server = connection.AppServer().ToObject();
    // With callsEach set the client counts calls; otherwise it runs until the deadline.
    for (long i = 0; callsEach > 0 ? i < callsEach : Clock::now() < until; ++i) {
      const auto start = Clock::now();
      // The expected sum i + seed differs per client, so a reply crossed between sessions shows up
      // as wrong.
      const Variant sum = server->Call("Add", {i, seed});
      latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      if (sum.ToInt64() != i + seed) ++tally.wrong;
    }
  } catch (const Exception& error) {
    std::fprintf(stderr, "client %d: %s: %s\n", seed, error.ClassName(), error.Message().c_str());
    ++tally.wrong;
  }
  std::lock_guard lock(tally.mutex);
  tally.latenciesUs.insert(tally.latenciesUs.end(), latencies.begin(), latencies.end());
}

// The misbehaving clients, one kind each.
void ConnectAndHold(int port, Tally&) {
  const int fd = ConnectRaw(port);
  // Connects, sends nothing, and holds for 300 ms, longer than the daemon's 200 ms open timeout.
  std::this_thread::sleep_for(milliseconds(300));
  if (fd >= 0) ::close(fd);
}

void Trickle(int port, Tally&) {
  const int fd = ConnectRaw(port);
  SendBytes(fd, std::string("\x00\x0f\x00\x00", 4));  // a frame of almost 1 MiB announced
  // Ten bytes at 30 ms intervals take about 300 ms, beyond the 200 ms transfer timeout.
  for (int i = 0; i < 10; ++i) {
    SendBytes(fd, "x");
    std::this_thread::sleep_for(milliseconds(30));
  }
  if (fd >= 0) ::close(fd);
}

void CutMidFrame(int port, Tally&) {
  std::string open;
  EncodeValue(Variant::ArrayOf({"open", "Load.Server"}), open);
  const int fd = ConnectRaw(port);
  if (fd >= 0) wire::SendFrame(fd, open, Clock::now() + milliseconds(100));
  // After a valid open frame, a few more bytes are sent and the socket is closed, leaving the
  // daemon with a frame cut off.
  SendBytes(fd, std::string("\x00\x00\x01\x00\x09\x01", 6));
  if (fd >= 0) ::close(fd);
}

void FramesAtTheCap(int port, Tally& tally) {
  TSocketConnection connection(nullptr);
  Configure(connection, port);
  AutomationPtr server = connection.AppServer().ToObject();
  // 64 bytes under the cap leave room for the encoding; Count answers 1 for its one argument.
  if (server->Call("Count", {std::string(kLoadFrameCap - 64, 'x')}).ToInt() != 1) ++tally.wrong;
  try {
    server->Call("Count", {std::string(kLoadFrameCap, 'x')});
    ++tally.wrong;
  } catch (const ESocketError&) {
    ++tally.faultReplies;  // over the cap: the daemon closes the session
  }
}

void MembersThatThrow(int port, Tally& tally) {
  TSocketConnection connection(nullptr);
  Configure(connection, port);
  AutomationPtr server = connection.AppServer().ToObject();
  for (const char* member : {"Throw", "ThrowInt"}) {
    try {
      server->Call(member);
      ++tally.wrong;
    } catch (const EOleError&) {
      ++tally.faultReplies;
    }
  }
  if (server->Call("Add", {1, 2}).ToInt() != 3) ++tally.wrong;
}

void OpenCallClose(int port, Tally& tally) {
  TSocketConnection connection(nullptr);
  Configure(connection, port);
  if (connection.AppServer().ToObject()->Call("Add", {2, 2}).ToInt() != 4) ++tally.wrong;
  ++tally.cycles;
}

using Misbehaviour = void (*)(int port, Tally& tally);
// FaultLoop runs one thread for each of these six.
constexpr Misbehaviour kMisbehaviours[] = {ConnectAndHold, Trickle,       CutMidFrame,
                                           FramesAtTheCap, MembersThatThrow, OpenCallClose};

void FaultLoop(int port, Clock::time_point until, const std::atomic<bool>& done, Tally& tally, Misbehaviour act) {
  // done is set once the callers have joined, so a run bounded by callsEach stops the misbehaving
  // clients too.
  while (Clock::now() < until && !done) {
    try {
      act(port, tally);
    } catch (const Exception& error) {
      std::fprintf(stderr, "misbehaving client: %s: %s\n", error.ClassName(), error.Message().c_str());
      ++tally.wrong;
    }
  }
}

}  // namespace

void PrepareForLoad(ServerDaemon& daemon) {
  daemon.RegisterObject("Load.Server", [] { return std::make_shared<LoadServer>(); });
  daemon.SetMaxFrameSize(kLoadFrameCap);
  daemon.SetOpenTimeout(milliseconds(200));
  daemon.SetTransferTimeout(milliseconds(200));
}

LoadResult RunLoad(int port, int clients, bool faults, std::chrono::milliseconds time, long callsEach) {
  Tally tally;
  std::atomic<bool> done{false};
  const auto start = Clock::now();
  const auto until = start + time;
  std::vector<std::thread> callers, misbehaving;
  // Client i uses seed i.
  for (int i = 0; i < clients; ++i) callers.emplace_back(CallLoop, port, until, callsEach, std::ref(tally), i);
  if (faults)
    for (Misbehaviour act : kMisbehaviours)
      misbehaving.emplace_back(FaultLoop, port, until, std::cref(done), std::ref(tally), act);
  // Callers are joined before done is set, so the misbehaviour lasts for the callers' whole run.
  for (std::thread& thread : callers) thread.join();
  done = true;
  for (std::thread& thread : misbehaving) thread.join();
  LoadResult result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // One latency per completed Add, so its count is the call count.
  result.calls = static_cast<long>(tally.latenciesUs.size());
  result.wrong = tally.wrong;
  result.faultReplies = tally.faultReplies;
  result.cycles = tally.cycles;
  result.latenciesUs = std::move(tally.latenciesUs);
  return result;
}

double Percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0;
  // Index truncates p × (n − 1): for 5 values, p = 0.5 gives index 2; nth_element puts that rank
  // in place without a full sort.
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
  return values[index];
}

long OpenDescriptors() {
  long count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

long ThreadsRunning() { return StatusField("Threads:"); }
long ResidentKilobytes() { return StatusField("VmRSS:"); }

}  // namespace qv::test
