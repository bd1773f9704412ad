// Texts from clients made UTF-8 before they are checked or stored.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "service/IncomingText.h"

namespace appserver::service {
namespace {

using qv::Variant;

const std::string kGbkMonthReport = "\xd4\xc2\xb1\xa8";  // "月报" in code page 936

// Each case runs MakeTextsUtf8 on a copy of its arguments with code page 936; accepted cases
// compare the rewritten arguments, refused ones the message, whose argument number counts from 1.
TEST(IncomingTextTest, TextsBecomeUtf8OrTheArgumentIsNamed) {
  const struct {
    const char* label;
    std::vector<Variant> args;
    std::vector<Variant> expected;  // compared strictly, so the kind of text counts
    const char* refusal;            // nullptr when accepted
  } cases[] = {
      {"Unicode kept", {Variant::Unicode("月报")}, {Variant::Unicode("月报")}, nullptr},
      {"narrow UTF-8 kept", {Variant("月报"), 7}, {Variant("月报"), 7}, nullptr},
      {"narrow 936 read", {Variant(kGbkMonthReport)}, {Variant("月报")}, nullptr},
      {"at any depth",
       {Variant::ArrayOf({1, Variant::ArrayOf({Variant(kGbkMonthReport)})})},
       {Variant::ArrayOf({1, Variant::ArrayOf({Variant("月报")})})},
       nullptr},
      {"a truncated character", {"ok", Variant(std::string("\xd4"))}, {},
       "Argument 2 holds a text that is neither UTF-8 nor text of code page 936"},
      {"Unicode that is not UTF-8", {Variant::Unicode(std::string("\xff"))}, {},
       "Argument 1 holds a text that is neither UTF-8 nor text of code page 936"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Copied because the call rewrites the arguments in place and cases is const.
    std::vector<Variant> args = c.args;
    const std::optional<std::string> refusal = MakeTextsUtf8(args, 936);
    if (c.refusal) {
      // value_or turns an unexpected acceptance into a plain mismatch instead of a throw from
      // value().
      EXPECT_EQ(refusal.value_or(""), c.refusal);
      continue;
    }
    // The streamed message is only evaluated when the assertion fails, that is when a refusal is
    // present.
    ASSERT_FALSE(refusal) << *refusal;
    ASSERT_EQ(args.size(), c.expected.size());
    // A narrow text stays narrow after conversion and Unicode stays Unicode, which only this
    // strict comparison tells apart.
    for (std::size_t i = 0; i < args.size(); ++i) EXPECT_TRUE(qv::Identical(args[i], c.expected[i])) << i;
  }
}

}  // namespace
}  // namespace appserver::service
