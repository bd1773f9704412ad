// The translator library's two entries on any bytes, loaded by file name as
// the plug-in loads it and called through the types of its own header. Each
// entry answers the length the whole result needs; a buffer one byte short
// is left untouched, a buffer of that length gets the result and the same
// answer, and the result is text of the target code page.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Qvlanguage/Qvlanguage.h"
#include "platform/system/CodePages.h"

namespace qv::fuzz {
namespace {

using Entry = decltype(&GBtoBIG5);

struct Translator {
  Entry gbToBig5;
  Entry big5ToGb;
};

const Translator& Library() {
  static const Translator translator = [] {
    void* library = dlopen(PQLR_TRANSLATOR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    Require(library != nullptr, "the translator library loads");
    Translator entries{reinterpret_cast<Entry>(dlsym(library, "GBtoBIG5")),
                       reinterpret_cast<Entry>(dlsym(library, "BIG5toGB"))};
    Require(entries.gbToBig5 && entries.big5ToGb, "the translator library has both entries");
    return entries;
  }();
  return translator;
}

void Check(Entry convert, std::string_view source, int targetCodePage) {
  const std::size_t needed = convert(source.data(), source.size(), nullptr, 0);
  Require(needed != QVLANGUAGE_FAILED, "the conversion tables are there");
  if (source.empty()) Require(needed == 0, "an empty source gives an empty result");
  constexpr char kUntouched = '\x7F';
  if (needed > 0) {
    std::string shortBuffer(needed - 1, kUntouched);
    Require(convert(source.data(), source.size(), shortBuffer.data(), shortBuffer.size()) == needed &&
                shortBuffer == std::string(needed - 1, kUntouched),
            "a buffer too short is left untouched");
  }
  std::string result(needed + 1, kUntouched);
  Require(convert(source.data(), source.size(), result.data(), result.size()) == needed &&
              result[needed] == kUntouched,
          "the result is written within its length");
  result.resize(needed);
  std::string utf8;
  Require(TryDecodeCodePage(result, targetCodePage, utf8), "the result is text of the target code page");
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv::fuzz;
  const std::string_view source = Bytes(data, size);
  Check(Library().gbToBig5, source, 950);
  Check(Library().big5ToGb, source, 936);
  return 0;
}
