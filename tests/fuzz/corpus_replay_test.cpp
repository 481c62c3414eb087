// Replays the fuzz seed corpus through the feeders the fuzz targets use, so every build of
// the tests (the sanitizer one too) runs each seed once. A seed whose file name starts with
// "bad-" must be refused; every other one must be accepted, or it no longer leads the
// fuzzer into the reader's deeper paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "fuzz/nrbf_feeder.hpp"
#include "fuzz/scene_text_feeder.hpp"
#include "fuzz/script_feeder.hpp"

namespace renovo::fuzz {
void PrintTo(Verdict v, std::ostream* os) { *os << (v == Verdict::Accepted ? "accepted" : "refused"); }
}  // namespace renovo::fuzz

namespace renovo::test {
namespace {

namespace fs = std::filesystem;
using fuzz::Verdict;

std::vector<fs::path> seedsOf(const std::string& target) {
  std::vector<fs::path> out;
  const fs::path folder = fs::path(RENOVO_SOURCE_DIR) / "fuzz" / "corpus" / target;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file()) out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Verdict expectedFor(const fs::path& file) {
  return file.filename().string().rfind("bad-", 0) == 0 ? Verdict::Refused : Verdict::Accepted;
}

std::string testNameOf(const ::testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class SceneFileCorpus : public ::testing::TestWithParam<fs::path> {};

TEST_P(SceneFileCorpus, SeedGetsItsVerdict) {
  const std::string text = contentOf(GetParam());
  ASSERT_FALSE(text.empty()) << GetParam();
  engine::World world(RENOVO_SOURCE_DIR "/content");
  fuzz::SceneTextFeeder feeder(world);
  const Verdict verdict = feeder.feed(text);
  EXPECT_EQ(verdict, expectedFor(GetParam())) << GetParam() << ": " << feeder.lastError();
  if (verdict == Verdict::Refused) {
    EXPECT_EQ(feeder.lastError().rfind("fuzz.json: ", 0), 0u) << "not the reader's own message: " << feeder.lastError();
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SceneFileCorpus, ::testing::ValuesIn(seedsOf("scene_file")), testNameOf);

class ScriptParserCorpus : public ::testing::TestWithParam<fs::path> {};

TEST_P(ScriptParserCorpus, SeedGetsItsVerdict) {
  const std::string text = contentOf(GetParam());
  ASSERT_FALSE(text.empty()) << GetParam();
  EXPECT_EQ(fuzz::feedScript(text), expectedFor(GetParam())) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScriptParserCorpus, ::testing::ValuesIn(seedsOf("script_parser")), testNameOf);

// MS-NRBF seeds are hexadecimal text; the name drops its ".hex" for the verdict.
class NrbfCorpus : public ::testing::TestWithParam<fs::path> {};

TEST_P(NrbfCorpus, SeedGetsItsVerdict) {
  ASSERT_EQ(GetParam().extension(), ".hex") << GetParam();
  const std::string bytes = fuzz::decodeHexSeed(contentOf(GetParam()));
  ASSERT_FALSE(bytes.empty()) << GetParam();
  std::string error;
  EXPECT_EQ(fuzz::feedNrbf(bytes, &error), expectedFor(GetParam())) << GetParam() << ": " << error;
}

INSTANTIATE_TEST_SUITE_P(Seeds, NrbfCorpus, ::testing::ValuesIn(seedsOf("nrbf")), testNameOf);

}  // namespace
}  // namespace renovo::test
