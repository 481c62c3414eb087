// `renovo save dump` through the built executable.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <span>

#include "app/binary_support.hpp"
#include "nrbf/save_graph.hpp"
#include "platform/nrbf.hpp"

namespace renovo::test {
namespace {

using Json = nlohmann::ordered_json;

// Widening to double matches the parsed text only because saveGraph's values, such as 1.25 or 3 *
// 0.5, are exact in binary; 0.1f would widen to 0.10000000149 and differ from a parsed 0.1.
Json floats(std::span<const float> v) {
  Json a = Json::array();
  for (float f : v) a.push_back(static_cast<double>(f));
  return a;
}

// What the dump must print for `save`, built from the graph's own values.
Json expectedJson(const GraphObject& save) {
  Json out = Json::object();
  for (const GraphMember& m : save.members) {
    if (const auto* lists = m.value.as<GraphFloatLists>()) {
      Json a = Json::array();
      for (const auto& inner : *lists) a.push_back(floats(inner));
      out[m.name] = a;
    } else if (const auto* bools = m.value.as<std::vector<bool>>()) {
      Json a = Json::array();
      for (bool b : *bools) a.push_back(b);
      out[m.name] = a;
    } else {
      // Dereferenced without a test, so the graph may hold just the three kinds of list handled
      // here: float lists, booleans and 32-bit integers.
      out[m.name] = *m.value.as<std::vector<std::int32_t>>();
    }
  }
  return out;
}

TEST(SaveDump, PrintsTheRecordWithItsMembersInOrder) {
  ScratchDir scratch;
  const GraphObject save = saveGraph(3, 2);
  writeText(scratch.file("gamesave.save"), writeNrbf(save));
  const ProgramRun r = runRenovo({"save", "dump", scratch.file("gamesave.save")}, scratch);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  const Json printed = Json::parse(r.out);
  EXPECT_EQ(printed, expectedJson(save));
  // ordered_json keeps keys as they were parsed, where the default json type would sort them, so
  // these names show the order of the printed text.
  std::vector<std::string> names;
  for (const auto& [key, value] : printed.items()) names.push_back(key);
  std::vector<std::string> written;
  for (const GraphMember& m : save.members) written.push_back(m.name);
  EXPECT_EQ(names, written);
}

TEST(SaveDump, PrintsFloatsAsTheirShortestText) {
  ScratchDir scratch;
  GraphObject save = saveGraph(1, 0);
  // Member 0 is itemPositions. 0.1f is not exact in binary; the comma searched for below shows
  // that the printed number ends at 0.1 and does not run on as 0.10000000149.
  save.members[0].value = GraphFloatLists{{0.1f, -2.5f, 1e-3f}};
  writeText(scratch.file("gamesave.save"), writeNrbf(save));
  const ProgramRun r = runRenovo({"save", "dump", scratch.file("gamesave.save")}, scratch);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("0.1,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0.001"), std::string::npos) << r.out;
}

struct Unreadable {
  const char* name;
  std::string bytes;  // empty: no file at all
  std::string reason;
};

// GoogleTest finds this overload by argument lookup and shows the case's name in a failure instead
// of its raw bytes.
void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.name; }

class SaveDumpRefuses : public ::testing::TestWithParam<Unreadable> {};

TEST_P(SaveDumpRefuses, WithExitOneAndTheReason) {
  ScratchDir scratch;
  const std::string path = scratch.file("gamesave.save");
  if (!GetParam().bytes.empty()) writeText(path, GetParam().bytes);
  const ProgramRun r = runRenovo({"save", "dump", path}, scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_EQ(r.err, "renovo: cannot read the save file " + path + ": " + GetParam().reason + "\n");
}

std::vector<Unreadable> unreadableCases() {
  const std::string good = writeNrbf(saveGraph(4, 2));
  // Half of a well-formed stream. Its expected reason comes from readNrbf itself, so the case
  // checks that the command passes the reader's message on, not how it is worded.
  const std::string torn = good.substr(0, good.size() / 2);
  GraphObject other{"Settings", "", {}};
  other.add("volume", 0.5f);
  // The name holds a line break and a terminal control sequence; the expected reason spells both
  // out as visible escapes, which keeps the message on one line.
  GraphObject forged{"Settings\nGame Loaded\x1b[2J", "", {}};
  forged.add("volume", 0.5f);
  GraphObject wrongType = saveGraph(1, 1);
  // Index 2 is itemStatus, the third member saveGraph adds; the name stays right while its
  // booleans become integers.
  wrongType.members[2].value = std::vector<std::int32_t>{1};
  return {
      {"Missing", "", "there is no such file"},
      {"Torn", torn, readNrbf(torn).error},
      {"Text", "{\"itemPositions\": []}\n", readNrbf("{\"itemPositions\": []}\n").error},
      {"AnotherRecord", writeNrbf(other), "its root object (Settings) has no member itemPositions"},
      {"ForgedNames", writeNrbf(forged),
       "its root object (Settings\\nGame Loaded\\x1b[2J) has no member itemPositions"},
      {"MemberOfTheWrongType", writeNrbf(wrongType), "the member itemStatus is not a list of booleans"},
  };
}

INSTANTIATE_TEST_SUITE_P(Files, SaveDumpRefuses, ::testing::ValuesIn(unreadableCases()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace renovo::test
