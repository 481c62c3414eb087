// The menu camera's drift: the same place after the same time whatever the frame rate, a
// turn that closes on itself without a jump, and the house always in view.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/backdrop_drift.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

class BackdropDriftTest : public WorldTest {
 protected:
  frontend::BackdropDrift* drift(float period) {
    GameObject* camera = make("Camera");
    auto* d = camera->addComponent<frontend::BackdropDrift>();
    d->period = period;
    d->startAngle = 30;
    return d;
  }
  // Runs `seconds` at `fps` frames a second, in a world of its own.
  frontend::BackdropDrift* runFor(double seconds, double fps) {
    world.reset();
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/content");
    world->newEmptyScene("test");
    world->clock().step = 1.0 / fps;
    auto* d = drift(40);
    world->runFrames(static_cast<int>(std::lround(seconds * fps)));
    return d;
  }
};

float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

TEST_F(BackdropDriftTest, StandsWhereTheTimeSpentPutsItAtAnyFrameRate) {
  for (double fps : {12.0, 60.0, 144.0}) {
    auto* d = runFor(13, fps);
    const double spent = world->clock().gameTime;
    ASSERT_NEAR(spent, 13, 0.1) << fps;
    EXPECT_LT(distance(d->transform().position(), d->positionAt(spent)), 1e-3f) << fps;
    // It has gone somewhere: a third of a turn from the start.
    EXPECT_GT(distance(d->transform().position(), d->positionAt(0)), 5.0f) << fps;
  }
}

TEST_F(BackdropDriftTest, ATurnEndsWhereTheNextBeginsWithoutAJump) {
  auto* d = drift(40);
  EXPECT_LT(distance(d->positionAt(0), d->positionAt(40)), 1e-3f);
  // At 60 frames a second no step is longer than the drift's own pace, past the turn too.
  const double step = 1.0 / 60;
  const float pace = 2 * 3.1416f * std::max(d->radiusX, d->radiusZ) / 40 * 1.2f;
  float longest = 0;
  for (double t = 35; t < 45; t += step)
    longest = std::max(longest, distance(d->positionAt(t), d->positionAt(t + step)));
  EXPECT_LT(longest, pace * static_cast<float>(step) + 2 * d->sway * static_cast<float>(step));

  world->clock().step = step;
  world->runFrames(static_cast<int>(std::lround(45 / step)));
  const double spent = world->clock().gameTime;
  EXPECT_LT(distance(d->transform().position(), d->positionAt(spent - 40)), 1e-2f)
      << "the second turn goes the same way";
}

TEST_F(BackdropDriftTest, AlwaysLooksAtTheHouse) {
  auto* d = drift(40);
  for (int i = 0; i < 8; ++i) {
    world->runFrames(37);
    const Transform& t = d->transform();
    const Vec3 toCentre = glm::normalize(d->centre - t.position());
    EXPECT_GT(glm::dot(t.forward(), toCentre), 0.9999f) << "frame " << world->clock().frame;
  }
}

TEST_F(BackdropDriftTest, ANoPeriodStandsStillAtItsStart) {
  for (float period : {0.0f, -5.0f, std::nanf("")}) {
    auto* d = drift(period);
    world->runFrames(30);
    const Vec3 p = d->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << period;
    EXPECT_LT(distance(p, d->positionAt(0)), 1e-4f) << period;
  }
}

}  // namespace
}  // namespace renovo::test
