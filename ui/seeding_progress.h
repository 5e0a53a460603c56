#pragma once
// What a long seeding says while it runs (a LongStep shows it) and when it stops short.

#include <QString>

/// "1 plant", "25 animals": a signed count of organisms, animals below zero.
QString organismsText(double count);

/// "k of n placed", the counts as whole numbers.
QString placedText(double placed, double requested);

/// What the window says when seeding stopped short of the number asked for with no empty place
/// left; empty when all were placed or the user cancelled.
QString seedingShortfallText(double placed, double requested, bool cancelled);

/// The share of the organisms asked for that are placed, 0 to 1.
double placedFraction(double placed, double requested);
