// The flat list of lists against a vector of vectors doing the same edits: rows keep their
// floats and lengths through adds, truncation, growth and rows replaced by longer or
// shorter ones, and equality is the rows' by value.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/graph_float_lists.hpp"

namespace renovo::test {
namespace {

using Model = std::vector<std::vector<float>>;

// The size check is an ASSERT, so a wrong row count leaves this helper before model[i] could be
// indexed past its end.
void expectRows(const GraphFloatLists& lists, const Model& model) {
  ASSERT_EQ(lists.size(), model.size());
  EXPECT_EQ(lists.empty(), model.empty());
  std::size_t i = 0;
  std::size_t total = 0;
  for (const GraphFloatLists::Row row : lists) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(std::vector<float>(row.begin(), row.end()), model[i]);
    const GraphFloatLists::Row indexed = lists[i];
    EXPECT_EQ(std::vector<float>(indexed.begin(), indexed.end()), model[i]);
    total += model[i].size();
    ++i;
  }
  EXPECT_EQ(i, model.size());
  // Every row can look right while floats of a cut or replaced row linger in the flat storage, so
  // its length must equal the sum of the row lengths.
  EXPECT_EQ(lists.values().size(), total);
}

Model asModel(const GraphFloatLists& lists) {
  Model out;
  for (const GraphFloatLists::Row row : lists) out.emplace_back(row.begin(), row.end());
  return out;
}

struct Edit {
  const char* name;
  std::function<void(GraphFloatLists&)> flat;
  std::function<void(Model&)> model;
};

TEST(GraphFloatLists, EditsKeepEveryRowAsAVectorOfVectorsWould) {
  // The edits build on each other, so their order and row numbers matter. Once the last row is
  // emptied the rows are {7, 8, 9, 10}, {12, 13}, {4}, {}; growing to six makes {14, 15} row 6,
  // the copy of row 1 becomes row 7, and row 0 then takes {14, 15} from row 6. The cut to two
  // leaves {14, 15}, {12, 13}.
  const Edit edits[] = {
      {"add a row of three", [](auto& l) { l.push_back({1, 2, 3}); }, [](auto& m) { m.push_back({1, 2, 3}); }},
      {"add an empty row", [](auto& l) { l.push_back({}); }, [](auto& m) { m.push_back({}); }},
      {"add a row of one", [](auto& l) { l.push_back({4}); }, [](auto& m) { m.push_back({4}); }},
      {"add a row to fill in",
       [](auto& l) {
         // The floats are written through the returned row, so they must land in the list itself;
         // it is filled before the next edit changes the list.
         auto row = l.appendRow(2);
         row[0] = 5;
         row[1] = 6;
       },
       [](auto& m) { m.push_back({5, 6}); }},
      {"first row longer", [](auto& l) { l.replaceRow(0, {7, 8, 9, 10}); }, [](auto& m) { m[0] = {7, 8, 9, 10}; }},
      {"middle row shorter", [](auto& l) { l.replaceRow(3, {11}); }, [](auto& m) { m[3] = {11}; }},
      {"empty row filled", [](auto& l) { l.replaceRow(1, {12, 13}); }, [](auto& m) { m[1] = {12, 13}; }},
      {"last row emptied", [](auto& l) { l.replaceRow(3, {}); }, [](auto& m) { m[3] = {}; }},
      {"grown by empty rows", [](auto& l) { l.resize(6); }, [](auto& m) { m.resize(6); }},
      {"a row after the empty ones", [](auto& l) { l.push_back({14, 15}); }, [](auto& m) { m.push_back({14, 15}); }},
      {"a row of its own added again", [](auto& l) { l.push_back(l[1]); }, [](auto& m) { m.push_back(m[1]); }},
      {"a row replaced by another of its own", [](auto& l) { l.replaceRow(0, l[6]); }, [](auto& m) { m[0] = m[6]; }},
      {"cut to two rows", [](auto& l) { l.resize(2); }, [](auto& m) { m.resize(2); }},
      {"cut to none", [](auto& l) { l.resize(0); }, [](auto& m) { m.clear(); }},
      {"filled with copies", [](auto& l) { l.assign(4, {1, 0.25f, 1}); },
       [](auto& m) { m.assign(4, {1, 0.25f, 1}); }},
      {"cleared", [](auto& l) { l.clear(); }, [](auto& m) { m.clear(); }},
  };
  GraphFloatLists lists;
  Model model;
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    e.flat(lists);
    e.model(model);
    expectRows(lists, model);
  }
}

TEST(GraphFloatLists, AtRefusesARowPastTheEnd) {
  // The last row is empty, so at(1) must succeed with length 0, while at(2), the index equal to
  // the size, throws.
  const GraphFloatLists lists{{1, 2}, {}};
  EXPECT_EQ(lists.at(1).size(), 0u);
  EXPECT_THROW(lists.at(2), std::out_of_range);
}

TEST(GraphFloatLists, EqualWhenTheRowsAreEqualByValue) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    GraphFloatLists a, b;
    bool equal;
  };
  // {1, 2}, {3} and {1}, {2, 3} hold the same flat floats, so equality has to compare where rows
  // end too. Zero equals minus zero and NaN differs from itself, both of which a comparison of
  // bytes would get backwards.
  const Case cases[] = {
      {"same rows", {{1, 2, 3}, {4}}, {{1, 2, 3}, {4}}, true},
      {"the same floats split otherwise", {{1, 2}, {3}}, {{1}, {2, 3}}, false},
      {"an empty row more", {{1}}, {{1}, {}}, false},
      {"one float differs", {{1, 2, 3}}, {{1, 2, 4}}, false},
      {"zero and minus zero", {{0.0f}}, {{-0.0f}}, true},
      {"NaN", {{nan}}, {{nan}}, false},
      {"both empty", {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
    // The same question is put to std::vector, so a wrong expectation in the table fails here even
    // if operator== agrees with it.
    EXPECT_EQ(asModel(c.a) == asModel(c.b), c.equal) << "as vectors of vectors";
  }
}

}  // namespace
}  // namespace renovo::test
