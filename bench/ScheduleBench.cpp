// The first run of periodic jobs: 10,000 schedules of every kind (days,
// weeks on a weekday, months on a day, months on the k-th weekday, hours)
// from start days spread over the calendar, counts as the form's spin texts.
// Each iteration computes all of them; prints the best of many runs beside
// the target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "forms/options/Schedule.h"
#include "services/LibStrs.h"

namespace {

constexpr int kSchedules = 10000;

struct Job {
  std::string start;
  qv::Variant schedule;
};

std::vector<Job> MakeJobs() {
  std::mt19937 random(20240110);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::vector<Job> jobs;
  jobs.reserve(kSchedules);
  for (int i = 0; i < kSchedules; ++i) {
    const int year = pick(1990, 2060), month = pick(1, 12), day = pick(1, qv::DaysInMonth(year, month));
    char start[9];
    std::snprintf(start, sizeof start, "%04d%02d%02d", year, month, day);
    const std::string n = std::to_string(pick(1, 12));
    qv::Variant schedule;
    switch (i % 5) {
      case 0: schedule = qv::Variant::ArrayOf({qv::skDays, n}); break;
      case 1: schedule = qv::Variant::ArrayOf({qv::skWeeks, qv::Variant::ArrayOf({n, pick(0, 6)})}); break;
      case 2:
        schedule = qv::Variant::ArrayOf({qv::skMonths, qv::Variant::ArrayOf({0, n, std::to_string(pick(1, 31))})});
        break;
      case 3:
        schedule = qv::Variant::ArrayOf({qv::skMonths, qv::Variant::ArrayOf({1, n, pick(0, 4), pick(0, 6)})});
        break;
      default: schedule = qv::Variant::ArrayOf({qv::skHours, pick(1, 48) / 2.0}); break;
    }
    jobs.push_back({start, schedule});
  }
  return jobs;
}

const std::vector<Job>& Jobs() {
  static const std::vector<Job> jobs = MakeJobs();
  return jobs;
}

// All first runs once; the count of days found keeps the work observable.
int RunAll() {
  int found = 0;
  for (const Job& job : Jobs()) found += !qv::ComputeFirstRun(job.start, job.schedule).empty();
  return found;
}

void BM_FirstRuns10000(benchmark::State& state) {
  Jobs();
  for (auto _ : state) benchmark::DoNotOptimize(RunAll());
  state.SetItemsProcessed(state.iterations() * kSchedules);
}
BENCHMARK(BM_FirstRuns10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const double best = qv::bench::BestMilliseconds(50, [] { benchmark::DoNotOptimize(RunAll()); });
  std::printf("\nBest of 50 runs, %d schedules of every kind (%d with a first run):\n", kSchedules, RunAll());
  std::printf("ComputeFirstRun: %.3f ms per %d (target: at most 5 ms)\n", best, kSchedules);
  benchmark::Shutdown();
}
