#include "ui/virtual_keys.h"

#include <QKeyEvent>

namespace {
// With Num Lock off the keypad's digits arrive as the keys printed under them; the keypad's 5
// arrives as Clear (X11 reports it as Begin, which Qt names Clear).
int keypadCode(int qtKey) {
  using namespace VirtualKey;
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return Numpad0 + (qtKey - Qt::Key_0);
  switch (qtKey) {
    case Qt::Key_Insert: return Numpad0;
    case Qt::Key_End: return Numpad0 + 1;
    case Qt::Key_Down: return Numpad0 + 2;
    case Qt::Key_PageDown: return Numpad0 + 3;
    case Qt::Key_Left: return Numpad0 + 4;
    case Qt::Key_Clear: return Numpad0 + 5;
    case Qt::Key_Right: return Numpad0 + 6;
    case Qt::Key_Home: return Numpad0 + 7;
    case Qt::Key_Up: return Numpad0 + 8;
    case Qt::Key_PageUp: return Numpad0 + 9;
    case Qt::Key_Plus: return Add;
    case Qt::Key_Minus: return Subtract;
    default: return 0;
  }
}

int mainKeyboardCode(int qtKey) {
  using namespace VirtualKey;
  switch (qtKey) {
    case Qt::Key_Left: return Left;
    case Qt::Key_Up: return Up;
    case Qt::Key_Right: return Right;
    case Qt::Key_Down: return Down;
    case Qt::Key_Plus: case Qt::Key_Equal: return OemPlus;
    case Qt::Key_Minus: case Qt::Key_Underscore: return OemMinus;
    default: return 0;
  }
}
}  // namespace

int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
  return modifiers.testFlag(Qt::KeypadModifier) ? keypadCode(qtKey) : mainKeyboardCode(qtKey);
}

int virtualKeyCode(const QKeyEvent& event) { return virtualKeyCode(event.key(), event.modifiers()); }
