/*
 * Keeps live cells in slots in append order and answers questions about the text they would spell
 * from a Fenwick tree of entry lengths, without building that text. A removed slot stays as a gap
 * of length zero until rebuild closes the gaps, which renumbers slots but keeps their order. The
 * cursor is a character position rather than a slot, so a rebuild does not disturb it.
 */
#include "core/live_list.h"

#include "core/validation.h"

#include <algorithm>
#include <cstdio>

namespace {
int hexDigits(int v) {
  int n = 1;
  while (v >= 16) { v >>= 4; ++n; }
  return n;
}
}  // namespace

LiveList::LiveList() : slotOfCell_(kWidth * kHeight, -1) { rebuild(1024); }

// Two brackets and a comma plus the digits: (699, 599) is [2BB,257], nine characters.
int LiveList::entryLength(int x, int y) { return 3 + hexDigits(x) + hexDigits(y); }

std::string LiveList::entryText(int x, int y) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "[%X,%X]", unsigned(x), unsigned(y));
  return buffer;
}

bool LiveList::contains(int x, int y) const { return slotOfCell_[cellOf(x, y)] >= 0; }

void LiveList::addLength(int slot, int delta) {
  // Adding the lowest set bit climbs to each node covering the slot: slot 4 updates nodes 5, 6, 8,
  // 16 and so on.
  for (int i = slot + 1; i <= capacity_; i += i & -i) tree_[i] += delta;
}

int64_t LiveList::prefix(int slots) const {
  int64_t sum = 0;
  for (int i = slots; i > 0; i -= i & -i) sum += tree_[i];
  return sum;
}

int LiveList::slotHoldingChar(int64_t c) const {
  // Largest position whose prefix is below c; the slot after it holds character c.
  int pos = 0;
  int64_t remaining = c;
  int step = 1;
  while (step * 2 <= capacity_) step *= 2;
  for (; step > 0; step >>= 1) {
    // Strictly below, so an entry's last character stays in it: with lengths 5 and 6, character 5
    // gives slot 0 and character 6 slot 1. Removed slots add no length and are stepped over.
    if (pos + step <= capacity_ && tree_[pos + step] < remaining) {
      pos += step;
      remaining -= tree_[pos];
    }
  }
  return pos;  // 0-based slot index
}

void LiveList::rebuild(int capacity) {
  // Compacted in place: a fresh buffer here would be fresh memory, whose first touch costs far
  // more than the copy, in the middle of a tick.
  std::size_t kept = 0;
  for (std::size_t slot = 0; slot < slotCell_.size(); ++slot) {
    if (slotCell_[slot] < 0) continue;
    slotSketch_[kept] = slotSketch_[slot];
    slotCell_[kept++] = slotCell_[slot];
  }
  slotCell_.resize(kept);
  slotSketch_.resize(kept);
  capacity_ = capacity;
  slotCell_.reserve(capacity_);
  slotSketch_.reserve(capacity_);
  tree_.assign(capacity_ + 1, 0);
  for (int slot = 0; slot < int(kept); ++slot) {
    slotOfCell_[slotCell_[slot]] = slot;
    tree_[slot + 1] = entryLength(slotCell_[slot] % kWidth, slotCell_[slot] / kWidth);
  }
  // Handing each node's sum to its parent fills the tree in one linear pass.
  for (int i = 1; i <= capacity_; ++i) {
    const int parent = i + (i & -i);
    if (parent <= capacity_) tree_[parent] += tree_[i];
  }
}

bool LiveList::append(int x, int y) {
  const int cell = cellOf(x, y);
  if (slotOfCell_[cell] >= 0) return false;
  if (int(slotCell_.size()) == capacity_) {
    // Compact when at least half the slots are dead, else grow.
    rebuild(count_ * 2 <= capacity_ ? capacity_ : capacity_ * 2);
  }
  const int slot = int(slotCell_.size());
  slotCell_.push_back(cell);
  // Keeps the sketches parallel to slotCell_; the entry holds a default sketch until setSketch
  // replaces it.
  slotSketch_.emplace_back();
  slotOfCell_[cell] = slot;
  const int length = entryLength(x, y);
  addLength(slot, length);
  ++count_;
  totalLength_ += length;
  return true;
}

bool LiveList::remove(int x, int y) {
  const int cell = cellOf(x, y);
  const int slot = slotOfCell_[cell];
  if (slot < 0) return false;
  const int64_t p = prefix(slot) + 1;
  const int length = entryLength(x, y);
  if (cursor > p) cursor -= length;
  addLength(slot, -length);
  slotCell_[slot] = -1;
  slotOfCell_[cell] = -1;
  --count_;
  totalLength_ -= length;
  // With three five-character entries and the cursor at 6, removing the second leaves the cursor
  // at 5, so next searches from 6 and finds the former third.
  if (cursor > 1) cursor -= 1;
  validate(count_ >= 0 && totalLength_ >= count_ * 5, "the live list's count or length out of step");
  return true;
}

bool LiveList::next(int& x, int& y) {
  if (count_ == 0) return false;
  // The first "[" at or after cursor + 1; a search from before the text starts at its start.
  const int64_t from = std::max<int64_t>(int64_t(cursor) + 1, 1);
  int slot = -1;
  if (from <= totalLength_) {
    slot = slotHoldingChar(from);
    // When `from` is not on this entry's "[", the search goes on at the following entry, or wraps
    // if there is none.
    if (prefix(slot) + 1 != from) {
      const int64_t after = prefix(slot + 1) + 1;
      slot = after <= totalLength_ ? slotHoldingChar(after) : -1;
    }
  }
  if (slot < 0) slot = slotHoldingChar(1);
  cursor = int32_t(prefix(slot) + 1);
  validate(slot >= 0 && slot < int(slotCell_.size()) && slotCell_[slot] >= 0 && slotOfCell_[slotCell_[slot]] == slot,
           "the live list's cursor on no live entry");
  x = slotCell_[slot] % kWidth;
  y = slotCell_[slot] / kWidth;
  return true;
}

void LiveList::clear() {
  // Resets just the listed cells instead of sweeping the whole map.
  for (int32_t cell : slotCell_)
    if (cell >= 0) slotOfCell_[cell] = -1;
  slotCell_.clear();
  slotSketch_.clear();
  count_ = 0;
  totalLength_ = 0;
  rebuild(1024);
}

std::string LiveList::text() const {
  std::string s;
  forEach([&](int x, int y) { s += entryText(x, y); });
  return s;
}
