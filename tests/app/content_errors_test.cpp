/*
 * Runs the executable on a content folder whose build list is cut off, once for each way of
 * playing, and expects exit status 1 with a single line on standard error that names the broken
 * file.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/binary_support.hpp"

namespace renovo::test {
namespace {

// Each way of playing opens the content first; a broken build list ends it there.
class BrokenContent : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BrokenContent, ExitsOneWithOneLineNamingTheBuildList) {
  ScratchDir scratch;
  std::filesystem::create_directories(scratch.file("content"));
  writeText(scratch.file("content/build.json"), "{ \"scenes\": [\"scenes/a.json\",\n");
  // A sound script, so that the script mode can fail only because of the content.
  writeText(scratch.file("case.play"), "frames 1\n");
  std::vector<std::string> args{"--headless", "--content", scratch.file("content"), "--data-dir",
                                scratch.file("data")};
  // SCRIPT stands for the script path, which is not known when the parameters are listed because
  // each test makes its own scratch directory.
  for (const std::string& a : GetParam()) args.push_back(a == "SCRIPT" ? scratch.file("case.play") : a);
  const ProgramRun r = runRenovo(args, scratch);
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string prefix = "renovo: no usable content: " + scratch.file("content/build.json") + ": ";
  EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
  // One newline in all, and that one at the very end, means exactly one line.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Modes, BrokenContent,
                         ::testing::Values(std::vector<std::string>{"--frames", "1"},
                                           std::vector<std::string>{"--script", "SCRIPT"}),
                         [](const auto& c) { return c.param.size() == 2 && c.param[0] == "--frames" ? "Frames" : "Script"; });

}  // namespace
}  // namespace renovo::test
