/*
 * Checks the triangles made for images by their area and by where their corners lie. The bar and
 * radial tests set an Image's fill method and amount, then have imageTriangles fill a 200 by 200
 * square. The last test goes through a canvas and the draw list instead.
 */
#include <gtest/gtest.h>

#include "engine/ui/draw_list.hpp"
#include "platform/ui.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

class Fill : public ContentWorldTest {
 protected:
  Image* image() { return make("img")->addComponent<Image>(); }
  const Rect square{100, 100, 200, 200};
};

TEST_F(Fill, AmountsAreClampedToZeroToOne) {
  Image* i = image();
  for (auto [given, kept] : {std::pair{0.3f, 0.3f}, {-1.0f, 0.0f}, {2.0f, 1.0f}}) {
    i->setFillAmount(given);
    EXPECT_FLOAT_EQ(i->fillAmount(), kept);
  }
  // Setting the field by name has to clamp as the setter does: 1.5 is kept as 1.
  const FieldInfo* f = Image::staticClass().field("fillAmount");
  ASSERT_TRUE(f && f->set(*i, Value(1.5)));
  EXPECT_FLOAT_EQ(i->fillAmount(), 1);
}

TEST_F(Fill, BarsCoverTheirShareFromTheLeftOrTheBottom) {
  Image* i = image();
  i->type = ImageType::Filled;
  i->fillMethod = FillMethod::Horizontal;
  i->setFillAmount(0.25f);
  auto v = engine::imageTriangles(*i, square, Color::white());
  // A quarter of 200 is 50, so the bar ends at x = 100 + 50 = 150.
  EXPECT_FLOAT_EQ(engine::trianglesArea(v), 200 * 50);
  for (const auto& p : v) EXPECT_LE(p.position.x, 150.0f);
  i->fillMethod = FillMethod::Vertical;
  v = engine::imageTriangles(*i, square, Color::white());
  for (const auto& p : v) EXPECT_LE(p.position.y, 150.0f);
  i->setFillAmount(0);
  EXPECT_TRUE(engine::imageTriangles(*i, square, Color::white()).empty());
}

TEST_F(Fill, RadialFillsTurnClockwiseFromTheTop) {
  Image* i = image();
  i->type = ImageType::Filled;
  i->fillMethod = FillMethod::Radial360;
  const float whole = 200 * 200;
  // The shares are multiples of an eighth because there the square's area keeps step with the
  // turn: 0.125 ends at the corner and covers 100 * 100 / 2 = 5000, an eighth of 40000. At angles
  // in between, area and turn differ.
  for (float share : {0.125f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    i->setFillAmount(share);
    EXPECT_NEAR(engine::trianglesArea(engine::imageTriangles(*i, square, Color::white())), whole * share, 1)
        << share;
  }
  // A quarter turn clockwise covers the top right quarter only.
  i->setFillAmount(0.25f);
  for (const auto& p : engine::imageTriangles(*i, square, Color::white())) {
    EXPECT_GE(p.position.x, 200 - 1e-3f);
    EXPECT_GE(p.position.y, 200 - 1e-3f);
  }
  i->fillClockwise = false;
  for (const auto& p : engine::imageTriangles(*i, square, Color::white())) EXPECT_LE(p.position.x, 200 + 1e-3f);
}

TEST_F(Fill, SimpleImagesIgnoreTheAmountAndTheDrawListCarriesTheirColour) {
  GameObject* c = make("Canvas");
  c->addComponent<Canvas>();
  auto* o = make("bar", &c->transform());
  o->addComponent<RectLayout>();
  Image* i = o->addComponent<Image>();
  i->color = Color(0, 0, 1, 1);
  i->setFillAmount(0.1f);
  const auto items = engine::buildUiDrawList();
  ASSERT_EQ(items.size(), 1u);
  // The image's type was left at its default, and the full 100 * 100 shows that the amount of 0.1
  // was not applied.
  EXPECT_FLOAT_EQ(engine::trianglesArea(items[0].vertices), 100 * 100);
  EXPECT_EQ(items[0].vertices[0].color, Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace renovo::test
