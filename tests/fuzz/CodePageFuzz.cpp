// Code pages 936 and 950 decoded from any bytes (the first byte chooses the
// page). The table decoder agrees with iconv itself on whether the bytes are
// valid and on the text they give; the lenient decoder always gives valid
// UTF-8, the same text for valid bytes; and valid text encodes back into
// the page and decodes to itself.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/system/CodePages.h"

namespace qv::fuzz {
namespace {

// iconv on its own, the authority the table decoder is built from.
bool IconvDecode(std::string_view bytes, int codePage, std::string& utf8) {
  static const iconv_t gbk = iconv_open("UTF-8", "CP936");
  static const iconv_t big5 = iconv_open("UTF-8", "CP950");
  const iconv_t cd = codePage == 936 ? gbk : big5;
  Require(cd != reinterpret_cast<iconv_t>(-1), "iconv knows code pages 936 and 950");
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  utf8.assign(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* out = utf8.data();
  std::size_t outLeft = utf8.size();
  const bool ok = iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
  utf8.resize(utf8.size() - outLeft);
  return ok;
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  using namespace qv::fuzz;
  if (size == 0) return 0;
  const int codePage = data[0] % 2 == 0 ? 936 : 950;
  const std::string_view bytes = Bytes(data + 1, size - 1);
  std::string decoded, expected;
  const bool valid = TryDecodeCodePage(bytes, codePage, decoded);
  Require(valid == IconvDecode(bytes, codePage, expected), "the table and iconv agree on what is valid");
  const std::string lenient = DecodeLenient(bytes, codePage);
  Require(IsValidUtf8(lenient), "lenient decoding gives valid UTF-8");
  if (!valid) return 0;
  Require(decoded == expected, "the table decodes as iconv does");
  Require(lenient == decoded, "lenient decoding of valid bytes is the strict decoding");
  std::string encoded, again;
  Require(TryEncodeCodePage(decoded, codePage, encoded), "decoded text encodes");
  Require(TryDecodeCodePage(encoded, codePage, again) && again == decoded,
          "decoded text encodes to bytes that decode to it");
  return 0;
}
