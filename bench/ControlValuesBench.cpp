// Condition scheme values of a form of 300 controls: edits, combo boxes,
// check boxes and selection panels, three of the panels with 1,000 list
// rows. Times reading a stored value text back into the controls and
// building the value text as a scheme save does. Prints the best of many
// runs beside the targets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "BenchTiming.h"
#include "controls/SelectPnl.h"
#include "forms/base/BaseGene.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/PageControl.h"

namespace {

constexpr int kControls = 300;
constexpr int kLongLists = 3;
constexpr int kLongListRows = 1000;

enum Kind { kEdit, kCombo, kCheck, kPanel };
constexpr Kind kKinds[] = {kEdit, kCombo, kEdit, kCheck, kPanel, kEdit};

std::string NameOf(int i) { return "cmp" + std::to_string(i); }

// The style follows i % 3, and longLists counts the 1,000-row lists made so far across calls, so
// only the first kLongLists discrete panels get long lists and every later one gets 5 rows.
void FillPanel(qv::TSelectPanel& panel, int i, int& longLists) {
  switch (i % 3) {
    case 0:
      panel.SetStyle(qv::sp_Range);
      panel.edBegin->SetText("A" + std::to_string(i));
      panel.edFinal->SetText("Z" + std::to_string(i));
      break;
    case 1: {
      panel.SetStyle(qv::sp_Discrete);
      const int rows = longLists < kLongLists ? kLongListRows : 5;
      if (rows == kLongListRows) ++longLists;
      for (int r = 0; r < rows; ++r)
        panel.ListBox->AddRow({"item-" + std::to_string(r), "螺丝钉 M" + std::to_string(r % 97), std::to_string(r)});
      break;
    }
    default:
      panel.SetStyle(qv::sp_UserChoice);
      panel.SetUserChoice(true);
      panel.edBegin->SetText("01");
      panel.edFinal->SetText("12");
  }
}

// Builds the controls on the form's first page; returns the property list.
std::string BuildControls(qv::TfrmBaseGene& form) {
  // The list holds one "name.property;" entry per control, e.g.
  // "cmp0.text;cmp1.itemindex;cmp2.text;", and it is the same list both SchemeValueText and
  // LoadControlValues are given.
  std::string list;
  int longLists = 0;
  for (int i = 0; i < kControls; ++i) {
    qv::TWinControl* control = nullptr;
    std::string property;
    // The kinds repeat every six controls, so 300 controls give 150 edits, 50 combo boxes, 50
    // check boxes and 50 selection panels.
    switch (kKinds[i % std::size(kKinds)]) {
      case kEdit: {
        auto* edit = new qv::TEdit(&form);
        edit->SetText("条件 " + std::to_string(i));
        control = edit, property = "text";
        break;
      }
      case kCombo: {
        auto* combo = new qv::TComboBox(&form);
        for (const char* item : {"一", "二", "三"}) combo->Items().Add(item);
        combo->SetItemIndex(i % 3);
        control = combo, property = "itemindex";
        break;
      }
      case kCheck: {
        auto* check = new qv::TCheckBox(&form);
        check->SetChecked(i % 2 == 0);
        control = check, property = "checked";
        break;
      }
      case kPanel: {
        auto* panel = new qv::TSelectPanel(&form);
        FillPanel(*panel, i, longLists);
        control = panel, property = "style";
        break;
      }
    }
    // The name written here must match the one put in the list below, or the list would point at
    // no control.
    control->SetName(NameOf(i));
    control->SetParent(form.tsOption1);
    list += NameOf(i) + "." + property + ";";
  }
  return list;
}

struct Fixture {
  // The value text is built once from the freshly set controls, so each load writes back the
  // values the controls already hold.
  Fixture() : form(qv::CreateForm<qv::TfrmBaseGene>(nullptr)) {
    list = BuildControls(*form);
    text = form->SchemeValueText(list);
  }
  ~Fixture() { qv::TObject::Free(form); }
  qv::TfrmBaseGene* form;
  std::string list, text;
};

// A function-local static builds the form on first use only, and both benchmarks and the extra
// timing in main share it.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_LoadControlValues(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state)
    if (!f.form->LoadControlValues(f.list, f.text)) state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadControlValues)->Unit(benchmark::kMillisecond);

void BM_SchemeValueText(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.form->SchemeValueText(f.list));
}
BENCHMARK(BM_SchemeValueText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Fixture& f = Shared();
  // These are timed again outside Google Benchmark so that the best single run can be printed
  // beside the millisecond targets.
  const double load = qv::bench::BestMilliseconds(20, [&] { f.form->LoadControlValues(f.list, f.text); });
  const double save = qv::bench::BestMilliseconds(20, [&] { benchmark::DoNotOptimize(f.form->SchemeValueText(f.list)); });
  std::printf("\nBest of 20 runs, %d controls, %d panels of %d rows, value text of %zu bytes:\n", kControls, kLongLists,
              kLongListRows, f.text.size());
  std::printf("LoadControlValues: %.2f ms (target: at most 5 ms)\n", load);
  std::printf("scheme value text: %.2f ms (target: at most 2 ms)\n", save);
  benchmark::Shutdown();
}
