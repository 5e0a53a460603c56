#pragma once
// The window's 32 x 32 icon, drawn in code: a few organism strokes on black.

#include <QIcon>

QIcon windowIcon32();
