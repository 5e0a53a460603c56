#pragma once
// Whether the window toolkit will find a display to open the window on, asked before it starts,
// since the toolkit aborts when it finds none.

#include <optional>
#include <string>

/// Nothing when a display can be opened, or when the chosen platform (QT_QPA_PLATFORM) needs
/// none; otherwise why not, as a short phrase.
std::optional<std::string> missingDisplay();
