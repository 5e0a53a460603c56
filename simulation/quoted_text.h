#pragma once
// A text from outside (a file name, a command-line word) put between quotes for a message, so
// that it shows as one line that means what it says and cannot forge or garble the message.

#include <string>
#include <string_view>

/// `text` between two `quote` characters; the quote character, a backslash and every control
/// character in it are escaped (\" \\ \n \t \r \xHH).
std::string quotedText(std::string_view text, char quote);
