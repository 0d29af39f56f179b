// How a Windows program hands words to another as one command line: each
// quoted so that the C runtime's reading of the line gives it back as it
// is. Shared by the zip's launcher and the tests' one.
#pragma once

#include <cstddef>
#include <string>

// Appends `word` in quotes, a quote inside as \", and backslashes doubled
// only where a quote follows them (the closing one included).
inline void append_quoted(std::wstring& line, const std::wstring& word) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}
