// A periodic job's schedule and date-shift list on any values: the first run
// of any start and schedule value raises nothing but EConvertError, and is
// either no date or a real day not before a real start; the shifts of any
// list over any option values raise nothing and give the values back with
// their bounds, or the empty text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "forms/options/DateShiftList.h"
#include "forms/options/Schedule.h"
#include "platform/core/Exception.h"
#include "services/LibStrs.h"

namespace qv::fuzz {
namespace {

// A leaf the way the form sends them (a spin's text, an index) or not.
Variant Leaf(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0: return Variant(std::to_string(input.ConsumeIntegralInRange(-40, 400)));
    case 1: return Variant(input.ConsumeIntegralInRange(-10, 40));
    case 2: return Variant(input.ConsumeFloatingPoint<double>());
    case 3: return Variant::Null();
    default: return Variant(input.ConsumeRandomLengthString(12));
  }
}

Variant SomeArray(FuzzedDataProvider& input, int depth);

Variant Value(FuzzedDataProvider& input, int depth) {
  if (depth < 2 && input.ConsumeIntegralInRange(0, 3) == 0) return SomeArray(input, depth + 1);
  return Leaf(input);
}

Variant SomeArray(FuzzedDataProvider& input, int depth) {
  const int low = input.ConsumeIntegralInRange(-1, 1);
  const int count = input.ConsumeIntegralInRange(0, 5);
  Variant array = Variant::Array(low, low + count - 1);
  for (int i = 0; i < count; ++i) array[low + i] = Value(input, depth);
  return array;
}

// A schedule mostly of the right shape: [kind, setting].
Variant Schedule(FuzzedDataProvider& input) {
  if (input.ConsumeIntegralInRange(0, 7) == 0) return Value(input, 0);
  Variant schedule = Variant::Array(0, 1);
  schedule[0] = input.ConsumeIntegralInRange(-1, 4);
  schedule[1] = input.ConsumeBool() ? Leaf(input) : SomeArray(input, 1);
  return schedule;
}

// An entry of fields from the values entries hold, joined by #3.
std::string Entry(FuzzedDataProvider& input) {
  static const char* const kFields[] = {"0", "1", "2", "Y", "N", "D", "M", "-1", "99", "-999", "x", ""};
  std::string entry;
  const int fields = input.ConsumeIntegralInRange(0, 16);
  for (int i = 0; i < fields; ++i) {
    if (i > 0) entry += kShiftFieldSeparator;
    entry += input.ConsumeBool() ? std::string(kFields[input.ConsumeIntegralInRange<std::size_t>(0, 11)])
                                 : input.ConsumeRandomLengthString(6);
  }
  return entry;
}

Variant ShiftList(FuzzedDataProvider& input) {
  const int count = input.ConsumeIntegralInRange(0, 4);
  Variant list = Variant::Array(0, count);
  list[0] = input.ConsumeBool() ? Variant(count) : Leaf(input);
  for (int i = 1; i <= count; ++i) list[i] = input.ConsumeBool() ? Variant(Entry(input)) : Value(input, 1);
  return list;
}

void CheckFirstRun(const std::string& start, const Variant& schedule) {
  std::string first;
  try {
    first = ComputeFirstRun(start, schedule);
  } catch (const EConvertError&) {
    return;
  }
  Require(first.empty() || (first.size() == 8 && CompactToDate(first) != 0), "a first run is a real day", first);
  if (!first.empty() && start.size() == 8 && CompactToDate(start) != 0)
    Require(first >= start, "the first run is not before the start", first);
}

void CheckShifts(FuzzedDataProvider& input, const std::string& firstRun) {
  Variant data = Variant::Array(1, 3);
  data[1] = input.ConsumeBool() ? SomeArray(input, 0) : Value(input, 0);
  data[2] = Leaf(input);
  data[3] = input.ConsumeIntegralInRange(0, 5) == 0 ? Value(input, 0) : ShiftList(input);
  const Variant values = ApplyDateShifts(data, firstRun);
  if (!values.IsArray()) {
    Require(values.IsText() && values.ToString().empty(), "a fault gives the empty text");
    return;
  }
  Require(data[1].IsArray() && values.LowBound() == data[1].LowBound() && values.HighBound() == data[1].HighBound(),
          "the values keep their bounds");
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string start = input.ConsumeBool() ? std::to_string(input.ConsumeIntegralInRange(17000101, 99991231))
                                                : input.ConsumeRandomLengthString(10);
  const qv::Variant schedule = qv::fuzz::Schedule(input);
  qv::fuzz::CheckFirstRun(start, schedule);
  const std::string firstRun = input.ConsumeBool() ? start : input.ConsumeRandomLengthString(10);
  qv::fuzz::CheckShifts(input, firstRun);
  return 0;
}
