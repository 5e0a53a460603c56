#pragma once
// The window's icon, drawn in code: a few organism strokes on black. The same drawing, scaled,
// gives the installed icon files.

#include <QIcon>
#include <QImage>

/// The icon drawn at `size` x `size` pixels (its design size is 32).
QImage windowIconImage(int size);
QIcon windowIcon32();
