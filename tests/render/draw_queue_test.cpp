/*
 * Checks how surface draws are sorted by state and then cut into runs that can be drawn together.
 * Hand-made draws go through sortByState or straight into instanceRuns, and a sorted order is read
 * back through the source number given to each draw, since sorting moves whole records. The rank
 * table is tested apart from both: it turns addresses into small numbers, with 0 kept for null.
 */
#include <gtest/gtest.h>

#include "engine/render/draw_queue.hpp"

namespace renovo::test {
namespace {

using engine::DrawRun;
using engine::SurfaceDraw;

// Fields without a parameter, such as firstIndex and highlight, keep their defaults and so are
// equal in all draws made here. Distance may be left out where it plays no part.
SurfaceDraw draw(std::uint32_t shader, std::uint32_t material, std::uint32_t texture, std::uint32_t mesh,
                 std::size_t source, float distance = 0) {
  SurfaceDraw d;
  d.shader = shader;
  d.material = material;
  d.texture = texture;
  d.mesh = mesh;
  d.source = source;
  d.distance = distance;
  return d;
}

std::vector<std::size_t> sources(const std::vector<SurfaceDraw>& draws) {
  std::vector<std::size_t> out;
  for (const auto& d : draws) out.push_back(d.source);
  return out;
}

TEST(DrawOrder, DrawsAlternatingBetweenMaterialsComeTogetherShaderFirst) {
  // Sources 0 and 2 have the lowest material, 1, yet end last because shader 2 is compared before
  // material. Within shader 1, material 2 gives 1 and 4, then material 3 gives 3 and 6 on mesh 1
  // before 5 on mesh 2.
  std::vector<SurfaceDraw> draws{draw(2, 1, 0, 1, 0), draw(1, 2, 0, 1, 1), draw(2, 1, 0, 1, 2),
                                 draw(1, 3, 0, 1, 3), draw(1, 2, 0, 1, 4), draw(1, 3, 0, 2, 5),
                                 draw(1, 3, 0, 1, 6)};
  engine::sortByState(draws);
  EXPECT_EQ(sources(draws), (std::vector<std::size_t>{1, 4, 3, 6, 5, 0, 2}));
}

TEST(DrawOrder, AmongEqualStatesTheNearestGoFirstAndEqualDistancesKeepTheirOrder) {
  // Distances are 5, 2, 5, 9, 2 for sources 0 to 4, so the two at 2 come first as 1, 4, then 0, 2
  // at 5, then 3 at 9.
  std::vector<SurfaceDraw> draws{draw(1, 1, 0, 1, 0, 5), draw(1, 1, 0, 1, 1, 2), draw(1, 1, 0, 1, 2, 5),
                                 draw(1, 1, 0, 1, 3, 9), draw(1, 1, 0, 1, 4, 2)};
  engine::sortByState(draws);
  EXPECT_EQ(sources(draws), (std::vector<std::size_t>{1, 4, 0, 2, 3}));
}

TEST(DrawOrder, RanksNumberThingsInTheOrderFirstAskedForAndNullIsNone) {
  engine::RankTable ranks;
  int a = 0, b = 0;
  // b is asked for first and gets 1 although a is declared before it. Ranks start at 1, so that 0
  // can mean null.
  EXPECT_EQ(ranks.of(&b), 1u);
  EXPECT_EQ(ranks.of(&a), 2u);
  EXPECT_EQ(ranks.of(&b), 1u);
  EXPECT_EQ(ranks.of(nullptr), 0u);
  ranks.clear();
  EXPECT_EQ(ranks.of(&a), 1u);
}

TEST(DrawOrder, RanksHoldForManyThingsAndStartAfreshAfterEachClear) {
  // More than the table first makes room for, so that it grows while ranks are taken.
  std::vector<int> things(1000);
  // One table serves both rounds, so the second also shows that clear forgets the old ranks and
  // restarts the count.
  engine::RankTable ranks;
  for (int round = 0; round < 2; ++round) {
    // The second round asks in the opposite order: ranks follow the asking, not the address.
    for (std::size_t i = 0; i < things.size(); ++i) {
      const std::size_t k = round == 0 ? i : things.size() - 1 - i;
      ASSERT_EQ(ranks.of(&things[k]), i + 1) << "round " << round << ", thing " << k;
    }
    // Asking again must find the ranks given before the table grew; an entry lost in growing would
    // come back with a new number above 1000.
    for (std::size_t i = 0; i < things.size(); ++i) {
      const std::size_t k = round == 0 ? i : things.size() - 1 - i;
      ASSERT_EQ(ranks.of(&things[k]), i + 1) << "asked again, round " << round << ", thing " << k;
    }
    ranks.clear();
  }
}

TEST(DrawOrder, EqualDrawsKeepTheOrderTheyCameInWhateverTheirRecords) {
  // Sources in no order of their own: the order they came in is what is kept.
  std::vector<SurfaceDraw> draws{draw(1, 1, 0, 1, 7, 2), draw(1, 1, 0, 1, 3, 2), draw(1, 1, 0, 1, 9, 2),
                                 draw(1, 1, 0, 1, 1, 1), draw(1, 1, 0, 1, 5, 2)};
  engine::sortByState(draws);
  // The draw at distance 1 leads. The other four tie and stay 7, 3, 9, 5; a sort that broke ties
  // by source would give 3, 5, 7, 9.
  EXPECT_EQ(sources(draws), (std::vector<std::size_t>{1, 7, 3, 9, 5}));
}

TEST(InstanceRuns, ADifferenceInAnyStateOrSubMeshStartsANewRun) {
  struct Case {
    const char* what;
    void (*change)(SurfaceDraw&);
  } cases[] = {
      {"shader", [](SurfaceDraw& d) { d.shader = 9; }},
      {"material", [](SurfaceDraw& d) { d.material = 9; }},
      {"texture", [](SurfaceDraw& d) { d.texture = 9; }},
      {"mesh", [](SurfaceDraw& d) { d.mesh = 9; }},
      {"sub-mesh", [](SurfaceDraw& d) { d.firstIndex = 36; }},
      {"highlight", [](SurfaceDraw& d) { d.highlight = 1; }},
  };
  for (const Case& c : cases) {
    // Five equal draws with the fourth changed must give runs of 3, 1 and 1. The last draw matches
    // the first three but is not joined to them, because a run covers neighbours in the list.
    std::vector<SurfaceDraw> draws(5, draw(1, 1, 1, 1, 0));
    c.change(draws[3]);
    const auto runs = engine::instanceRuns(draws, 100);
    ASSERT_EQ(runs.size(), 3u) << c.what;
    EXPECT_EQ(runs[0].first, 0u);
    EXPECT_EQ(runs[0].count, 3u) << c.what;
    EXPECT_EQ(runs[1].first, 3u);
    EXPECT_EQ(runs[1].count, 1u) << c.what;
    EXPECT_EQ(runs[2].first, 4u);
    EXPECT_EQ(runs[2].count, 1u) << c.what;
  }
}

TEST(InstanceRuns, DistanceAloneDoesNotSplitARunButTheLimitDoes) {
  std::vector<SurfaceDraw> draws;
  for (std::size_t i = 0; i < 7; ++i) draws.push_back(draw(1, 1, 1, 1, i, static_cast<float>(i)));
  const auto whole = engine::instanceRuns(draws, 100);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].count, 7u);
  // Seven equal draws under a limit of 3 split into 3, 3 and 1, starting at 0, 3 and 6.
  const auto capped = engine::instanceRuns(draws, 3);
  ASSERT_EQ(capped.size(), 3u);
  EXPECT_EQ(capped[0].count, 3u);
  EXPECT_EQ(capped[1].first, 3u);
  EXPECT_EQ(capped[2].first, 6u);
  EXPECT_EQ(capped[2].count, 1u);
  EXPECT_TRUE(engine::instanceRuns({}, 3).empty());
}

}  // namespace
}  // namespace renovo::test
