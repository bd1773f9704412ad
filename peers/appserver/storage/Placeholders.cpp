#include "storage/Placeholders.h"

namespace appserver::storage {
namespace {

// The end of a part that runs from `start` (its opening characters already
// recognised) to `closing`; a doubled quote inside quoted text is kept.
size_t SkipUntil(std::string_view sql, size_t start, std::string_view closing) {
  size_t end = sql.find(closing, start);
  return end == std::string_view::npos ? sql.size() : end + closing.size();
}

size_t SkipQuoted(std::string_view sql, size_t start, char quote) {
  size_t at = start + 1;
  while (at < sql.size()) {
    if (sql[at] == quote) {
      if (at + 1 < sql.size() && sql[at + 1] == quote) {
        at += 2;
        continue;
      }
      return at + 1;
    }
    ++at;
  }
  return sql.size();
}

// The end of a quoted text, quoted name or comment starting at `at`, or `at`
// itself when none starts there.
size_t SkipLiteral(std::string_view sql, size_t at) {
  char c = sql[at];
  if (c == '\'' || c == '"') return SkipQuoted(sql, at, c);
  std::string_view rest = sql.substr(at);
  if (rest.starts_with("--")) return SkipUntil(sql, at + 2, "\n");
  if (rest.starts_with("/*")) return SkipUntil(sql, at + 2, "*/");
  return at;
}

}  // namespace

PlaceholderSql TranslatePlaceholders(std::string_view sql, bool numbered) {
  PlaceholderSql out;
  out.Text.reserve(sql.size() + 8);
  size_t at = 0;
  while (at < sql.size()) {
    size_t end = SkipLiteral(sql, at);
    if (end != at) {
      out.Text.append(sql.substr(at, end - at));
      at = end;
      continue;
    }
    if (sql[at] == '?') {
      ++out.Count;
      if (numbered)
        out.Text += "$" + std::to_string(out.Count);
      else
        out.Text += '?';
    } else {
      out.Text += sql[at];
    }
    ++at;
  }
  return out;
}

}  // namespace appserver::storage
