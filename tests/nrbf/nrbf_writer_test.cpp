// The writer's stream, record by record, and what the reader makes of it again.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "nrbf/save_graph.hpp"
#include "nrbf/stream_builder.hpp"
#include "platform/nrbf.hpp"

namespace renovo::test {
namespace {

std::string listName(const std::string& item) {
  return "System.Collections.Generic.List`1[[" + item +
         ", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
}

TEST(NrbfWriter, LaysOutHeaderLibraryRootListsArraysAndEnd) {
  GraphObject save{"Save", "", {}};
  save.add("pos", GraphFloatLists{{1, 2, 3}, {4, 5, 6}}).add("status", std::vector<bool>{true});
  // An empty vector is still written in full: a list object with count 0 and an array of length 0,
  // objects 5 and 8 below.
  save.add("nums", std::vector<std::int32_t>{});

  const std::string single(kSingleList), outer = listName(single), bools = listName("System.Boolean"),
                    ints = listName("System.Int32");
  Stream s;
  // The graph names no library, so the writer is expected to supply the default one.
  s.header(1).library(2, kNrbfDefaultLibrary);
  s.u8(rec::ClassWithMembersAndTypes).classInfo(1, "Save", "pos", "status", "nums");
  s.u8(bt::SystemClass).u8(bt::SystemClass).u8(bt::SystemClass).str(outer).str(bools).str(ints).i32(2);
  // Ids are handed out level by level: the root's lists get 3 to 5, their arrays 6 to 8, the two
  // inner lists 9 and 10, and their arrays 11 and 12. The records follow in the same order, so
  // each reference points ahead.
  s.ref(3).ref(4).ref(5);
  // The lists, in the order the root refers to them, then what they refer to.
  s.u8(rec::SystemClassWithMembersAndTypes).classInfo(3, outer, "_items", "_size", "_version");
  s.u8(bt::SystemClass).u8(bt::Primitive).u8(bt::Primitive).str(single + "[]").u8(pt::Int32).u8(pt::Int32);
  s.ref(6).i32(2).i32(2);
  s.primitiveListClass(4, bools, pt::Boolean).ref(7).i32(1).i32(1);
  s.primitiveListClass(5, ints, pt::Int32).ref(8).i32(0).i32(0);
  s.u8(rec::BinaryArray).i32(6).u8(0).i32(1).i32(2).u8(bt::SystemClass).str(single).ref(9).ref(10);
  s.u8(rec::PrimitiveArray).i32(7).i32(1).u8(pt::Boolean).u8(1);
  s.u8(rec::PrimitiveArray).i32(8).i32(0).u8(pt::Int32);
  s.primitiveListClass(9, single, pt::Single).ref(11).i32(3).i32(3);
  s.u8(rec::ClassWithId).i32(10).i32(9).ref(12).i32(3).i32(3);  // the second inner list reuses the first's metadata
  s.floats(11, {1, 2, 3}).floats(12, {4, 5, 6}).end();

  // Compared byte for byte, so any change to id numbering, record choice or order shows up here
  // even if the reader would still accept it.
  EXPECT_EQ(writeNrbf(save), s.bytes);
}

TEST(NrbfWriter, ASaveShapedGraphReadsBackTheSame) {
  for (auto [houseItems, bought] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{5, 3}, std::pair{300, 40}}) {
    const GraphObject save = saveGraph(houseItems, bought);
    const NrbfReadResult r = readNrbf(writeNrbf(save));
    ASSERT_TRUE(r.root) << houseItems << " items, " << bought << " bought: " << r.error;
    GraphObject expected = save;
    // The root comes back carrying the default library's name, so the expected copy is given it
    // before the two are compared.
    expected.library = std::string(kNrbfDefaultLibrary);
    EXPECT_TRUE(sameGraph(*r.root, expected)) << houseItems << " items, " << bought << " bought";
  }
}

TEST(NrbfWriter, EveryKindOfValueReadsBackTheSame) {
  // Part names a different library from the root's Game, so both names have to survive the trip.
  GraphObject inner{"Part", "Parts, Version=2.0.0.0", {}};
  inner.add("label", std::string("leg")).add("weight", 2.5);
  // The twin has the same class, library and member names as `inner` and differs only in one
  // value, so any sharing of metadata must not share the values.
  GraphObject twin = inner;
  twin.members[0].value = std::string("arm");
  GraphObject root{"Probe", "Game", {}};
  root.add("none", GraphValue())
      .add("yes", true)
      .add("count", std::int32_t{-5})
      .add("big", std::numeric_limits<std::int64_t>::min())
      .add("ratio", -0.0f)
      .add("nan", std::numeric_limits<float>::quiet_NaN())
      .add("exact", 1e300)
      .add("name", std::string("caf\xC3\xA9"))
      .add("empty", std::string())
      .add("words", std::vector<std::string>{"a", "", "bc"})
      .add("part", GraphValue::object(inner))
      .add("other", GraphValue::object(twin))
      .add("rows", GraphFloatLists{{}, {1}});
  const NrbfReadResult r = readNrbf(writeNrbf(root));
  ASSERT_TRUE(r.root) << r.error;
  // One member is NaN, which never equals itself under ==, so sameGraph has to count two NaNs as
  // the same.
  EXPECT_TRUE(sameGraph(*r.root, root));
}

TEST(NrbfWriter, RefusesAGraphTheFormatCannotCarry) {
  EXPECT_THROW(writeNrbf(GraphObject{}), std::invalid_argument);
  GraphObject root{"Save", "", {}};
  GraphValue twoObjects;
  // The data is set directly to hold two objects. The writer must throw instead of writing just
  // one of them.
  twoObjects.data = std::vector<GraphObject>{GraphObject{"A", "", {}}, GraphObject{"B", "", {}}};
  root.add("pair", twoObjects);
  EXPECT_THROW(writeNrbf(root), std::invalid_argument);
}

TEST(NrbfReader, RefusesEveryTornCopyOfASave) {
  const std::string bytes = writeNrbf(saveGraph(4, 2));
  // n stays below the full size, so every proper prefix is tried, from the empty one to the one
  // missing just its last byte. The work grows with the square of the size, hence a small save.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const NrbfReadResult r = readNrbf(std::string_view(bytes).substr(0, n));
    EXPECT_FALSE(r.root) << "a copy torn after " << n << " of " << bytes.size() << " bytes";
    EXPECT_FALSE(r.error.empty()) << n;
  }
}

}  // namespace
}  // namespace renovo::test
