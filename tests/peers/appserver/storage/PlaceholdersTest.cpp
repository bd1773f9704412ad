/*
 * Checks TranslatePlaceholders. With numbering on, each "?" outside quotes and comments becomes
 * $1, $2 and so on; with it off, the text is kept. The count is the same either way.
 */
#include "storage/Placeholders.h"

#include <gtest/gtest.h>

namespace appserver::storage {
namespace {

TEST(PlaceholdersTest, OnlyPlaceholdersOutsideQuotesAndCommentsAreNumbered) {
  struct Case {
    const char* Sql;
    const char* Numbered;
    int Count;
  };
  // An unclosed quote or comment runs to the end of the text, so its "?" is neither numbered nor
  // counted.
  const Case cases[] = {
      {"SELECT ?, ?", "SELECT $1, $2", 2},
      {"SELECT '?', \"a?\", ?", "SELECT '?', \"a?\", $1", 1},
      {"SELECT 'it''s ?', ?", "SELECT 'it''s ?', $1", 1},
      {"SELECT ? -- ?\n, ? /* ? */", "SELECT $1 -- ?\n, $2 /* ? */", 2},
      {"SELECT 'open ?", "SELECT 'open ?", 0},
      {"SELECT 1 /* open ?", "SELECT 1 /* open ?", 0},
      {"SELECT 中文, ?", "SELECT 中文, $1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    PlaceholderSql numbered = TranslatePlaceholders(c.Sql, true);
    EXPECT_EQ(numbered.Text, c.Numbered);
    EXPECT_EQ(numbered.Count, c.Count);
    PlaceholderSql kept = TranslatePlaceholders(c.Sql, false);
    EXPECT_EQ(kept.Text, c.Sql);
    EXPECT_EQ(kept.Count, c.Count);
  }
}

}  // namespace
}  // namespace appserver::storage
