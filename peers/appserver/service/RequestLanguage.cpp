// Which language a request is written in, read from the captions of its
// conditions, and the languages named by the user master.

#include <iconv.h>

#include <cstdint>

#include "platform/core/AsciiText.h"
#include "platform/system/CodePages.h"
#include "service/RequestCheck.h"

namespace appserver::service {

using qv::Variant;

Language LanguageNamed(std::string_view code) {
  const std::string upper = qv::AsciiUpper(std::string(code));
  if (upper == "CHT") return Language::TraditionalChinese;
  if (upper == "ENG") return Language::English;
  return Language::SimplifiedChinese;
}

namespace {

// Enough characters to tell the scripts apart; a huge request costs no more.
constexpr int kMaxCharactersRead = 2000;

// Whether one character has a place in a character set (GB2312 holds the
// simplified script, Big5 the traditional one).
class CharacterSet {
 public:
  explicit CharacterSet(const char* name) : cd_(iconv_open(name, "UTF-8")) {}
  ~CharacterSet() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  CharacterSet(const CharacterSet&) = delete;
  CharacterSet& operator=(const CharacterSet&) = delete;

  bool Holds(std::string_view character) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return true;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* in = const_cast<char*>(character.data());
    std::size_t inLeft = character.size(), outLeft = sizeof out;
    char* outPtr = out;
    return iconv(cd_, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
  }

 private:
  iconv_t cd_;
};

struct ScriptCount {
  int Chinese = 0, SimplifiedOnly = 0, TraditionalOnly = 0, Read = 0;
};

bool IsHan(std::uint32_t c) { return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF); }

// The code point of the UTF-8 character at text[i] and its length (valid UTF-8).
std::uint32_t CodePointAt(std::string_view text, std::size_t i, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[i]);
  length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  std::uint32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
  return c;
}

void CountText(std::string_view text, CharacterSet& gb, CharacterSet& big5, ScriptCount& count) {
  if (!qv::IsValidUtf8(text)) return;
  for (std::size_t i = 0, length = 0; i < text.size() && count.Read < kMaxCharactersRead; i += length) {
    if (!IsHan(CodePointAt(text, i, length))) continue;
    const std::string_view character = text.substr(i, length);
    ++count.Chinese;
    ++count.Read;
    const bool inGb = gb.Holds(character), inBig5 = big5.Holds(character);
    if (inGb && !inBig5) ++count.SimplifiedOnly;
    if (inBig5 && !inGb) ++count.TraditionalOnly;
  }
}

bool IsOneDimensional(const Variant& value) { return value.IsArray() && value.DimCount() == 1; }

}  // namespace

Language RequestLanguage(const Variant& request) {
  if (!IsOneDimensional(request) || request.LowBound() > 1 || request.HighBound() < 1)
    return Language::SimplifiedChinese;
  const Variant& captions = request[1];
  if (!IsOneDimensional(captions)) return Language::SimplifiedChinese;
  CharacterSet gb("GB2312"), big5("BIG5");
  ScriptCount count;
  bool anyCaption = false;
  for (const Variant& caption : captions.ArrayRef().Elements()) {
    if (!IsOneDimensional(caption) || caption.LowBound() > 0 || caption.HighBound() < 0 || !caption[0].IsText())
      continue;
    anyCaption = anyCaption || !caption[0].TextRef().empty();
    CountText(caption[0].TextRef(), gb, big5, count);
  }
  if (anyCaption && count.Chinese == 0) return Language::English;
  return count.TraditionalOnly > count.SimplifiedOnly ? Language::TraditionalChinese : Language::SimplifiedChinese;
}

}  // namespace appserver::service
