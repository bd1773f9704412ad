// The safe formatter on any pattern with any arguments (integers, reals,
// dates, Booleans, texts, empty and null values, arrays): it formats or
// raises EConvertError, nothing else; text in UTF-8 gives a result in
// UTF-8; a pattern without directives is its own result; and no directive
// produces more than its width limit beyond its argument's text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatText.h"
#include "platform/system/CodePages.h"

namespace qv::fuzz {
namespace {

// An upper bound of the text a directive can give, its argument's text aside.
constexpr std::size_t kMaxDirectiveText = 4096 + 512;

Variant Argument(FuzzedDataProvider& input, bool& utf8) {
  switch (input.ConsumeIntegralInRange(0, 8)) {
    case 0: return Variant(static_cast<long long>(input.ConsumeIntegral<std::int64_t>()));
    case 1: return Variant(input.ConsumeFloatingPoint<double>());
    case 2: return Variant::FromDate(input.ConsumeFloatingPoint<double>());
    case 3: return Variant(input.ConsumeBool());
    case 4: return Variant();
    case 5: return Variant::Null();
    case 6: return Variant::ArrayOf({1, "a"});
    default: {
      std::string text = input.ConsumeRandomLengthString(32);
      utf8 = utf8 && IsValidUtf8(text);
      return input.ConsumeBool() ? Variant(std::move(text)) : Variant::Unicode(std::move(text));
    }
  }
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  using namespace qv::fuzz;
  FuzzedDataProvider input(data, size);
  const std::string pattern = input.ConsumeRandomLengthString(64);
  bool utf8 = IsValidUtf8(pattern);
  std::vector<Variant> args;
  const int count = input.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < count; ++i) args.push_back(Argument(input, utf8));
  std::string result;
  try {
    result = Format(pattern, args);
  } catch (const EConvertError&) {
    return 0;
  }
  if (utf8) Require(IsValidUtf8(result), "UTF-8 pattern and arguments give UTF-8");
  if (pattern.find('%') == std::string::npos) Require(result == pattern, "a pattern without directives is its result");
  Require(result.size() <= pattern.size() + pattern.size() / 2 * (kMaxDirectiveText + 32 * 4),
          "directives stay within their width limit");
  return 0;
}
