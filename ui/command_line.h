#pragma once
// The window program's command line. It is read before the GUI application exists, so that
// --help, --version and mistakes are answered without a display.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct WindowOptions {
  std::optional<uint64_t> seed;  ///< seed of the random source; none: from the time of day
  bool fast = false;             ///< start at fast speed
  bool paused = false;           ///< start paused
  QString worldFile;             ///< a saved world to start with instead of seeding; empty: none
};

/// Either options to run the window with, or a text to print and an exit status.
struct CommandLine {
  WindowOptions options;
  std::optional<int> exitStatus;  ///< set: print `message` (stdout for 0, else stderr) and exit
  QString message;
};

/// Exit status for a bad command line.
inline constexpr int kUsageError = 2;

/// `arguments` as main receives them, the program's name first.
CommandLine parseCommandLine(const QStringList& arguments);
/// The program's version as its title shows it, e.g. 1.0.0.3.
QString programVersionText();
