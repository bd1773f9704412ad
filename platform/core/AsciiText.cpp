/*
 * Implements the ASCII-only text helpers declared in the header: case-blind comparison and suffix
 * tests built on the per-character AsciiLower, blank trimming that returns a view into the
 * caller's text, percent-encoding of address parts, and whole-string case mapping.
 */
#include "platform/core/AsciiText.h"

namespace qv {

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool EndsWithTextAscii(std::string_view text, std::string_view suffix) {
  // The size check runs first so the offset cannot underflow; an empty suffix matches any text.
  return text.size() >= suffix.size() && SameTextAscii(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto unreserved = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
  };
  std::string encoded;
  // Reading bytes as unsigned char keeps values above 0x7F non-negative, so c >> 4 indexes kHex
  // within 0 to 15.
  for (const unsigned char c : text) {
    if (unreserved(c)) {
      encoded += static_cast<char>(c);
      continue;
    }
    encoded += '%';
    // High nibble then low nibble: a space (0x20) becomes %20.
    encoded += kHex[c >> 4];
    encoded += kHex[c & 0x0F];
  }
  return encoded;
}

std::string AsciiUpper(std::string text) {
  // Uses the char overload from the header, so bytes outside A-Z and a-z pass through unchanged.
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

}  // namespace qv
