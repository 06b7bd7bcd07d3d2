// Small byte-string helpers: ASCII letter case and blanks, as the C locale, the profiles and the desktop's key
// files see them. Bytes beyond ASCII are never changed or taken for letters.
#pragma once

#include <string>
#include <string_view>

// A space or a tab, the blanks between the words of a profile value or an Exec line.
constexpr bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The C locale's white space, as isspace and strtol see it.
constexpr bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text with its ASCII capitals made small.
inline std::string AsciiLowered(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

// Equal but for the letter case of ASCII letters, as names in profiles and Windows file names compare.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// Without the spaces and tabs around it, and a CR that a line read up to its LF keeps.
constexpr std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}
