// The player's movement and look rules, on a real character controller over a floor, fed
// through the input system's named axes as the controls feed them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/input_system.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/my_first_person_controller.hpp"
#include "physics/physics_fixture.hpp"
#include "platform/camera.hpp"
#include "platform/input.hpp"
#include "platform/time.hpp"

namespace renovo::test {
namespace {

using gameplay::MyFirstPersonController;

// Expected speeds and distances are worked out with this value, so it has to match the world's
// clock step. Thirty frames are half a second.
constexpr float kStep = 1.0f / 60;

// A 2 m capsule of radius 0.5 whose object sits at its middle, a camera 0.6 m above that,
// and a 40 m floor whose top is y = 0.
class FirstPerson : public PhysicsTest {
 protected:
  void SetUp() override {
    // The base comes first because box and make need the world it sets up. The gameplay classes
    // are registered before the controller is added.
    PhysicsTest::SetUp();
    gameplay::registerGameplayClasses();
    box("floor", {0, -0.5f, 0}, {40, 1, 40});
    player = make("Player");
    // Half the capsule's height is 1, so 1.02 puts its lower end 0.02 m above the floor. The tests
    // use the same height as the resting height.
    player->transform().setPosition({0, 1.02f, 0});
    cc = player->addComponent<CharacterController>();
    GameObject* eye = make("Camera", &player->transform());
    eye->transform().setLocalPosition({0, 0.6f, 0});
    camera = eye->addComponent<Camera>();
    fps = player->addComponent<MyFirstPersonController>();
    fps->playerCamera = camera;
  }
  void TearDown() override {
    // The time scale is global, so it is put back here even if a test that stopped time fails
    // halfway; otherwise the next test would start frozen.
    Time::setTimeScale(1);
    PhysicsTest::TearDown();
  }

  // An override holds for all following frames until it is replaced or released, which is how the
  // tests hold a stick or a button down.
  void input(const std::string& name, float value) { engine::InputSystem::of(*world).setOverride(name, value); }
  void release(const std::string& name) { engine::InputSystem::of(*world).clearOverride(name); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world->frame();
  }
  // Frames until the capsule stands on the floor again (at most `limit`); false if it never does.
  bool runUntilGrounded(int limit = 600) {
    // The frame runs before the question is asked, so a ground state left over from an earlier
    // position is not taken for a landing. The default limit is ten seconds of frames.
    for (int i = 0; i < limit; ++i) {
      world->frame();
      if (cc->isGrounded()) return true;
    }
    return false;
  }
  Vec3 at() const { return player->transform().position(); }
  float yaw() const { return player->transform().eulerAngles().y; }
  // Tests compare this as a signed angle: looking up 45 degrees must read -45, not 315.
  float cameraPitch() const { return camera->transform().localEulerAngles().x; }
  Vec3 level(Vec3 v) const { return {v.x, 0, v.z}; }
  // Through the field table, as the aim command sets the pitch.
  void set(const char* field, float value) { MyFirstPersonController::staticClass().field(field)->set(*fps, Value(value)); }

  GameObject* player = nullptr;
  CharacterController* cc = nullptr;
  Camera* camera = nullptr;
  MyFirstPersonController* fps = nullptr;
};

TEST_F(FirstPerson, StartsWithTheDesignedDefaultsAndRegistersItself) {
  EXPECT_EQ(MyFirstPersonController::SharedInstance.get(), fps);
  EXPECT_FLOAT_EQ(fps->walkingSpeed, 7.5f);
  EXPECT_FLOAT_EQ(fps->runningSpeed, 11.5f);
  EXPECT_FLOAT_EQ(fps->jumpSpeed, 8.0f);
  EXPECT_FLOAT_EQ(fps->gravity, 20.0f);
  EXPECT_FLOAT_EQ(fps->lookSpeed, 2.0f);
  EXPECT_FLOAT_EQ(fps->lookXLimit, 45.0f);
  EXPECT_TRUE(fps->canMove);
  EXPECT_EQ(fps->velocity(), Vec3(0, 0, 0));
  EXPECT_EQ(fps->pitch(), 0);
  EXPECT_EQ(gameplay::MyFirstPersonController::staticClass().field("canMove"), nullptr)
      << "canMove is not a scene field, so every scene starts with it on";
}

// Speed times axis along the body's own axes, with the body turned to a yaw first.
struct WalkCase {
  // The stick values are relative to the body, but perSecond is in world axes. At a yaw of 90
  // forward is world +x, so running gives 11.5 in x; at 180 a step to the right goes towards -x.
  const char* what;
  float vertical, horizontal;
  bool run;
  float bodyYaw;
  Vec3 perSecond;
};

TEST_F(FirstPerson, WalksAndRunsAlongTheBodysAxes) {
  const WalkCase cases[] = {
      {"forward", 1, 0, false, 0, {0, 0, 7.5f}},
      {"back, running", -1, 0, true, 0, {0, 0, -11.5f}},
      {"strafe right", 0, 1, false, 0, {7.5f, 0, 0}},
      {"half a stick left", 0, -0.5f, false, 0, {-3.75f, 0, 0}},
      {"forward, turned right", 1, 0, true, 90, {11.5f, 0, 0}},
      {"strafe right, turned round", 0, 1, false, 180, {-7.5f, 0, 0}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts again at the middle, so distances do not add up from row to row and the body
    // stays well inside the floor's 20 m half width.
    player->transform().setPosition({0, 1.02f, 0});
    player->transform().setEulerAngles({0, c.bodyYaw, 0});
    input("Vertical", c.vertical);
    input("Horizontal", c.horizontal);
    // Set in each row, also to false, because the key would otherwise stay down from the row
    // before.
    engine::InputSystem::of(*world).setKey(LeftShift, c.run);
    run(2);  // on the floor
    const Vec3 from = at();
    run(30);
    const Vec3 moved = level(at() - from);
    // Half a second at 7.5 m/s is 3.75 m. The start point is taken after two frames, so settling
    // on the floor is not part of the distance.
    EXPECT_NEAR(moved.x, c.perSecond.x * 30 * kStep, 0.02f);
    EXPECT_NEAR(moved.z, c.perSecond.z * 30 * kStep, 0.02f);
    EXPECT_NEAR(fps->velocity().x, c.perSecond.x, 1e-3f);
    EXPECT_NEAR(fps->velocity().z, c.perSecond.z, 1e-3f);
  }
}

TEST_F(FirstPerson, HoldingJumpJumpsAgainOnEveryLanding) {
  run(2);
  input("Jump", 1);
  int takeOffs = 0;
  bool wasGrounded = true;
  float highest = 0;
  for (int i = 0; i < 180; ++i) {
    world->frame();
    // Exact equality is intended: the take-off frame stores jumpSpeed without gravity, and the
    // next frame already lowers it to about 7.67, so each jump is counted once.
    if (fps->velocity().y == fps->jumpSpeed) {
      EXPECT_TRUE(wasGrounded) << "a jump starts only from the ground, frame " << i;
      ++takeOffs;
    }
    // Updated after the check above, so during the next frame it holds the ground state from
    // before that frame's move, which is the one that permits a jump.
    wasGrounded = cc->isGrounded();
    highest = std::max(highest, at().y - 1.02f);
  }
  // 8 up under 20 down: 0.8 s a jump, 1.6 m high.
  EXPECT_EQ(takeOffs, 4) << "three seconds of a held button are four jumps";
  // The formula gives 1.6 m. Moving in steps goes a little higher, since the first frame has no
  // gravity: 25 frames from 8 down to 0 average 4 m/s, about 1.67 m. The tolerance covers the
  // difference.
  EXPECT_NEAR(highest, 8.0f * 8.0f / (2 * 20.0f), 0.15f);
}

TEST_F(FirstPerson, JumpInTheAirDoesNothing) {
  player->transform().setPosition({0, 10, 0});
  run(1);
  ASSERT_FALSE(cc->isGrounded());
  // One frame of gravity has already acted, so this is about -0.33 and the next frame must bring
  // it to about -0.67. A jump would make it 8.
  const float before = fps->velocity().y;
  input("Jump", 1);
  run(1);
  EXPECT_NEAR(fps->velocity().y, before - 20 * kStep, 1e-4f) << "only gravity acts";
}

TEST_F(FirstPerson, SteersAndChangesSpeedInTheAir) {
  // The body must stand first, or the held button would start no jump. The button is then let go
  // after one frame, and five more frames take the body clear of the floor.
  run(2);
  input("Jump", 1);
  run(1);
  release("Jump");
  run(5);
  ASSERT_FALSE(cc->isGrounded());
  input("Horizontal", 1);
  run(1);
  EXPECT_NEAR(fps->velocity().x, 7.5f, 1e-3f) << "the stick steers in the air";
  engine::InputSystem::of(*world).setKey(LeftShift, true);
  run(1);
  EXPECT_NEAR(fps->velocity().x, 11.5f, 1e-3f) << "and the run key changes the speed";
  input("Horizontal", 0);
  // The run key is still down, so the reversed stick gives -11.5 at once. The start point is taken
  // after the change of input, which leaves just this one frame to be measured.
  input("Vertical", -1);
  const Vec3 from = at();
  run(1);
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_NEAR(at().z - from.z, -11.5f * kStep, 1e-3f);
  EXPECT_NEAR(at().x - from.x, 0, 1e-4f) << "nothing of the old direction is kept";
}

TEST_F(FirstPerson, WithoutCanMoveOnlyGravityActs) {
  player->transform().setPosition({0, 5, 0});
  fps->canMove = false;
  input("Vertical", 1);
  input("Horizontal", 1);
  input("Jump", 1);
  input("Mouse X", 5);
  input("Mouse Y", 5);
  run(10);
  // Ten frames at 20 m/s² are a sixth of a second, so the speed is about -3.33.
  EXPECT_NEAR(fps->velocity().y, -20 * 10 * kStep, 1e-3f) << "the body falls";
  EXPECT_LT(at().y, 5.0f);
  EXPECT_NEAR(at().x, 0, 1e-4f);
  EXPECT_NEAR(at().z, 0, 1e-4f);
  EXPECT_NEAR(yaw(), 0, 1e-4f) << "the body does not turn";
  EXPECT_NEAR(cameraPitch(), 0, 1e-4f) << "nor does the camera";
  ASSERT_TRUE(runUntilGrounded());
  run(5);
  // The jump button is still held here. A jump would have set the speed to +8, while a body that
  // only landed keeps its negative falling speed.
  EXPECT_LT(fps->velocity().y, 0) << "no jump on landing either";
}

struct PitchCase {
  const char* what;
  float limit;
  // Moving the mouse up lowers the pitch by twice this value in each frame, as lookSpeed is 2. A
  // value of 1 over 3 frames gives -6, and -2.5 over 2 frames gives 10.
  float mouseY;  // per frame
  int frames;
  float pitch;
};

TEST_F(FirstPerson, PitchFollowsMouseYAndStopsAtTheLimit) {
  const PitchCase cases[] = {
      {"a little up", 45, 1, 3, -6},
      {"a little down", 45, -2.5f, 2, 10},
      {"far up", 45, 1000, 1, -45},
      {"far down, slowly", 45, -1, 60, 45},
      {"a tighter limit", 30, -200, 2, 30},
  };
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The pitch adds up over frames, so each row sets its own limit and then starts again from a
    // level view. Slow movement stops at the limit too: 60 frames at -1 would reach 120 but end at
    // 45.
    fps->lookXLimit = c.limit;
    set("rotationX", 0);
    input("Mouse Y", c.mouseY);
    run(c.frames);
    EXPECT_FLOAT_EQ(fps->pitch(), c.pitch);
    EXPECT_NEAR(cameraPitch(), c.pitch, 1e-3f);
    EXPECT_NEAR(camera->transform().localEulerAngles().y, 0, 1e-4f) << "pitch is a pure turn about x";
    EXPECT_NEAR(yaw(), 0, 1e-4f) << "the body keeps its yaw";
  }
}

TEST_F(FirstPerson, MouseXTurnsTheBodyPerFrameNotPerSecond) {
  input("Mouse X", 1.5f);
  // 1.5 times the look speed of 2 is 3 degrees a frame, so ten frames make 30. The second ten must
  // add the same 30 although each then lasts 0.1 s.
  run(10);
  EXPECT_NEAR(yaw(), 30, 1e-3f);
  EXPECT_NEAR(cameraPitch(), 0, 1e-4f);
  // A slower frame turns just as far.
  world->clock().step = 0.1f;
  run(10);
  EXPECT_NEAR(yaw(), 60, 1e-3f);
}

TEST_F(FirstPerson, AtTimeScaleZeroTheBodyStaysButTheViewTurns) {
  run(2);
  const Vec3 from = at();
  Time::setTimeScale(0);
  input("Vertical", 1);
  input("Jump", 1);
  input("Mouse X", 3);
  input("Mouse Y", -1);
  // Twenty frames turn the body by 3 × 2 × 20 = 120 degrees and the camera by 1 × 2 × 20 = 40,
  // which stays below the limit of 45, so the clamp does not hide a wrong sum.
  run(20);
  EXPECT_NEAR(glm::length(at() - from), 0, 1e-5f);
  EXPECT_NEAR(yaw(), 120, 1e-3f);
  EXPECT_NEAR(cameraPitch(), 40, 1e-3f);
  Time::setTimeScale(1);
  release("Mouse X");
  release("Mouse Y");
  run(1);
  // Jump is still held and the body has turned, so the height is dropped and only the length is
  // compared. One frame at 7.5 m/s is 0.125 m.
  EXPECT_GT(glm::length(level(at() - from)), 0.05f) << "and walks on once time runs";
}

TEST_F(FirstPerson, KeepsTheVerticalSpeedOnLandingAndFallsOnFromIt) {
  box("ledge", {0, 1.5f, 0}, {4, 1, 4});  // top at y = 2
  player->transform().setPosition({0, 6, 0});
  ASSERT_TRUE(runUntilGrounded());
  // The speed of the landing frame is the reference for the rest of the test, since it is neither
  // reset nor increased while the body stands.
  const float landing = fps->velocity().y;
  EXPECT_LT(landing, -5.0f) << "four metres of fall";
  run(30);
  EXPECT_FLOAT_EQ(fps->velocity().y, landing) << "standing does not reset it";
  // The ledge's top at 2 plus the resting height of 1.02.
  EXPECT_NEAR(at().y, 3.02f, 0.01f) << "the move stops at the ledge's top";

  // Walking off the ledge, the first airborne frame falls on from the stored speed.
  input("Vertical", 1);
  // The ledge ends 2 m from its middle, about 16 frames of walking, so 120 frames are ample. The
  // cap keeps a body that never leaves the ledge from looping forever; the assertion after the
  // loop then fails.
  int frames = 0;
  while (cc->isGrounded() && frames++ < 120) world->frame();
  ASSERT_FALSE(cc->isGrounded());
  const float y0 = at().y;
  EXPECT_FLOAT_EQ(fps->velocity().y, landing) << "the frame that left the ledge moved with it";
  world->frame();
  // The ground state used by a frame comes from the move before it, so gravity joins one frame
  // after the body has left the ledge and takes off a third of a metre per second.
  EXPECT_NEAR(fps->velocity().y, landing - 20 * kStep, 1e-4f);
  EXPECT_LT(at().y, y0 + landing * kStep * 0.5f);
}

TEST_F(FirstPerson, AJumpFromTheFloorUsesTheJumpSpeed) {
  run(2);
  const float before = at().y;
  input("Jump", 1);
  run(1);
  EXPECT_FLOAT_EQ(fps->velocity().y, 8.0f) << "grounded before the move: no gravity this frame";
  EXPECT_NEAR(at().y - before, 8.0f * kStep, 2e-3f);
  release("Jump");
  run(1);
  EXPECT_NEAR(fps->velocity().y, 8.0f - 20 * kStep, 1e-4f);
}

TEST(FirstPersonScene, WithoutACharacterControllerItSaysSoOnceAndDoesNothing) {
  gameplay::registerGameplayClasses();
  // There is no fixture here, so the test registers the classes, switches log capture on and
  // builds its own world.
  Log::setCaptureEnabled(true);
  Log::clearCapture();
  engine::World world(RENOVO_TEST_DIR "/fixtures/content");
  world.newEmptyScene("test");
  GameObject* p = world.createObject("Player", *world.activeScene(), nullptr);
  auto* fps = p->addComponent<MyFirstPersonController>();
  engine::InputSystem::of(world).setOverride("Vertical", 1);
  for (int i = 0; i < 3; ++i) world.frame();
  EXPECT_EQ(p->transform().position(), Vec3(0, 0, 0));
  // The speed must stay zero as well as the position. Otherwise gravity would build up unseen over
  // the three frames.
  EXPECT_EQ(fps->velocity(), Vec3(0, 0, 0));
  int lines = 0;
  for (const auto& l : Log::captured())
    lines += l == "MyFirstPersonController.update: Player has no CharacterController";
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace renovo::test
