#include "queries/ring_search.h"

#include "queries/colour_preferences.h"
#include "queries/world_queries.h"
#include "core/world.h"

#include <cmath>

namespace {
constexpr double kPi = 3.1415927;
constexpr double kRingPatience = 2;    ///< seconds a ring holds out for a suitable organism
constexpr double kSeriesPatience = 5;  ///< seconds a series of rings may run
constexpr double kFarChance = 0.3;     ///< a draw above this sends the search far
constexpr int kEmptyStartReach = 7;    ///< extra reach of the near rings from an empty cell, cells
constexpr float kFarRingSpacing = 5;   ///< cells between far rings
constexpr double kFarReachFactor = 15; ///< far rings reach this many times the near limit
// A sweep whose candidates all fall in the centre's row or column (a window narrower than the
// ring, at high zoom) would circle for ever; after a full turn past the back of the ring the
// same candidates only come round again, so it gives up there.
constexpr double kGiveUpAngle = kPi + 2 * kPi;

/// Steps of a sweep between asking for the cells of a ring position and looking at them.
constexpr int kRingLookahead = 8;

// The positions a sweep will look at a few steps on, on both sides, turned on step by step; the
// far rings lie scattered over the world, so each cell the sweep reads is a wait on memory
// unless it was asked for early. Only a hint: it changes nothing the sweep reads or decides.
class RingLookahead {
public:
  RingLookahead(float cx, float cy, float r, double heading, double step)
      : cx_(cx), cy_(cy), r_(r), cosStep_(std::cos(step)), sinStep_(std::sin(step)) {
    const double ahead = kRingLookahead * step;
    cosLeft_ = std::cos(heading + ahead), sinLeft_ = std::sin(heading + ahead);
    cosRight_ = std::cos(heading - ahead), sinRight_ = std::sin(heading - ahead);
  }

  void requestAndTurn(const Simulation& sim) {
    request(sim, cosLeft_, sinLeft_);
    request(sim, cosRight_, sinRight_);
    const double cl = cosLeft_, cr = cosRight_;
    cosLeft_ = cl * cosStep_ - sinLeft_ * sinStep_, sinLeft_ = sinLeft_ * cosStep_ + cl * sinStep_;
    cosRight_ = cr * cosStep_ + sinRight_ * sinStep_, sinRight_ = sinRight_ * cosStep_ - cr * sinStep_;
  }

private:
  void request(const Simulation& sim, double c, double s) const {
    const long column = std::lrint(cx_ + r_ * c), row = std::lrint(cy_ + r_ * s);
    const long wrappedColumn = ((column % kWorldWidth) + kWorldWidth) % kWorldWidth;
    const long wrappedRow = ((row % kWorldHeight) + kWorldHeight) % kWorldHeight;
    __builtin_prefetch(&sim.world[std::size_t(wrappedRow * kWorldWidth + wrappedColumn)]);
  }

  double cx_, cy_, r_, cosStep_, sinStep_;
  double cosLeft_, sinLeft_, cosRight_, sinRight_;
};

bool secondsWithin(Simulation& sim, float t0, double limit) { return std::fabs(t0 - readClock(sim)) <= limit; }

struct Candidate {
  float x, y;
};

Candidate ringPoint(const Simulation& sim, float cx, float cy, float r, double angle) {
  return {wrapX(sim, float(cx + r * std::cos(angle))), wrapY(sim, float(cy + r * std::sin(angle)))};
}

bool acceptableKind(Simulation& sim, float x, float y, const SearchRequest& request) {
  return (isAnimalAt(sim, x, y) && request.mayTakeAnimals) || (isPlantAt(sim, x, y) && request.mayTakePlants);
}

bool farSearchAllowed(Simulation& sim, const LifeCell& start, const SearchRequest& request) {
  if (!request.mateTest) return false;
  const Rule distanceRule = start.isAnimal() ? Rule::AllowSpores : Rule::AllowPollen;
  if (!readRule(sim, distanceRule)) return false;
  return draw(sim) > kFarChance;
}
}  // namespace

bool findOrganismNear(Simulation& sim, float& x, float& y, const SearchRequest& request) {
  const LifeCell& start = cellAt(sim, x, y);
  const int reach = request.startFromEmpty ? kEmptyStartReach : 0;
  if (!request.startFromEmpty && !start.isAlive()) return false;
  if (!request.mayTakeAnimals && !request.mayTakePlants) return false;
  const bool far = farSearchAllowed(sim, start, request);

  const float b = start.bodySize;
  const double nearLimit = double(b) + 1 + reach;
  float r = float(double(b) / 2 + 1);
  float cx = x, cy = y;

  float t0 = readClock(sim);
  while (nearLimit >= r && std::fabs(t0 - readClock(sim)) < kSeriesPatience) {
    if (sweepRing(sim, cx, cy, r, request)) r = float(nearLimit);
    r = r + 1;
  }
  if (far && cx == x && cy == y) {
    t0 = readClock(sim);
    while (nearLimit >= r / kFarReachFactor && std::fabs(t0 - readClock(sim)) < kSeriesPatience) {
      if (sweepRing(sim, cx, cy, r, request)) r = float(kFarReachFactor * nearLimit);
      r = r + kFarRingSpacing;
    }
  }
  if ((cx != x || cy != y) && cellAt(sim, cx, cy).isAlive()) {
    x = cx;
    y = cy;
    return true;
  }
  return false;
}

bool sweepRing(Simulation& sim, float& cx, float& cy, float r, const SearchRequest& request) {
  const LifeCell& centre = cellAt(sim, cx, cy);
  if (!request.startFromEmpty && !centre.isAlive()) return false;
  if (!request.mayTakeAnimals && !request.mayTakePlants) return false;

  const float step = float(0.5 / r);
  const double h = centre.heading;
  const double centreColumn = nearest(cx), centreRow = nearest(cy);
  float a = 0;
  const float t0 = readClock(sim);
  RingLookahead lookahead(cx, cy, r, h, step);
  Candidate c;
  for (;;) {
    lookahead.requestAndTurn(sim);
    c = ringPoint(sim, cx, cy, r, h + a);
    bool alive = cellAt(sim, c.x, c.y).isAlive();
    if (!alive) {
      c = ringPoint(sim, cx, cy, r, h - a);
      alive = cellAt(sim, c.x, c.y).isAlive();
    }
    a = a + step;
    if (nearest(c.x) == centreColumn || nearest(c.y) == centreRow) {
      if (a > kGiveUpAngle) return false;
      continue;
    }
    // Before the back of the ring and within the time limit, only a suitable organism will do.
    const bool patient = a <= kPi;
    if (patient && !alive && secondsWithin(sim, t0, kRingPatience)) continue;
    if (request.mateTest && patient && !isSuitableMate(sim, cx, cy, c.x, c.y) &&
        secondsWithin(sim, t0, kRingPatience))
      continue;
    if (request.preyTest && patient && !isSuitableFood(sim, cx, cy, c.x, c.y) &&
        secondsWithin(sim, t0, kRingPatience))
      continue;
    if (patient && !acceptableKind(sim, c.x, c.y, request) && secondsWithin(sim, t0, kRingPatience)) continue;
    break;
  }
  if (!cellAt(sim, c.x, c.y).isAlive()) return false;
  cx = c.x;
  cy = c.y;
  return true;
}
