// Where a moving object goes each frame: the four kinds of placeable object, the wall-item
// and door orientation tables, the rounding of a wall's normal, and which turns last.
#include "gameplay/placement_fixture.hpp"

namespace renovo::test {
namespace {

using Kind = ObjectMove::Kind;

// Checks where a selected object goes and how it is turned. The rounding and the two angle tables
// are static functions tested without a scene; the other tests pick an object up, aim the camera
// and run a frame. The placing ray supplies a hit point and a normal, and the object's kind
// decides their use: floor items and doors keep their own height, table items are raised by half
// theirs, and wall items are offset by their bounds. Hit positions are compared per axis within
// 1e-4, since the ray's arithmetic is not exact.
void expectNear(const Vec3& got, const Vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(PlacementRounding, ExactHalvesGoToTheEvenNeighbour) {
  struct Case {
    float in, out;
  };
  // Rounding halves away from zero would give 1 for 0.5 and 3 for 2.5; here they give 0 and 2. A
  // result of -0 also passes as 0, because floats compare the two as equal.
  for (const Case c : {Case{0.5f, 0}, Case{-0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{-1.5f, -2},
                       Case{-2.5f, -2}, Case{0.49f, 0}, Case{0.51f, 1}, Case{-0.51f, -1}, Case{0.866f, 1},
                       Case{-0.866f, -1}, Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ObjectMove::roundHalfToEven(c.in), c.out);
  }
}

// A row for either orientation table: the surface normal and the Euler angles, in degrees,
// expected for it.
struct NormalCase {
  const char* what;
  Vec3 normal;
  Vec3 angles;
};

TEST(PlacementOrientation, WallItemsTakeTheirAnglesFromTheRoundedNormal) {
  // Slanted normals can round to two axes, so the order of the rows matters: z wins over x, and x
  // over y. For example (0.6, 0, 0.8) becomes (1, 0, 1) and takes the yaw of +z, -90. A normal
  // that rounds to zero matches no row and gives zero angles, the same as facing +x.
  const NormalCase cases[] = {
      {"facing +x", Vec3(1, 0, 0), Vec3(0, 0, 0)},
      {"facing -x", Vec3(-1, 0, 0), Vec3(0, 180, 0)},
      {"facing +z", Vec3(0, 0, 1), Vec3(0, -90, 0)},
      {"facing -z", Vec3(0, 0, -1), Vec3(0, 90, 0)},
      {"a ceiling, facing down", Vec3(0, -1, 0), Vec3(90, 0, 0)},
      {"a floor, facing up", Vec3(0, 1, 0), Vec3(-90, 0, 0)},
      {"between +x and +z rounds to both; z decides the yaw", Vec3(0.6f, 0, 0.8f), Vec3(0, -90, 0)},
      {"a half goes to 0, not away from it", Vec3(-0.5f, 0.866f, 0), Vec3(-90, 0, 0)},
      {"-x with a slope up keeps the yaw of -x", Vec3(-0.8f, 0.6f, 0), Vec3(0, 180, 0)},
      {"-z beats -x", Vec3(-0.7f, 0, -0.7f), Vec3(0, 90, 0)},
      {"two halves round to nothing", Vec3(0.5f, 0, -0.5f), Vec3(0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ObjectMove::wallItemAngles(c.normal), c.angles);
  }
}

TEST(PlacementOrientation, DoorsCompareTheNormalExactly) {
  // Doors have their own angles, 180 for -z where a wall item gets 90, and their normals are not
  // rounded. Even (0, 0.01, -0.99995) misses the -z row and falls back to zero angles, which are
  // also those of +z.
  const NormalCase cases[] = {
      {"facing -z", Vec3(0, 0, -1), Vec3(0, 180, 0)},
      {"facing +z", Vec3(0, 0, 1), Vec3(0, 0, 0)},
      {"facing -x", Vec3(-1, 0, 0), Vec3(0, -90, 0)},
      {"facing +x", Vec3(1, 0, 0), Vec3(0, 90, 0)},
      {"facing down", Vec3(0, -1, 0), Vec3(90, 0, 0)},
      {"facing up", Vec3(0, 1, 0), Vec3(-90, 0, 0)},
      {"a slanted wall matches no row", Vec3(0.6f, 0, 0.8f), Vec3(0, 0, 0)},
      {"nearly -z is not -z", Vec3(0, 0.01f, -0.99995f), Vec3(0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ObjectMove::doorAngles(c.normal), c.angles);
  }
}

TEST_F(Placement, TheKindComesFromTheWallFlagTheLeafAndTheLayer) {
  startWithCoins(0);
  struct Case {
    const char* what;
    bool wallItem;
    const char* firstChildTag;  // null: no child
    int layer;
    Kind kind;
  };
  // The wall flag is asked first, and only then does the first child's tag tell a door from a wall
  // item. Without the flag the tag is ignored and the layer decides.
  const Case cases[] = {
      {"a wall item whose first child is a leaf", true, "door", FurnitureLayer, Kind::Door},
      {"a wall item with another first child", true, "Untagged", FurnitureLayer, Kind::WallItem},
      {"a wall item without children", true, nullptr, FurnitureLayer, Kind::WallItem},
      {"the wall flag wins over the table-top layer", true, "Untagged", ObjectMove::TableTopLayer, Kind::WallItem},
      {"on the table-top layer", false, "Untagged", ObjectMove::TableTopLayer, Kind::TableItem},
      {"a leaf without the wall flag is no door", false, "door", FurnitureLayer, Kind::FloorItem},
      {"anything else", false, nullptr, FurnitureLayer, Kind::FloorItem},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = placeable(c.what, Vec3(5, 0, 5), {.wallItem = c.wallItem, .layer = c.layer});
    // The child is added after the ObjectMove and still counts, so the kind is not settled when
    // the component is added.
    if (c.firstChildTag) make("Child", o)->setTag(c.firstChildTag);
    EXPECT_EQ(mover(o).kind(), c.kind);
  }
}

TEST_F(Placement, AFloorItemSlidesAtItsOwnHeightAndKeepsItsTurn) {
  startWithCoins(0);
  GameObject* chair = placeable("Chair", Vec3(5, 0.45f, 5));
  chair->transform().setEulerAngles(Vec3(0, 30, 0));
  pickUp(chair);
  lookAt(Vec3(0.5f, 0, 1.6f));
  world->frame();
  // Only x and z come from the floor point looked at; the height of 0.45 is the chair's own.
  expectNear(chair->transform().position(), Vec3(0.5f, 0.45f, 1.6f));
  EXPECT_EQ(logged("isselected"), 1);
  EXPECT_EQ(logged("I'm looking at Floor"), 1);
  EXPECT_FALSE(loggedStartingWith("normal.x: "));
  ui->RotateObjectRight();
  world->frame();
  // A second frame shows that the turn is not undone later: 30 + 90 stays 120.
  world->frame();
  EXPECT_EQ(chair->transform().eulerAngles(), Vec3(0, 120, 0)) << "a floor item keeps its turn";
  ui->RotateObjectLeft();
  ui->RotateObjectLeft();
  world->frame();
  // Two left turns give 120 - 180 = -60; the angle is kept as it is and not wrapped to 300.
  EXPECT_EQ(chair->transform().eulerAngles(), Vec3(0, -60, 0));
}

TEST_F(Placement, ATableItemSitsOnTheSurfaceByHalfItsHeightAndKeepsItsTurn) {
  startWithCoins(0);
  solid("Desk", Vec3(0, 0.4f, 2), Vec3(1, 0.8f, 1), SurfaceLayer);
  GameObject* lamp = placeable("Lamp", Vec3(5, 0, 5), {.layer = ObjectMove::TableTopLayer});
  // Half the height comes from this shape's bounds, not from the 0.5 collider. The desk's top is
  // at 0.4 + 0.4 = 0.8, and 0.8 + 0.2 gives the expected 1.0.
  shape(lamp, Vec3(0.3f, 0.4f, 0.3f));
  pickUp(lamp);
  lookAt(Vec3(0.1f, 0.8f, 2));
  world->frame();
  expectNear(lamp->transform().position(), Vec3(0.1f, 1.0f, 2));
  EXPECT_EQ(logged("its a TableItems"), 1);
  EXPECT_EQ(logged("I'm looking at Desk"), 1);
  ui->RotateObjectRight();
  world->frame();
  EXPECT_EQ(lamp->transform().eulerAngles(), Vec3(0, 90, 0));
}

TEST_F(Placement, AWallItemHangsByItsBoundsAndTurnsToTheWall) {
  startWithCoins(0);
  GameObject* picture = placeable("Picture", Vec3(5, 0, 5), {.wallItem = true});
  shape(picture, Vec3(1, 0.5f, 0.25f));
  pickUp(picture);
  lookAt(Vec3(0, 1.6f, 2.9f));
  // The position is worked out before the turn, so this frame still measures the box at its old
  // yaw: x = 0 - 0.5. The next frame measures it turned: z = 2.9 - 0.5 = 2.4.
  world->frame();
  // At yaw 0 the offset is half the width along -x; the wall facing -z turns it to 90.
  expectNear(picture->transform().position(), Vec3(-0.5f, 1.6f, 2.9f));
  EXPECT_EQ(picture->transform().eulerAngles(), Vec3(0, 90, 0));
  // Width and depth are logged as halves of the shape's 1 and 0.25, but height as its full 0.5.
  EXPECT_EQ(logged("width: 0.5, height: 0.5, depth: 0.125"), 1);
  EXPECT_EQ(logged("normal.x: 0,,normal.y: 0,,normal.z: -1"), 1);
  Log::clearCapture();
  world->frame();
  // Now at yaw 90 its box lies along z: half that depth along -z.
  expectNear(picture->transform().position(), Vec3(0, 1.6f, 2.4f));
  ui->RotateObjectRight();
  // The button turns the object at once, 90 + 90 = 180, and the next frame sets the wall's angle
  // again.
  EXPECT_EQ(picture->transform().eulerAngles(), Vec3(0, 180, 0));
  world->frame();
  EXPECT_EQ(picture->transform().eulerAngles(), Vec3(0, 90, 0)) << "a turned wall item turns back to the wall";
}

TEST_F(Placement, ADoorSlidesAlongTheWallAtItsOwnHeight) {
  startWithCoins(0);
  GameObject* frame = doorFrame("Door", Vec3(5, 0.2f, 5));
  pickUp(frame);
  lookAt(Vec3(1, 1.2f, 2.9f));
  world->frame();
  // Unlike a wall item, a door gets no offset from its bounds: x and z are those of the hit point,
  // and the height looked at, 1.2, is ignored.
  expectNear(frame->transform().position(), Vec3(1, 0.2f, 2.9f));
  EXPECT_EQ(frame->transform().eulerAngles(), Vec3(0, 180, 0));
  EXPECT_EQ(logged("normal.x: 0,,normal.y: 0,,normal.z: -1"), 1);
  ui->RotateObjectLeft();
  world->frame();
  EXPECT_EQ(frame->transform().eulerAngles(), Vec3(0, 180, 0)) << "a turned door turns back to the wall";
}

TEST_F(Placement, LookingAtNothingLeavesTheObjectWhereItIs) {
  startWithCoins(0);
  GameObject* chair = placeable("Chair", Vec3(1, 0.45f, 1));
  pickUp(chair);
  lookAtSky();
  world->frame();
  // Compared exactly, because without a hit no new position is worked out.
  EXPECT_EQ(chair->transform().position(), Vec3(1, 0.45f, 1));
  EXPECT_EQ(logged("I'm looking at nothing!"), 1);
}

TEST_F(Placement, TheRayLooksOnlyAtTheLayersOfTheMaskAndPassesThroughTriggers) {
  startWithCoins(0);
  // A crate on a layer outside the mask, and a trigger volume on a layer inside it, stand
  // between the camera and the wall.
  solid("Crate", Vec3(0, 1.6f, 1.5f), Vec3(0.5f), FurnitureLayer);
  // This volume's layer is in the mask, so it can be passed over only for being a trigger, while
  // the crate is passed over for its layer.
  solid("Zone", Vec3(0, 1.6f, 2.2f), Vec3(0.5f), SurfaceLayer)->getComponent<BoxCollider>()->setTrigger(true);
  GameObject* chair = placeable("Chair", Vec3(5, 0.45f, 5));
  pickUp(chair);
  lookAt(Vec3(0, 1.6f, 2.9f));
  world->frame();
  // A ray stopped by either obstacle would have named it here, since both stand nearer than the
  // wall.
  EXPECT_EQ(logged("I'm looking at Wall"), 1);
}

TEST_F(Placement, NothingMovesUnlessSelected) {
  startWithCoins(0);
  GameObject* chair = placeable("Chair", Vec3(1, 0.45f, 1));
  // Aimed at a floor point that a selected chair would slide to, so staying put is due to the
  // missing selection.
  lookAt(Vec3(0, 0, 1.6f));
  world->frame();
  EXPECT_EQ(chair->transform().position(), Vec3(1, 0.45f, 1));
  EXPECT_EQ(logged("isselected"), 0);
}

TEST_F(Placement, RotatingWithNothingSelectedOnlyClicks) {
  startWithCoins(0);
  GameObject* chair = placeable("Chair", Vec3(1, 0.45f, 1));
  const int clicks = audio->playCount();
  ui->RotateObjectRight();
  ui->RotateObjectLeft();
  // The click sounds on each press, whether or not there is an object to turn.
  EXPECT_EQ(audio->playCount(), clicks + 2);
  EXPECT_EQ(chair->transform().eulerAngles(), Vec3(0, 0, 0));
}

}  // namespace
}  // namespace renovo::test
