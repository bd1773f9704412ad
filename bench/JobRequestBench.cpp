// BuildRequest of a periodic job on the whole job form: the test report
// plug-in loaded as the shell loads it, its form opened on the in-process
// job service double and worked through the platform as a user would: the
// periodic toggle down, a weekly schedule with a run count, and the report's
// date condition shifted a month back and five days on from the first run.
// A build computes the schedule's first run, the periodic settings, the
// date-shift list and the shifted condition values. Prints the best of
// many runs beside the target.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "BenchTiming.h"
#include "controller/DLLBaseCtrller.h"
#include "platform/core/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/SpeedButton.h"
#include "plugin/fixtures/ReportFormFixture.h"
#include "support/HostDouble.h"
#include "support/Installation.h"
#include "support/JobServiceDouble.h"

namespace {

using qv::TDLLBaseController;
using qv::Variant;

template <class Fn>
Fn Entry(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  if (!symbol) throw std::runtime_error(std::string("missing entry ") + name);
  return reinterpret_cast<Fn>(symbol);
}

// The shell with the fixture report's form opened and set up for a
// periodic job.
class PeriodicForm {
 public:
  PeriodicForm() {
    install.SetRegistry("ClientPath=" + install.Folder("client") + "/\n");
    qv::test::WriteFile(install.Folder("client") + "/OrvaneC.ini",
                        "[Server Information]\nComputerName=127.0.0.1\nServerPort=2110\n");
    host->Validator->AddProgram("PQLR52", "存货成本表");
    void* fixture = dlopen(PQLR_REPORT_FIXTURE, RTLD_NOW);
    if (!fixture) throw std::runtime_error(dlerror());
    buildRequest_ = Entry<FixtureBuildRequestFn>(fixture, "FixtureBuildRequest");
    jobRequest_ = Entry<FixtureJobRequestFn>(fixture, "FixtureJobRequest");
    controller_ = Entry<decltype(&GetController)>(fixture, "GetController")();
    controller_->HostObject = Variant(host);
    if (controller_->CreateForm(Variant::ArrayOf({"U01", "C01", "DB01", 0, "extra"})) != 0)
      throw std::runtime_error("the form did not open its session");
    controller_->SetVisible(1);
    form_ = qv::ObjectAs<qv::TCustomForm>(qv::Application().FindControl(controller_->GetWindowHandle()));
    if (!form_) throw std::runtime_error("no form");

    Find("edFixture").SetText("二〇二五年三月");
    Find("edCutoffDate").SetText("2025/03/14");
    Find("edPrintDate").SetText("2025/03/14");
    qv::input::Click(Find("btnPeriod"));
    if (!Find<qv::TSpeedButton>("btnPeriod").Down()) throw std::runtime_error("the periodic toggle is not down");
    Find("meStartDate").SetText("2025/03/14");
    qv::input::Click(Find("rdoEveryWeek"));
    Find("meWeek").SetText("2");
    Find<qv::TComboBox>("cboDayofWeek").SetItemIndex(3);
    qv::input::Click(Find("rbCycleRang_2"));
    Find("meCycleRang_2").SetText("12");
    qv::input::Click(Find("edChangeDate"));
    Type("seDay1", "-1");
    qv::input::Focus(Find<qv::TWinControl>("cboDay1"));
    qv::input::Key(Find<qv::TWinControl>("cboDay1"), qv::VK_DOWN);  // months
    Type("seDay2", "5");

    // The request is the periodic one, its date condition shifted.
    if (!BuildRequest()) throw std::runtime_error("the request was not built");
    Variant request;
    jobRequest_(&request);
    if (!request.IsArray() || request.HighBound() != 4 || request[2][2].ToString() != "20250303")
      throw std::runtime_error("the request is not the periodic one with the date shifted to 20250303: " +
                               (request.IsArray() && request.HighBound() >= 2 ? request[2][2].ToString() : ""));
    Reset();
  }
  ~PeriodicForm() {
    qv::TObject::Free(controller_);
    qv::Application().ProcessMessages();
  }

  bool BuildRequest() const { return buildRequest_(); }
  // Each build appends its condition index to the form's date-shift entry;
  // choosing the condition again loads the entry back without it, so that
  // every build starts from the same form.
  void Reset() {
    auto& conditions = Find<qv::TComboBox>("cbocondition");
    conditions.OnChange(&conditions);
  }

 private:
  template <class T = qv::TControl>
  T& Find(const char* name) {
    T* found = qv::ObjectAs<T>(form_->FindComponent(name));
    if (!found) throw std::runtime_error(std::string("the form has no ") + name);
    return *found;
  }
  // A date-shift setting as the user types it, entering the control first.
  void Type(const char* name, const std::string& text) {
    qv::input::Focus(Find<qv::TWinControl>(name));
    Find(name).SetText(text);
  }

  // Friday, March 14th 2025: the first run of the weekly schedule is the 26th.
  qv::ScopedClock clock{qv::EncodeDate(2025, 3, 14) + qv::EncodeTime(9, 26, 53, 589)};
  qv::test::Installation install;
  qv::test::ScopedEnv locale{"LC_ALL", "zh_CN.UTF-8"};
  std::shared_ptr<qv::test::HostDouble> host = std::make_shared<qv::test::HostDouble>();
  qv::test::ScopedJobService service;
  FixtureBuildRequestFn buildRequest_ = nullptr;
  FixtureJobRequestFn jobRequest_ = nullptr;
  TDLLBaseController* controller_ = nullptr;
  qv::TCustomForm* form_ = nullptr;
};

void BM_BuildPeriodicRequest(benchmark::State& state) {
  PeriodicForm form;
  for (auto _ : state) {
    benchmark::DoNotOptimize(form.BuildRequest());
    state.PauseTiming();
    form.Reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildPeriodicRequest)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The figure the target speaks of, measured once more: the best of two
  // hundred builds, so a busy moment of the machine does not count.
  double best = 1e9;
  {
    PeriodicForm form;
    for (int run = 0; run < 200; ++run) {
      bool built = false;
      best = std::min(best, qv::bench::BestMilliseconds(1, [&] { built = form.BuildRequest(); }));
      if (!built) throw std::runtime_error("the request was not built");
      form.Reset();  // untimed
    }
  }
  std::printf("\nBuildRequest of a periodic job, best of 200: %.1f us (target: at most 200 us)\n", best * 1e3);
  benchmark::Shutdown();
}
