#pragma once
// QCustomPlot, the library that draws the population graph. Its header uses Qt's lower-case
// keywords, which this library switches off: they are defined around it only.

#define signals Q_SIGNALS
#define slots Q_SLOTS
#define emit Q_EMIT
#define foreach Q_FOREACH
#include <qcustomplot.h>
#undef signals
#undef slots
#undef emit
#undef foreach
