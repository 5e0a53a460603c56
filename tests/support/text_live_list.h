/*
 * Keeps entries such as [A,1F] in one string and walks them in a circle. After next, the cursor is
 * the 1-based position of the bracket it stopped at; 0 means before the first entry.
 */
#pragma once
// The live list as one flat text searched linearly: the plain reference the fast list must match.

#include <cstdint>
#include <cstdio>
#include <string>

class TextLiveList {
public:
  std::string text;
  int32_t cursor = 0;

  static std::string entry(int x, int y) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "[%X,%X]", unsigned(x), unsigned(y));
    return buffer;
  }

  bool append(int x, int y) {
    const std::string e = entry(x, y);
    if (text.find(e) != std::string::npos) return false;
    text += e;
    return true;
  }

  bool remove(int x, int y) {
    const std::string e = entry(x, y);
    const std::size_t found = text.find(e);
    if (found == std::string::npos) return false;
    const int32_t p = int32_t(found) + 1;
    // Entries behind the removed one move up by its length, and a cursor among them moves along.
    if (cursor > p) cursor -= int32_t(e.size());
    text.erase(found, e.size());
    // With [1,2][3,4][5,6] and the cursor at 6, removing [3,4] leaves 5, so next still finds
    // [5,6], now at 6.
    if (cursor > 1) cursor -= 1;
    return true;
  }

  bool next(int& x, int& y) {
    if (text.empty()) return false;
    const int32_t from = cursor + 1 < 1 ? 1 : cursor + 1;
    const std::size_t open = text.find('[', std::size_t(from - 1));
    // With no bracket further on, the walk starts again at the first entry.
    cursor = open == std::string::npos ? 1 : int32_t(open) + 1;
    const std::size_t comma = text.find(',', std::size_t(cursor));
    const std::size_t close = text.find(']', std::size_t(cursor));
    x = int(std::stoul(text.substr(cursor, comma - cursor), nullptr, 16));
    y = int(std::stoul(text.substr(comma + 1, close - comma - 1), nullptr, 16));
    return true;
  }
};
