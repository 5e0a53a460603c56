/*
 * Escapes a text byte by byte and puts it between quotes.
 */
#include "simulation/quoted_text.h"

#include <cstdio>

std::string quotedText(std::string_view text, char quote) {
  std::string out(1, quote);
  for (const char c : text) {
    // Unsigned, since a UTF-8 byte from 0x80 up may be negative as a char and would pass for a
    // control character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == quote || c == '\\') out += {'\\', c};
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + quote;
}
