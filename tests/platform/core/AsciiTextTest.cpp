// Text carried in an address: unreserved characters stay, every other byte
// is written as %XX, UTF-8 of other scripts byte by byte.
#include <gtest/gtest.h>

#include "platform/core/AsciiText.h"

namespace qv {
namespace {

TEST(AsciiTextTest, PercentEncodingKeepsOnlyTheUnreservedCharacters) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b&c=d", "a%20b%26c%3Dd"},
      {"'N'?#/%+", "%27N%27%3F%23%2F%25%2B"},
      {"存货", "%E5%AD%98%E8%B4%A7"},
      {"\x01\x7F\xFF", "%01%7F%FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncoded(c.text), c.encoded) << c.text;
}

}  // namespace
}  // namespace qv
