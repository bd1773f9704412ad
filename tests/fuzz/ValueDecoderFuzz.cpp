// The value decoder on any bytes: it either refuses them with EVariantError
// or gives a value whose encoding is exactly the bytes it came from (the
// encoding has one form per value) and that decodes again to an identical
// value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/automation/ValueCodec.h"
#include "platform/core/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  const std::string_view bytes = fuzz::Bytes(data, size);
  Variant value;
  try {
    value = DecodeValue(bytes);
  } catch (const EVariantError&) {
    return 0;  // refused as documented; anything else thrown escapes and ends the run
  }
  std::string encoded;
  EncodeValue(value, encoded);
  fuzz::Require(encoded == bytes, "a decoded value encodes to the bytes it came from");
  fuzz::Require(Identical(DecodeValue(encoded), value), "a re-encoded value decodes to an identical value");
  return 0;
}
