// Two boxes within the contact gap of each other, as the contact steps judge them without
// Bullet's narrow phase: faces, rotated boxes, and edges that cross, where no face tells.
#include <gtest/gtest.h>

#include "engine/physics/box_contact.hpp"

namespace renovo::test {
namespace {

using engine::OrientedBox;

OrientedBox box(Vec3 at, Vec3 half, Vec3 axis = {0, 1, 0}, float degrees = 0) {
  return {at, glm::mat3_cast(glm::angleAxis(glm::radians(degrees), axis)), half};
}

TEST(BoxContact, BoxesWithinTheGapTouchAndOthersDoNot) {
  const Vec3 unit(0.5f);
  const float gap = 0.01f;
  // Two unit cubes turned 45 degrees, one about z and one about y: their nearest points are
  // an edge of each, crossing, where x = 2 * 0.7071 apart; faces part only past 1.91.
  const float edges = 2 * 0.70710678f;
  const struct {
    const char* name;
    OrientedBox a, b;
    bool touching;
  } cases[] = {
      {"the same box", box({0, 0, 0}, unit), box({0, 0, 0}, unit), true},
      {"one inside the other", box({0, 0, 0}, unit * 4.0f), box({0.5f, 0, 0}, unit), true},
      {"faces 5 mm apart", box({0, 0, 0}, unit), box({1.005f, 0, 0}, unit), true},
      {"faces 5 cm apart", box({0, 0, 0}, unit), box({1.05f, 0, 0}, unit), false},
      {"a flat box 5 mm over a floor", box({0, -0.05f, 0}, {3, 0.05f, 3}), box({1, 0.255f, 2}, {0.2f, 0.25f, 0.2f}), true},
      {"beside a floor's edge", box({0, -0.05f, 0}, {3, 0.05f, 3}), box({3.3f, 0.25f, 0}, {0.2f, 0.25f, 0.2f}), false},
      {"a turned box reaching over the gap", box({0, 0, 0}, unit), box({1.2f, 0, 0}, unit, {0, 0, 1}, 45), true},
      {"a turned box short of it", box({0, 0, 0}, unit), box({1.25f, 0, 0}, unit, {0, 0, 1}, 45), false},
      {"crossing edges 5 mm apart", box({0, 0, 0}, unit, {0, 0, 1}, 45), box({edges + 0.005f, 0, 0}, unit, {0, 1, 0}, 45),
       true},
      {"crossing edges 9 cm apart", box({0, 0, 0}, unit, {0, 0, 1}, 45), box({edges + 0.09f, 0, 0}, unit, {0, 1, 0}, 45),
       false},
      {"crossing edges 40 cm apart", box({0, 0, 0}, unit, {0, 0, 1}, 45), box({edges + 0.4f, 0, 0}, unit, {0, 1, 0}, 45),
       false},
      {"far apart", box({0, 0, 0}, unit), box({0, 40, 0}, unit), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::boxesWithin(c.a, c.b, gap), c.touching) << c.name;
    EXPECT_EQ(engine::boxesWithin(c.b, c.a, gap), c.touching) << c.name << ", the other way";
  }
}

}  // namespace
}  // namespace renovo::test
