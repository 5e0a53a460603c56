/*
 * Replaces chance in a test by a queue of draws: push adds at the back, next takes from the front,
 * and the two counters let a test check how many were used.
 */
#pragma once

#include "core/random_source.h"

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>

/// Test source: hands out the listed draws in order and fails loudly when they run out.
class ScriptedRandom final : public RandomSource {
public:
  ScriptedRandom() = default;
  ScriptedRandom(std::initializer_list<float> draws) : draws_(draws) {}
  void push(float r) { draws_.push_back(r); }
  void push(std::initializer_list<float> draws) { draws_.insert(draws_.end(), draws); }
  float next() override {
    // A refused draw is not counted, so after three draws the message names draw 4.
    if (draws_.empty())
      throw std::logic_error("ScriptedRandom: no scripted draw left (draw " + std::to_string(taken_ + 1) + ")");
    float r = draws_.front();
    draws_.pop_front();
    ++taken_;
    return r;
  }
  std::size_t remaining() const { return draws_.size(); }
  std::size_t taken() const { return taken_; }

private:
  std::deque<float> draws_;
  std::size_t taken_ = 0;
};
