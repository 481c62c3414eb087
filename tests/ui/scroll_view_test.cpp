#include <gtest/gtest.h>

#include "engine/ui/draw_list.hpp"
#include "engine/ui/ui_system.hpp"
#include "platform/ui.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

// A 300 x 200 list at (100, 100) with `rows` buttons 60 high, top down, no canvas scaling.
class ScrollViews : public ContentWorldTest {
 protected:
  void build(int rows) {
    GameObject* canvas = make("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<CanvasHitTester>();
    list = make("List", &canvas->transform());
    auto* l = list->addComponent<RectLayout>();
    l->anchorMin = l->anchorMax = l->pivot = {0, 0};
    l->anchoredPosition = {100, 100};
    l->sizeDelta = {300, 200};
    view = list->addComponent<ScrollView>();
    for (int i = 0; i < rows; ++i) {
      GameObject* row = make("Row " + std::to_string(i), &list->transform());
      auto* r = row->addComponent<RectLayout>();
      r->anchorMin = {0, 1};
      r->anchorMax = {1, 1};
      r->pivot = {0.5f, 1};
      r->anchoredPosition = {0, -60.0f * i};
      r->sizeDelta = {0, 60};
      row->addComponent<Image>();
      auto* b = row->addComponent<Button>();
      b->onClick.addListener([this, i] { clicked.push_back(i); });
      auto* label = make("Label", &row->transform());
      label->addComponent<RectLayout>()->stretchToParent();
      label->addComponent<Text>()->text = "Row";
      buttons.push_back(row);
    }
  }
  const GameObject* rowAt(Vec2 p) {
    GameObject* hit = EventSystem::hitTest(p);
    if (hit && hit->name() == "Label") return &hit->transform().parent()->gameObject();
    return hit;
  }
  // The area each row's image covers in the draw list.
  std::vector<float> drawnAreas() {
    std::vector<float> out(buttons.size(), 0);
    for (const auto& item : engine::buildUiDrawList())
      for (std::size_t i = 0; i < buttons.size(); ++i)
        if (item.object == buttons[i] && item.kind == engine::UiDrawItem::Kind::Triangles)
          out[i] += engine::trianglesArea(item.vertices);
    return out;
  }
  GameObject* list = nullptr;
  ScrollView* view = nullptr;
  std::vector<GameObject*> buttons;
  std::vector<int> clicked;
};

TEST_F(ScrollViews, ThePositionStaysBetweenTheTopAndTheOverflow) {
  struct Case {
    int rows;
    float by;
    float expected;
  };
  // Five rows of 60 in a list of 200 overflow by 100; three fit and do not scroll.
  for (const Case c : {Case{5, 40, 40}, Case{5, 400, 100}, Case{5, -30, 0}, Case{3, 50, 0}, Case{0, 10, 0}}) {
    world->newEmptyScene("test");
    buttons.clear();
    build(c.rows);
    view->ScrollBy(c.by);
    EXPECT_FLOAT_EQ(view->scrollPosition, c.expected) << c.rows << " rows by " << c.by;
    EXPECT_FLOAT_EQ(view->maxScroll(), c.rows > 3 ? 60.0f * c.rows - 200 : 0) << c.rows << " rows";
  }
}

TEST_F(ScrollViews, ScrollingMovesTheRowsAndOnlyTheVisiblePartIsDrawnAndHit) {
  build(5);
  // Rows 0..2 show (row 3 half of it, cut at the bottom edge at y 100).
  EXPECT_EQ(rowAt({250, 270}), buttons[0]);
  EXPECT_EQ(rowAt({250, 110}), buttons[3]);
  EXPECT_EQ(rowAt({250, 90}), nullptr);
  auto areas = drawnAreas();
  EXPECT_FLOAT_EQ(areas[0], 300 * 60);
  EXPECT_FLOAT_EQ(areas[3], 300 * 20);
  EXPECT_FLOAT_EQ(areas[4], 0);

  view->ScrollBy(100);
  EXPECT_EQ(buttons[4]->getComponent<RectLayout>()->canvasRect(), (Rect{100, 100, 300, 60}));
  EXPECT_EQ(rowAt({250, 130}), buttons[4]);
  EXPECT_EQ(rowAt({250, 290}), buttons[1]);  // row 0 went up, out of the list
  EXPECT_EQ(rowAt({250, 310}), nullptr);
  areas = drawnAreas();
  EXPECT_FLOAT_EQ(areas[0], 0);
  EXPECT_FLOAT_EQ(areas[1], 300 * 20);
  EXPECT_FLOAT_EQ(areas[4], 300 * 60);
  // Texts of rows out of view are left out; the rest carry the list's clip for the renderer.
  int texts = 0;
  for (const auto& item : engine::buildUiDrawList())
    if (item.kind == engine::UiDrawItem::Kind::Text) {
      ++texts;
      EXPECT_TRUE(item.clipped);
      EXPECT_EQ(item.clip, (Rect{100, 100, 300, 200}));
    }
  EXPECT_EQ(texts, 4);
}

TEST_F(ScrollViews, ClippingCutsPicturesAndColoursAlongWithThePositions) {
  const std::vector<engine::UiVertex> quad = {
      {{0, 0}, {0, 0}, Color(0, 0, 0, 1)},   {{100, 0}, {1, 0}, Color(1, 0, 0, 1)},
      {{100, 100}, {1, 1}, Color(1, 0, 0, 1)}, {{0, 0}, {0, 0}, Color(0, 0, 0, 1)},
      {{100, 100}, {1, 1}, Color(1, 0, 0, 1)}, {{0, 100}, {0, 1}, Color(0, 0, 0, 1)}};
  const auto cut = engine::clipTriangles(quad, {50, 0, 100, 50});
  EXPECT_FLOAT_EQ(engine::trianglesArea(cut), 50 * 50);
  for (const auto& v : cut) {
    EXPECT_GE(v.position.x, 50);
    EXPECT_LE(v.position.y, 50);
    EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-5);
    EXPECT_NEAR(v.color.r, v.position.x / 100, 1e-5);
  }
  EXPECT_TRUE(engine::clipTriangles(quad, {200, 200, 10, 10}).empty());
}

TEST_F(ScrollViews, ADragScrollsTheListInsteadOfClickingAndTheWheelScrollsWhatItIsOver) {
  build(5);
  auto& ui = engine::UiSystem::of(*world);
  // A short wobble is still a click.
  ui.pointerDown(-1, {250, 250});
  ui.pointerMove(-1, {252, 255});
  ui.pointerUp(-1, {252, 255});
  EXPECT_EQ(clicked, std::vector<int>{0});
  EXPECT_FLOAT_EQ(view->scrollPosition, 0);
  // Dragging up by 80 moves the rows up by 80, and clicks nothing.
  ui.pointerDown(-1, {250, 150});
  ui.pointerMove(-1, {250, 200});
  ui.pointerMove(-1, {250, 230});
  EXPECT_FALSE(buttons[2]->getComponent<Button>()->pressed());
  ui.pointerUp(-1, {250, 230});
  EXPECT_EQ(clicked, std::vector<int>{0});
  EXPECT_FLOAT_EQ(view->scrollPosition, 80);
  // One notch up brings it back by the wheel step; a wheel outside the list does nothing.
  view->wheelStep = 50;
  ui.scroll({250, 200}, 1);
  EXPECT_FLOAT_EQ(view->scrollPosition, 30);
  ui.scroll({900, 600}, -1);
  EXPECT_FLOAT_EQ(view->scrollPosition, 30);
  ui.scroll({250, 200}, -3);
  EXPECT_FLOAT_EQ(view->scrollPosition, 100);
}

}  // namespace
}  // namespace renovo::test
