#pragma once
// The scheduler's roster of live organisms. It behaves exactly like one text of entries
// "[X,Y]" (uppercase hex) searched from a 1-based character cursor, but finds, adds and removes
// in logarithmic time: entry lengths sit in a Fenwick tree over append-ordered slots. Beside each
// entry it keeps the organism's sketch, which the live-list procedures keep up to date.

#include "core/sketch.h"
#include "core/validation.h"

#include <cstdint>
#include <string>
#include <vector>

class LiveList {
public:
  LiveList();

  /// 1-based character index of the "[" of the current entry in the equivalent text; 0 at start.
  int32_t cursor = 0;

  bool empty() const { return count_ == 0; }
  int32_t size() const { return count_; }
  /// Length of the equivalent text.
  int64_t textLength() const { return totalLength_; }

  bool contains(int x, int y) const;
  /// Appends the entry of cell (x, y); false when it is listed already.
  bool append(int x, int y);
  /// Cuts the entry of (x, y) out, moving the cursor as the text form does; false when absent.
  bool remove(int x, int y);
  /// Moves the cursor to the next entry start (wrapping to 1) and reports its cell.
  bool next(int& x, int& y);
  void clear();

  /// The equivalent text (tests and diagnostics).
  std::string text() const;
  /// Visits every entry in list order without moving the cursor.
  template <class F> void forEach(F&& visit) const {
    for (int32_t cell : slotCell_)
      if (cell >= 0) visit(cell % kWidth, cell / kWidth);
  }

  /// Visits every entry once in the order repeated `next` calls would, starting after the
  /// current entry (the one whose "[" the cursor is on) and ending with it; the cursor stays.
  template <class F> void forEachAfterCurrent(F&& visit) const {
    forEachSketchAfterCurrent([&](int x, int y, const Sketch&) { visit(x, y); });
  }

  /// Visits every entry and its sketch like forEachAfterCurrent.
  template <class F> void forEachSketchAfterCurrent(F&& visit) const {
    if (count_ == 0 || cursor < 1 || cursor > totalLength_) return;
    const int current = slotHoldingChar(cursor);
    const int slots = int(slotCell_.size());
    const auto visitSlots = [&](int from, int to) {
      for (int slot = from; slot < to; ++slot) {
        const int32_t cell = slotCell_[slot];
        if (cell >= 0) visit(cell % kWidth, cell / kWidth, slotSketch_[slot]);
      }
    };
    visitSlots(current + 1, slots);
    visitSlots(0, current + 1);
  }

  /// The sketch kept for a listed cell, or nullptr when it is not listed.
  const Sketch* sketchAt(int x, int y) const {
    const int32_t slot = slotOfCell_[cellOf(x, y)];
    return slot < 0 ? nullptr : &slotSketch_[slot];
  }
  /// Replaces the sketch of a listed cell; an unlisted cell keeps none.
  void setSketch(int x, int y, const Sketch& sketch) {
    const int32_t slot = slotOfCell_[cellOf(x, y)];
    if (slot >= 0) slotSketch_[slot] = sketch;
  }

  static int entryLength(int x, int y);
  static std::string entryText(int x, int y);

private:
  static constexpr int kWidth = 700, kHeight = 600;
  /// The cell number of (x, y); the validation mode checks that it lies in the world.
  static int cellOf(int x, int y) {
    validate(x >= 0 && x < kWidth && y >= 0 && y < kHeight, "a live list entry outside the world");
    return y * kWidth + x;
  }
  void addLength(int slot, int delta);
  int64_t prefix(int slots) const;   ///< total length of slots [0, slots)
  int slotHoldingChar(int64_t c) const;  ///< slot whose text holds character c (1-based)
  void rebuild(int capacity);

  std::vector<int32_t> slotOfCell_;  ///< per cell: its slot, or -1
  std::vector<int32_t> slotCell_;    ///< per slot: its cell, or -1 once removed
  std::vector<Sketch> slotSketch_;   ///< per slot: what the repaint draws and counts
  std::vector<int32_t> tree_;        ///< Fenwick tree of entry lengths, 1-based
  int capacity_ = 0;
  int32_t count_ = 0;
  int64_t totalLength_ = 0;
};
