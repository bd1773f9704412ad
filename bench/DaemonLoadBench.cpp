// The server daemon under load and faults: 1, 16 and 64 clients calling as
// fast as they can over loopback TCP, then 1 and 64 beside clients that misbehave
// (silent, trickling, cut off mid-frame, frames at the cap, members that
// throw, connections opened and closed in a loop). Prints calls per second
// and the latency percentiles, checks that every reply was right, and shows
// the descriptors, threads and memory of the process before and after.
//
//   bench_daemon_load [seconds per run, default 3]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/automation/ServerDaemon.h"
#include "support/DaemonLoad.h"

namespace {

using namespace qv;

bool Run(int clients, bool faults, std::chrono::milliseconds time) {
  ServerDaemon daemon;
  test::PrepareForLoad(daemon);
  daemon.SetLog([](const std::string&) {});
  const int port = daemon.Listen();
  daemon.Start();
  test::LoadResult load = test::RunLoad(port, clients, faults, time);
  std::printf("%2d clients%s: %8.0f calls/s  p50 %7.1f us  p99 %7.1f us  wrong %ld", clients,
              faults ? " + faults" : "         ", static_cast<double>(load.calls) / load.seconds,
              test::Percentile(load.latenciesUs, 0.50), test::Percentile(load.latenciesUs, 0.99), load.wrong);
  if (faults) std::printf("  (fault replies %ld, connection cycles %ld)", load.faultReplies, load.cycles);
  std::printf("\n");
  return load.wrong == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto time = std::chrono::milliseconds(static_cast<long>(1000 * (argc > 1 ? std::atof(argv[1]) : 3.0)));
  const long descriptors = test::OpenDescriptors(), threads = test::ThreadsRunning();
  bool right = true;
  for (int clients : {1, 16, 64}) right = Run(clients, false, time) && right;
  const long resident = test::ResidentKilobytes();
  for (int clients : {1, 64}) right = Run(clients, true, time) && right;
  std::printf("after the runs: descriptors %ld -> %ld, threads %ld -> %ld, resident %ld kB -> %ld kB\n",
              descriptors, test::OpenDescriptors(), threads, test::ThreadsRunning(), resident,
              test::ResidentKilobytes());
  std::printf("every reply right: %s\n", right ? "yes" : "NO");
  return right ? 0 : 1;
}
