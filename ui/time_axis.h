#pragma once
// The simulated-time axis under the plots of species over time (the Muller plot, the phylogeny):
// minutes labelled about every 90 pixels, and the axis' title.

#include <QRect>

#include <cstdint>
#include <optional>

class QPainter;
class QFontMetrics;

/// Simulated minutes at a tick.
double minutesOfTick(uint64_t tick);
/// The height the axis takes below the plot's area.
int timeAxisHeight(const QFontMetrics& metrics);
/// Draws the axis along the bottom of `area`, for the minutes from `first` to `last`; a single
/// label where they are equal, and only the line and the title where there is no time at all.
void drawTimeAxis(QPainter& painter, const QRect& area, std::optional<double> first, double last);
