// The save record as an object graph: its members in the order of the member table, with
// the kind of list the table names, through the file's bytes and back.
#include <gtest/gtest.h>

#include "gameplay/save.hpp"
#include "platform/nrbf.hpp"

namespace renovo::test {
namespace {

using gameplay::Save;
using gameplay::SaveListKind;
using gameplay::SaveMembers;

// The rows mix negative, fractional and very small numbers, and the house lists have two entries
// where the bought-item lists have one, so a swapped or shortened list shows up. Members not set
// here, such as prefabNumbers, stay empty.
Save sample() {
  Save s;
  s.itemPositions = {{1, 2, 3}, {-0.5f, 0, 1e-3f}};
  s.itemrotations = {{0, 90, 0}, {0, -45, 180}};
  s.itemStatus = {true, false};
  s.newItemPositions = {{4, 5, 6}};
  s.newItemrotations = {{0, 30, 0}};
  s.newItemprefabNumbers = {7};
  s.newItemlistNumbers = {9};
  s.newItemStatus = {false};
  s.paintUseNum = {5};
  return s;
}

// The size is asserted first because the loop indexes both tables by the same i. Asking a value
// for a type it does not hold gives null, so a non-null result proves the kind of list.
TEST(SaveRecord, TheGraphFollowsTheMemberTable) {
  const GraphObject g = gameplay::saveToGraph(sample());
  EXPECT_EQ(g.className, Save::ClassName);
  ASSERT_EQ(g.members.size(), SaveMembers.size());
  for (std::size_t i = 0; i < SaveMembers.size(); ++i) {
    SCOPED_TRACE(SaveMembers[i].name);
    EXPECT_EQ(g.members[i].name, SaveMembers[i].name);
    const GraphValue& v = g.members[i].value;
    switch (SaveMembers[i].kind) {
      case SaveListKind::FloatLists: EXPECT_NE(v.as<GraphFloatLists>(), nullptr); break;
      case SaveListKind::Bools: EXPECT_NE(v.as<std::vector<bool>>(), nullptr); break;
      case SaveListKind::Ints: EXPECT_NE(v.as<std::vector<std::int32_t>>(), nullptr); break;
    }
  }
}

// Both records are compared as graphs, which covers every member of the table without naming each
// one here.
TEST(SaveRecord, TheFileReadsBackWhatWasWritten) {
  const Save s = sample();
  const gameplay::SaveReadResult r = gameplay::readSaveFile(gameplay::writeSaveFile(s));
  ASSERT_TRUE(r.save) << r.error;
  EXPECT_TRUE(sameGraph(gameplay::saveToGraph(*r.save), gameplay::saveToGraph(s)));
}

// The writer takes a record it may change, so the second check builds a fresh sample and proves
// that the lent one has all its lists again.
TEST(SaveRecord, ALentRecordWritesTheSameBytesAndIsWholeAfter) {
  Save lent = sample();
  EXPECT_EQ(gameplay::writeLentSaveFile(lent), gameplay::writeSaveFile(sample()));
  EXPECT_TRUE(sameGraph(gameplay::saveToGraph(lent), gameplay::saveToGraph(sample())));
}

TEST(SaveRecord, AnyEmptyListStandsForAnEmptyMemberButAFullOneMustBeOfItsKind) {
  for (std::size_t i = 0; i < SaveMembers.size(); ++i) {
    SCOPED_TRACE(SaveMembers[i].name);
    // The graph is built anew on each pass, because the end of the pass erases a member and later
    // indices would otherwise shift.
    GraphObject g = gameplay::saveToGraph(sample());
    g.members[i].value = std::vector<std::string>{};
    const gameplay::SaveReadResult empty = gameplay::saveFromGraph(g);
    EXPECT_TRUE(empty.save) << empty.error;

    g.members[i].value = std::vector<std::string>{"x"};
    const gameplay::SaveReadResult wrong = gameplay::saveFromGraph(g);
    EXPECT_FALSE(wrong.save);
    EXPECT_EQ(wrong.error, std::string("the member ") + SaveMembers[i].name + " is not " +
                               gameplay::saveListKindText(SaveMembers[i].kind));

    g.members.erase(g.members.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_EQ(gameplay::saveFromGraph(g).error,
              std::string("its root object (Save) has no member ") + SaveMembers[i].name);
  }
}

}  // namespace
}  // namespace renovo::test
