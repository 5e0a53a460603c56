#pragma once
// The program's version and the window title built from it.

#include <QString>

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 3;

/// "Kestrelle - v.1.0.0.3 - Dravenholt" for version 1.0, revision 3.
inline QString programTitle() {
  return QStringLiteral("Kestrelle - v.%1.%2.0.%3 - Dravenholt").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}
