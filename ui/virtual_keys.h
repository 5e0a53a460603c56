#pragma once
// Qt's key events as the standard virtual-key codes that the world view's keys are defined by.

#include <Qt>

class QKeyEvent;

namespace VirtualKey {
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr int Numpad0 = 96;  ///< keypad digits are Numpad0 + digit (96..105)
inline constexpr int Add = 107, Subtract = 109;         ///< keypad plus and minus
inline constexpr int OemPlus = 187, OemMinus = 189;     ///< the main keyboard's +/= and - keys
}  // namespace VirtualKey

/// The virtual-key code of a Qt key; 0 for a key that has none here. The keypad gives the same
/// codes with Num Lock on (digits) and off (arrows, Home, End, Page Up/Down, Clear).
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
int virtualKeyCode(const QKeyEvent& event);
