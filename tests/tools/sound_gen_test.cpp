// The sound generator as the build runs it: a loop meets its own start without a jump,
// the high pass takes away what lies under it, and a bad recipe fails with its reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

// Each test gets an empty folder, where generate() writes the recipe and runs the tool on it, and
// samples() reads the sound back. out.wav stays between runs of one test, so a run's status must
// be checked before samples() is called, or an earlier run's sound could be measured.
class SoundGen : public ::testing::Test {
 public:
  void SetUp() override {
    // The test's name and the process id keep tests that run side by side out of each other's
    // folder.
    dir = fs::temp_directory_path() /
          ("renovo-soundgen-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  struct Run {
    int status;
    std::string output;  // what it said on either stream
  };
  Run generate(const std::string& recipe) {
    std::ofstream(dir / "recipe.json") << recipe;
    const std::string command = std::string(RENOVO_SOUNDGEN) + " '" + (dir / "recipe.json").string() + "' '" +
                                (dir / "out.wav").string() + "' 2>&1";
    Run run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    // The output is read to its end first, so the tool cannot block on a full pipe. This is a wait
    // status and not the bare exit code, so it is compared with 0 and not with a particular code.
    run.status = pclose(pipe);
    return run;
  }
  // The samples of the 16-bit mono file it writes, -1 to 1.
  std::vector<double> samples() const {
    std::ifstream in(dir / "out.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> out;
    // Samples start after a 44-byte header, low byte first. They pass through unsigned bytes
    // because a negative char would fill the high bits when widened. FF 7F gives 32767, which is
    // 1.0; 00 80 gives -32768, a hair below -1.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
      const auto lo = static_cast<std::uint8_t>(bytes[i]);
      const auto hi = static_cast<std::uint8_t>(bytes[i + 1]);
      out.push_back(static_cast<std::int16_t>(lo | (hi << 8)) / 32767.0);
    }
    return out;
  }

  fs::path dir;
};

TEST_F(SoundGen, ALoopMeetsItsStartWithoutAJump) {
  // 44.75 periods of a tone in the clip: cut off at its end, it jumps by its whole height.
  struct Case {
    const char* loop;
    bool seamless;
  };
  const double frequency = 447.5, gain = 0.5, rate = 22050;
  // This comes to about 0.064, so a seamless loop may step up to 0.077 at its seam, while the tone
  // cut at three quarters of a period steps by about 0.5.
  const double usualStep = 2 * std::numbers::pi * frequency * gain / rate;  // the steepest a tone goes
  for (const Case c : {Case{"0", false}, Case{"0.02", true}}) {
    SCOPED_TRACE(c.loop);
    // The voice lasts 0.2 in a clip of 0.1, so there is tone past the clip's end for the loop to
    // use.
    const Run run = generate(std::string(R"({"length": 0.1, "loop": )") + c.loop +
                             R"(, "voices": [{"wave": "sine", "length": 0.2, "frequency": 447.5, "gain": 0.5,
                                "attack": 0, "release": 0}]})");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto s = samples();
    ASSERT_EQ(s.size(), 2205u) << "the overhang is folded in, not appended";
    const double seam = std::abs(s.front() - s.back());
    if (c.seamless) EXPECT_LE(seam, 1.2 * usualStep);
    else EXPECT_GT(seam, 0.4);
  }
}

TEST_F(SoundGen, TheHighPassTakesAwayALowTone) {
  struct Case {
    const char* highpass;
    double minRms, maxRms;
  };
  // A sine of height 0.5 has an rms of 0.5 / sqrt(2) = 0.354, so the case without a filter is the
  // control for the other.
  for (const Case c : {Case{"0", 0.3, 0.4}, Case{"3000", 0, 0.03}}) {
    SCOPED_TRACE(c.highpass);
    const Run run = generate(std::string(R"({"length": 0.5, "voices": [{"wave": "sine", "length": 0.5,
                                "frequency": 100, "gain": 0.5, "attack": 0, "release": 0, "highpass": )") +
                             c.highpass + "}]}");
    ASSERT_EQ(run.status, 0) << run.output;
    double sum = 0;
    const auto s = samples();
    // Past the filter's first settling.
    for (std::size_t i = s.size() / 2; i < s.size(); ++i) sum += s[i] * s[i];
    // With no samples at all this is 0 / 0, which is not a number, and both checks below fail.
    const double rms = std::sqrt(sum / static_cast<double>(s.size() - s.size() / 2));
    EXPECT_GE(rms, c.minRms);
    EXPECT_LE(rms, c.maxRms);
  }
}

TEST_F(SoundGen, ABadRecipeFailsWithItsReason) {
  struct Case {
    const char* recipe;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"length": 1, "loop": 0.6, "voices": []})", "\"loop\" must be between 0 and half the length"},
      {R"({"length": 1, "voices": [{"wave": "sine", "tremolo": {"rate": 3, "depth": 1.5}}]})",
       "\"tremolo\" depth must be between 0 and 1"},
      {R"({"length": 1, "voices": [{"wave": "sine", "highpass": "high"}]})", "\"highpass\" must be a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    const Run run = generate(c.recipe);
    EXPECT_NE(run.status, 0);
    // A tool that could not be started has a non-zero status too; the reason in the output shows
    // that it ran and refused the recipe.
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace renovo::test
