#pragma once
// A load on a server daemon: clients calling as fast as they can over
// loopback TCP, and optionally clients that misbehave beside them (silent,
// trickling, cut off mid-frame, frames at the cap, members that throw,
// connections opened and closed in a loop). Used by the load test and the
// load benchmark.

#include <chrono>
#include <cstddef>
#include <vector>

namespace qv {
class ServerDaemon;
}

namespace qv::test {

// The frame cap the daemon is given for a load.
inline constexpr std::size_t kLoadFrameCap = 1024 * 1024;

// Registers the object the load calls ("Load.Server") and sets the daemon's
// frame cap and deadlines for the misbehaving clients. Before Start.
void PrepareForLoad(ServerDaemon& daemon);

struct LoadResult {
  long calls = 0;        // calls of the well-behaved clients
  long wrong = 0;        // answers that were wrong, or errors where none was due
  long faultReplies = 0; // errors the misbehaving clients were due and got
  long cycles = 0;       // connections opened, used once and closed
  double seconds = 0;
  std::vector<double> latenciesUs;  // one per call of the well-behaved clients
};

// Runs clients well-behaved clients (and the misbehaving ones) on the daemon
// at port until the time is up, or until each client has made callsEach
// calls when that is given.
LoadResult RunLoad(int port, int clients, bool faults, std::chrono::milliseconds time, long callsEach = 0);

// The p-th percentile (0..1) of the values; reorders them.
double Percentile(std::vector<double>& values, double p);

// What the process holds now.
long OpenDescriptors();
long ThreadsRunning();
long ResidentKilobytes();

}  // namespace qv::test
