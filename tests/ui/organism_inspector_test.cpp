// The Organism window's texts: the heading in degrees, and the end of following.

#include "ui/organism_inspector.h"

#include "window_fixture.h"

#include "organisms/birth.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace {
TEST(HeadingText, ShowsRadiansAndDegreesWithinAFullTurn) {
  constexpr float pi = std::numbers::pi_v<float>;
  const struct {
    float radians;
    const char* text;
  } cases[] = {
      {0, "0.000 rad, 0.0°"},
      {pi, "3.142 rad, 180.0°"},
      {-pi / 2, "-1.571 rad, 270.0°"},
      {7, "7.000 rad, 41.1°"},
      {-20, "-20.000 rad, 294.1°"},
      {2 * pi - 0.0001f, "6.283 rad, 0.0°"},  // just short of a turn
      {-0.0001f, "-0.000 rad, 0.0°"},
      {std::numeric_limits<float>::infinity(), "inf rad"},
  };
  for (const auto& c : cases) EXPECT_EQ(headingText(c.radians), QString::fromUtf8(c.text)) << c.radians;
}

TEST(OrganismInspector, SaysWhenANewbornTookTheCellOfTheOrganismShown) {
  SeededRandom random{8};
  WindowFixture f{random};
  placeDrawnOrganism(f.sim, 120, 130, 2);
  cellAt(f.sim, 120, 130).age = 9;
  OrganismInspector inspector(f.sim);
  inspector.inspect(120, 130);
  EXPECT_EQ(inspector.field(QStringLiteral("Age / lifespan")).section(QLatin1Char(' '), 0, 0), QStringLiteral("9"));
  f.sim.observation.ticks = 31;
  initNewborn(f.sim, 120, 130);
  inspector.refresh();
  EXPECT_EQ(inspector.status(), QStringLiteral("replaced by a newborn at tick 31"));
  // The record last seen stays on show, not the newborn's.
  EXPECT_EQ(inspector.field(QStringLiteral("Age / lifespan")).section(QLatin1Char(' '), 0, 0), QStringLiteral("9"));
}
}  // namespace
