/*
 * Checks how a RectLayout turns anchors, pivot, position and size into a rectangle: x and y of its
 * bottom left corner, then width and height, with y upwards. Each rectangle is worked out inside
 * its parent's, up to the canvas, whose scale turns canvas units into screen pixels. The tests
 * change fields and read the result without running a frame, so nothing may lag behind the current
 * values.
 */
#include <gtest/gtest.h>

#include "engine/core/screen.hpp"
#include "platform/ui.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

class Layout : public ContentWorldTest {
 protected:
  GameObject* canvas() {
    GameObject* c = make("Canvas");
    c->addComponent<Canvas>();
    return c;
  }
  // `size` is added to the span between the anchors, so it is the element's own size only where
  // they coincide: -20 across a parent 1280 wide gives 1260.
  RectLayout* element(GameObject* parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto* l = make("e", &parent->transform())->addComponent<RectLayout>();
    l->anchorMin = aMin;
    l->anchorMax = aMax;
    l->pivot = pivot;
    l->anchoredPosition = pos;
    l->sizeDelta = size;
    return l;
  }
};

TEST_F(Layout, AnchorsPivotsAndOffsetsPlaceRectanglesOnTheVirtualScreen) {
  const struct {
    Vec2 aMin, aMax, pivot, pos, size;
    Rect expected;
  } cases[] = {
      // centred 100 x 100
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {590, 310, 100, 100}},
      // top left corner, hanging down from it
      {{0, 1}, {0, 1}, {0, 1}, {20, -20}, {400, 80}, {20, 620, 400, 80}},
      // bottom right, pivot at its own bottom right
      {{1, 0}, {1, 0}, {1, 0}, {-40, 40}, {240, 90}, {1000, 40, 240, 90}},
      // stretched over everything with a 10 unit margin
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
      // a bar along the bottom, 50 high
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50}, {0, 0, 1280, 50}},
  };
  GameObject* c = canvas();
  for (const auto& k : cases) {
    // The pivot lands at the anchor plus `pos`, and the rectangle is laid around it. In the third
    // case the anchor is (1280, 0) and the pivot (1240, 40); with pivot x 1 and a width of 240 the
    // left edge is at 1000.
    RectLayout* l = element(c, k.aMin, k.aMax, k.pivot, k.pos, k.size);
    EXPECT_EQ(l->screenRect(), k.expected) << k.expected.x << " " << k.expected.y;
  }
}

TEST_F(Layout, OffsetsAndPositionWithSizeAreTwoViewsOfOneRectangle) {
  RectLayout* l = element(canvas(), {0, 0}, {1, 1}, {0.25f, 0.5f}, {0, 0}, {0, 0});
  l->setOffsetMin({10, 20});
  l->setOffsetMax({-30, -40});
  EXPECT_EQ(l->offsetMin(), Vec2(10, 20));
  EXPECT_EQ(l->offsetMax(), Vec2(-30, -40));
  // The size is the upper offset minus the lower, -30 - 10 = -40 and -40 - 20 = -60, which leaves
  // 1240 x 660 of 1280 x 720.
  EXPECT_EQ(l->sizeDelta, Vec2(-40, -60));
  EXPECT_EQ(l->screenRect(), (Rect{10, 20, 1240, 660}));
}

TEST_F(Layout, ChildrenLayOutInsideTheirParentsRectangle) {
  RectLayout* panel = element(canvas(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200});
  // The anchors span the left half and the full height of the panel, so with size 0 the child
  // takes 200 of its 400 width.
  RectLayout* child = element(&panel->gameObject(), {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
  EXPECT_EQ(panel->screenRect(), (Rect{540, 260, 400, 200}));
  EXPECT_EQ(child->screenRect(), (Rect{540, 260, 200, 200}));
}

TEST_F(Layout, AScalerFitsTheReferenceResolutionToTheScreen) {
  GameObject* c = canvas();
  auto* scaler = c->addComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {640, 360};
  // The canvas is 640 x 360 units here, so the top right corner puts this at (540, 310); the scale
  // of 2 then doubles all four numbers.
  RectLayout* l = element(c, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50});
  EXPECT_FLOAT_EQ(c->getComponent<Canvas>()->scaleFactor(), 2);
  EXPECT_EQ(l->canvasRect(), (Rect{540, 310, 100, 50}));
  EXPECT_EQ(l->screenRect(), (Rect{1080, 620, 200, 100}));
  // A window of another shape: matching the height keeps the UI as tall as designed.
  auto& screen = engine::ScreenState::of(*world);
  screen.width = 1000;
  screen.height = 720;
  scaler->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(c->getComponent<Canvas>()->scaleFactor(), 2);
  scaler->matchWidthOrHeight = 0;
  // Now the width alone decides, 1000 / 640 = 1.5625, where the height gave 720 / 360 = 2.
  EXPECT_FLOAT_EQ(c->getComponent<Canvas>()->scaleFactor(), 1000.0f / 640.0f);
  scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(c->getComponent<Canvas>()->scaleFactor(), 1.5f);
}

TEST_F(Layout, SceneFilesNameEnumerationsAndEitherFormOfTheRectangle) {
  ASSERT_TRUE(world->loadSceneNow(0));
  auto* title = GameObject::find("Canvas/Title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->getComponent<RectLayout>()->screenRect(), (Rect{20, 620, 400, 80}));
  EXPECT_EQ(GameObject::find("Canvas")->getComponent<CanvasScaler>()->uiScaleMode, ScaleMode::ScaleWithScreenSize);
  const FieldInfo* offsetMin = RectLayout::staticClass().field("offsetMin");
  ASSERT_TRUE(offsetMin);
  auto* button = GameObject::find("Canvas/Button")->getComponent<RectLayout>();
  // Setting an offset by field name must move the corner itself: -300 from the right edge at 1280
  // gives x 980, and 40 up from the bottom gives y 40.
  ASSERT_TRUE(offsetMin->set(*button, Value(Vec2(-300, 40))));
  EXPECT_EQ(button->screenRect(), (Rect{980, 40, 260, 90}));
}

}  // namespace
}  // namespace renovo::test
