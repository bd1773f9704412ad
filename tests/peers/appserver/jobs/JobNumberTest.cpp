// Job numbers: base 36, upper case, eight characters, and back.
#include <gtest/gtest.h>

#include "jobs/JobNumber.h"
#include "platform/core/Exception.h"

namespace appserver::jobs {
namespace {

// Each pair is checked both ways: 36*36 + 11 = 1307 has base-36 digits 1, 0, B, hence "0000010B",
// and kJobNumberLimit - 1 is the largest id, all eight digits Z.
TEST(JobNumber, IsTheIdInBase36PaddedToEightCharacters) {
  const std::vector<std::pair<std::int64_t, std::string>> cases{
      {1, "00000001"},          {35, "0000000Z"}, {36, "00000010"}, {36 * 36 + 11, "0000010B"},
      {kJobNumberLimit - 1, "ZZZZZZZZ"},
  };
  for (const auto& [id, number] : cases) {
    EXPECT_EQ(JobNumberOf(id), number);
    EXPECT_EQ(JobIdOf(number), id);
  }
}

TEST(JobNumber, IdsWithoutANumberRaise) {
  for (std::int64_t id : {std::int64_t{0}, std::int64_t{-1}, kJobNumberLimit})
    EXPECT_THROW(JobNumberOf(id), qv::EDatabaseError) << id;
}

// Seven or nine characters, lower case, a space, "ERROR" and the all-zero number (whose id 0 has
// no number) all read as false.
TEST(JobNumber, OnlyWellFormedNumbersHaveAnId) {
  for (const char* text : {"ERROR", "", "0000000", "000000001", "0000000a", "00000 01", "00000000"})
    EXPECT_FALSE(JobIdOf(text)) << text;
}

}  // namespace
}  // namespace appserver::jobs
