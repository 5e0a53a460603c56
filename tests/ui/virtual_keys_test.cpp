/*
 * Checks how virtualKeyCode maps a Qt key and its modifiers to a numeric code. Keypad keys must
 * give one code in either Num Lock state, while main-keyboard keys give a code for arrows, plus
 * and minus and 0 for the others tried. Each test walks a table and prints the code or key that
 * failed.
 */
#include "ui/virtual_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(VirtualKeys, KeypadGivesTheSameCodesWithNumLockOnAndOff) {
  struct Case {
    Qt::Key numLockOn, numLockOff;
    int code;
  };
  // Keypad 1 arrives as Key_1 or Key_End, and both must give 97. Digits count up from 96, so 7 is
  // 96 + 7 = 103.
  const Case cases[] = {{Qt::Key_1, Qt::Key_End, 97},      {Qt::Key_2, Qt::Key_Down, 98},
                        {Qt::Key_3, Qt::Key_PageDown, 99}, {Qt::Key_4, Qt::Key_Left, 100},
                        {Qt::Key_5, Qt::Key_Clear, 101},   {Qt::Key_6, Qt::Key_Right, 102},
                        {Qt::Key_7, Qt::Key_Home, 103},    {Qt::Key_8, Qt::Key_Up, 104},
                        {Qt::Key_9, Qt::Key_PageUp, 105},  {Qt::Key_0, Qt::Key_Insert, 96}};
  for (const Case& c : cases) {
    EXPECT_EQ(virtualKeyCode(c.numLockOn, Qt::KeypadModifier), c.code) << c.code;
    EXPECT_EQ(virtualKeyCode(c.numLockOff, Qt::KeypadModifier), c.code) << c.code;
  }
  EXPECT_EQ(virtualKeyCode(Qt::Key_Plus, Qt::KeypadModifier), 107);
  EXPECT_EQ(virtualKeyCode(Qt::Key_Minus, Qt::KeypadModifier), 109);
}

TEST(VirtualKeys, MainKeyboardArrowsPlusAndMinus) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int code;
  };
  // Left is 37 here but 100 with KeypadModifier, so the modifier has to be looked at before the
  // key.
  const Case cases[] = {{Qt::Key_Left, {}, 37},
                        {Qt::Key_Up, {}, 38},
                        {Qt::Key_Right, Qt::ShiftModifier, 39},
                        {Qt::Key_Down, {}, 40},
                        {Qt::Key_Equal, {}, 187},
                        {Qt::Key_Plus, Qt::ShiftModifier, 187},
                        {Qt::Key_Minus, {}, 189},
                        {Qt::Key_Underscore, Qt::ShiftModifier, 189},
                        // Digits, letters and the rest have no effect on the view.
                        {Qt::Key_4, {}, 0},
                        {Qt::Key_5, {}, 0},
                        {Qt::Key_Home, {}, 0},
                        {Qt::Key_A, {}, 0},
                        {Qt::Key_Clear, {}, 0}};
  for (const Case& c : cases) EXPECT_EQ(virtualKeyCode(c.key, c.modifiers), c.code) << c.key;
}

}  // namespace
