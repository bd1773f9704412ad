#pragma once
// The best wall-clock time of repeated runs of a piece of work, for the
// figures a benchmark prints after Google Benchmark's own table.

#include <algorithm>
#include <chrono>

namespace qv::bench {

template <class Work>
double BestMilliseconds(int runs, Work work) {
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace qv::bench
