#pragma once
// The one placeholder syntax of the storage, "?", found outside quoted text,
// quoted names and comments, and renumbered as PostgreSQL wants it.

#include <string>
#include <string_view>

namespace appserver::storage {

struct PlaceholderSql {
  std::string Text;
  int Count = 0;
};

// Counts the placeholders of sql; with `numbered`, replaces the n-th one by
// "$n". Other text, quoted parts included, is kept byte for byte.
PlaceholderSql TranslatePlaceholders(std::string_view sql, bool numbered);

}  // namespace appserver::storage
