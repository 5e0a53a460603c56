/*
 * Pins down the list of living organisms, whose text is a run of "[X,Y]" entries in hexadecimal
 * and whose cursor is a character position in that text, counted from 1. The fixture tests go
 * through the simulation's add, remove and next functions, which also keep the population counts.
 * The differential tests feed the same random operations to LiveList and to the plain text list
 * and demand equal results. Cursor positions matter throughout, since they decide which organism
 * comes next after a removal.
 */
#include "core/live_list.h"
#include "core/live_list_operations.h"
#include "core/world.h"
#include "support/text_live_list.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct ListFixture : testing::Test {
  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  void SetUp() override {
    sim.zoomFactor = 1;
    computeActiveWindow(sim);
  }
  // Sets the motility before listing the cell, since the add counts it as plant or animal by that
  // value.
  void live(int x, int y, float motility = 0) {
    cellAtIndex(sim, x, y).alive = 1;
    cellAtIndex(sim, x, y).motility = motility;
    addToLiveList(sim, float(x), float(y));
  }
};

// 699 is 2 * 256 + 11 * 16 + 11, hence 2BB, and 599 is 2 * 256 + 5 * 16 + 7, hence 257. The first
// two entries take 5 and 9 characters, so the third begins at character 15.
TEST_F(ListFixture, EntriesAreUppercaseHexWithoutLeadingZeros) {
  live(0, 0);
  live(699, 599);
  live(26, 47);
  EXPECT_EQ(sim.liveList.text(), "[0,0][2BB,257][1A,2F]");
  EXPECT_EQ(liveListEntry(sim, 10, 255), "[A,FF]");
  float x = 0, y = 0;
  sim.liveList.cursor = 14;  // "[1A,2F]" starts at character 15
  nextOrganism(sim, x, y);
  EXPECT_EQ(x, 26);
  EXPECT_EQ(y, 47);
}

// The second add finds the cell listed and the second removal finds it gone, so neither touches
// the counts.
TEST_F(ListFixture, AddingTwiceCountsOnceAndRemovingTwiceUncountsOnce) {
  live(5, 5, 0.5f);
  addToLiveList(sim, 5, 5);
  EXPECT_EQ(sim.population, 1);
  EXPECT_EQ(sim.animalCount, 1);
  removeFromLiveList(sim, 5, 5);
  removeFromLiveList(sim, 5, 5);
  EXPECT_EQ(sim.population, 0);
  EXPECT_EQ(sim.animalCount, 0);
  EXPECT_EQ(sim.plantCount, 0);
}

// The add raised plantCount to 1. The removal sees motility 0.2 and lowers animalCount instead, so
// the plant stays counted and the animals go to -1, although the list is empty.
TEST_F(ListFixture, RemovalUncountsByTheMotilityOfThatMoment) {
  live(1, 1, 0);
  cellAtIndex(sim, 1, 1).motility = 0.2f;  // became an animal after it was counted as a plant
  removeFromLiveList(sim, 1, 1);
  EXPECT_EQ(sim.plantCount, 1);
  EXPECT_EQ(sim.animalCount, -1);
}

TEST_F(ListFixture, WalkWrapsAndASingleEntryComesBackEveryTime) {
  float x = -1, y = -1;
  nextOrganism(sim, x, y);
  EXPECT_EQ(x, -1);  // empty list: unchanged
  live(3, 4);
  for (int i = 0; i < 3; ++i) {
    nextOrganism(sim, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    // The cursor rests on the opening bracket of the current entry, and the search for the next
    // one starts behind it. With a single entry it wraps round to character 1 each time.
    EXPECT_EQ(sim.liveList.cursor, 1);
  }
}

TEST_F(ListFixture, RemovingAnotherEntryBringsTheCurrentOneBackOnce) {
  for (int i = 1; i <= 4; ++i) live(i, i);
  float x, y;
  for (int i = 0; i < 3; ++i) nextOrganism(sim, x, y);  // current: [3,3]
  // Each entry is 5 characters long, so [3,3] moves from character 11 to 6. The cursor has to land
  // between 1 and 5 for the next call to give [3,3] again and not [2,2].
  removeFromLiveList(sim, 1, 1);
  nextOrganism(sim, x, y);
  EXPECT_EQ(x, 3);  // the current organism once more
  nextOrganism(sim, x, y);
  EXPECT_EQ(x, 4);
}

TEST_F(ListFixture, NoSecondVisitWhenTheCurrentEntryBecomesTheFirst) {
  for (int i = 1; i <= 3; ++i) live(i, i);
  float x, y;
  nextOrganism(sim, x, y);
  nextOrganism(sim, x, y);  // current: [2,2]
  // [2,2] moves from character 6 to 1. The cursor stops at 1 as well, on the entry's own bracket,
  // so the search goes on to [3,3].
  removeFromLiveList(sim, 1, 1);
  EXPECT_EQ(sim.liveList.cursor, 1);
  nextOrganism(sim, x, y);
  EXPECT_EQ(x, 3);
}

TEST_F(ListFixture, RemovingTheCurrentEntryMovesOnToTheOneAfter) {
  live(1, 1);
  live(2, 2);
  live(3, 3);
  float x, y;
  nextOrganism(sim, x, y);
  nextOrganism(sim, x, y);  // [2,2]
  // [3,3] slides into the place of the removed entry at character 6, so a cursor left there would
  // skip it.
  removeFromLiveList(sim, 2, 2);
  nextOrganism(sim, x, y);
  EXPECT_EQ(x, 3);
}

// Long random sequences of add, remove and next give the same entries, cursor and text as the
// plain text list at every step.
TEST(LiveListDifferential, MatchesTheTextListStepByStep) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    LiveList fast;
    TextLiveList text;
    // Small coordinate pools make collisions (re-adds, absent removes) common.
    const int spread = seed % 2 ? 40 : 700;
    for (int step = 0; step < 20000; ++step) {
      const int x = int(rng() % spread), y = int(rng() % std::min(spread, 600));
      // Of ten actions four add, three remove, two step to the next entry and one sets the cursor.
      const unsigned action = rng() % 10;
      if (action < 4) {
        ASSERT_EQ(fast.append(x, y), text.append(x, y)) << "seed " << seed << " step " << step;
      } else if (action < 7) {
        // Prefer removing something listed, as deaths do.
        int rx = x, ry = y;
        if (rng() % 4 != 0 && !text.text.empty()) {
          text.next(rx, ry);
          // Both lists must step here, or their cursors would part and the comparison below would
          // fail.
          fast.next(rx, ry);
        }
        ASSERT_EQ(fast.remove(rx, ry), text.remove(rx, ry)) << "seed " << seed << " step " << step;
      } else if (action < 9) {
        // Starting all four at -1 lets the comparison hold on an empty list too, where next leaves
        // its arguments unchanged.
        int fx = -1, fy = -1, tx = -1, ty = -1;
        ASSERT_EQ(fast.next(fx, fy), text.next(tx, ty));
        ASSERT_EQ(fx, tx) << "seed " << seed << " step " << step;
        ASSERT_EQ(fy, ty) << "seed " << seed << " step " << step;
      } else {
        // Values from 0 to 7 can fall in the middle of an entry, so next and remove are also tried
        // from a cursor that is not on a bracket.
        const int32_t cursor = int32_t(rng() % 8);  // culling sets the cursor to 1
        fast.cursor = text.cursor = cursor;
      }
      ASSERT_EQ(fast.cursor, text.cursor) << "seed " << seed << " step " << step;
      ASSERT_EQ(fast.textLength(), int64_t(text.text.size()));
      // Cursor and length are compared at every step, the whole text only at every 97th.
      if (step % 97 == 0) {
        ASSERT_EQ(fast.text(), text.text) << "seed " << seed << " step " << step;
      }
    }
  }
}

// The repaint's straight run through the entries visits them as repeated next calls would.
TEST(LiveListDifferential, StraightWalkMatchesRepeatedNext) {
  std::mt19937 rng(9);
  LiveList list;
  std::vector<std::pair<int, int>> cells;
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < 20; ++i) {
      const int x = int(rng() % 700), y = int(rng() % 600);
      // append is true only for a cell not yet listed, so cells holds no duplicates and mirrors
      // the list.
      if (list.append(x, y)) cells.emplace_back(x, y);
    }
    for (int i = 0; i < 8 && !cells.empty(); ++i) {
      const std::size_t k = rng() % cells.size();
      list.remove(cells[k].first, cells[k].second);
      cells.erase(cells.begin() + long(k));
    }
    int x, y;
    list.next(x, y);
    const int32_t cursor = list.cursor;
    std::vector<std::pair<int, int>> straight, stepped;
    list.forEachAfterCurrent([&](int cx, int cy) { straight.emplace_back(cx, cy); });
    ASSERT_EQ(list.cursor, cursor);
    // As many steps as there are entries make one full lap: the current entry comes last and the
    // cursor ends where it began.
    for (int i = 0; i < list.size(); ++i) {
      list.next(x, y);
      stepped.emplace_back(x, y);
    }
    ASSERT_EQ(straight, stepped) << "round " << round;
    ASSERT_EQ(list.cursor, cursor);
  }
}

TEST(LiveListDifferential, ClearKeepsTheCursor) {
  LiveList fast;
  fast.append(1, 1);
  fast.append(2, 2);
  int x, y;
  fast.next(x, y);
  fast.next(x, y);
  const int32_t cursor = fast.cursor;
  fast.clear();
  EXPECT_TRUE(fast.empty());
  EXPECT_EQ(fast.cursor, cursor);
  EXPECT_EQ(fast.text(), "");
}

TEST_F(ListFixture, APositionOutsideTheActiveWindowIsListedAsItsOwnCell) {
  // One step right at 1.5 puts the window at 163.33..630: cell 163 lies outside, and a step of
  // the window's width from 630 lands on it. Each entry still names the organism's own cell.
  live(630, 300);
  sim.zoomFactor = 1.5f;
  sim.panX = 46.666668f;
  // The window must be computed again after zoom and pan change. Only then does cell 163 lie
  // outside it.
  computeActiveWindow(sim);
  live(163, 300);
  live(40, 20, 0.5f);
  EXPECT_EQ(liveListEntry(sim, 163, 300), "[A3,12C]");
  EXPECT_TRUE(sim.liveList.contains(163, 300));
  EXPECT_TRUE(sim.liveList.contains(40, 20));
  removeFromLiveList(sim, 163, 300);
  EXPECT_FALSE(sim.liveList.contains(163, 300));
  EXPECT_TRUE(sim.liveList.contains(630, 300));
  // Column -1 wraps to 699, which is 2BB, and row 600.4 rounds to 600, which wraps to 0.
  EXPECT_EQ(liveListEntry(sim, -1, 600.4f), "[2BB,0]");  // beyond the world, the torus decides
}

}  // namespace
