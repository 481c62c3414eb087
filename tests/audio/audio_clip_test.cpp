/*
 * Checks that sounds load by name, from wave files in a given folder or from the game's own
 * generated set. The helpers at the top build wave files byte by byte, so that a single header
 * field can be made wrong at a time. The SoundFolder fixture points the audio system at a
 * temporary folder before a test creates its world, and Resources::load then looks the clip up by
 * its file name without the extension. Bad files must give no clip and one log line with the
 * reason. The last test runs without the fixture and measures the generated sounds themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/audio/audio_system.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

// Lowest byte first, as RIFF wants it whatever the machine's own order: 8000 is 0x1F40 and becomes
// 40 1F 00 00.
std::string le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
// The low half comes first in le32, so its first two bytes are the 16-bit form.
std::string le16(std::uint16_t v) { return le32(v).substr(0, 2); }

// Builds a 44-byte header followed by the data. Format 1 is PCM and 3 is floating point. The byte
// rate and frame size are derived from the other fields: one channel of 16 bits at 8000 Hz gives
// 16000 bytes a second and 2 bytes a frame. The RIFF size leaves out its own first 8 bytes, so it
// is 36 plus the data.
std::string wav(int format, int channels, int rate, int bits, const std::string& data) {
  std::string fmt = le16(static_cast<std::uint16_t>(format)) + le16(static_cast<std::uint16_t>(channels)) +
                    le32(static_cast<std::uint32_t>(rate)) + le32(static_cast<std::uint32_t>(rate * channels * bits / 8)) +
                    le16(static_cast<std::uint16_t>(channels * bits / 8)) + le16(static_cast<std::uint16_t>(bits));
  std::string body = "WAVEfmt " + le32(16) + fmt + "data" + le32(static_cast<std::uint32_t>(data.size())) + data;
  return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

void write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete before a test
  // loads it.
  std::ofstream(p, std::ios::binary) << bytes;
}

class SoundFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: CTest runs these side by side.
    dir = fs::path(testing::TempDir()) /
          ("renovo_sounds_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    // The folder is a static setting shared by the whole process, which is why TearDown has to put
    // it back for later tests.
    engine::AudioSystem::setSoundFolder(dir.string());
    Log::clearCapture();
  }
  void TearDown() override {
    engine::AudioSystem::setSoundFolder("");
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(SoundFolder, ReadsPcmWavesOfEightAndSixteenBits) {
  // 16000 bytes are 8000 samples of 2 bytes, which is 1 s at 8000 Hz. The stereo file has 11000
  // bytes in frames of 2, so 5500 frames at 11000 Hz last 0.5 s.
  write(dir / "mono16.wav", wav(1, 1, 8000, 16, std::string(16000, '\0')));
  write(dir / "stereo8.wav", wav(1, 2, 11000, 8, std::string(11000, '\x80')));
  engine::World world(RENOVO_SOURCE_DIR "/content");
  auto mono = Resources::load<AudioClip>("mono16");
  auto stereo = Resources::load<AudioClip>("stereo8");
  ASSERT_TRUE(mono && stereo);
  EXPECT_FLOAT_EQ(mono->length(), 1);
  EXPECT_EQ(mono->channels(), 1);
  EXPECT_EQ(stereo->channels(), 2);
  EXPECT_FLOAT_EQ(stereo->length(), 0.5f);
  EXPECT_EQ(stereo->samples()[0], 0);  // 8-bit silence is 128
}

TEST_F(SoundFolder, BrokenFilesAreOneLogLineEach) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // The first four fail on what the header says. The last has a good header, but of its 144 bytes
  // 60 are kept, which leaves 16 of the 100 data bytes it promises.
  const std::vector<Case> cases = {
      {"text", "hello there, not a sound", "is not a RIFF WAVE file"},
      {"float", wav(3, 1, 8000, 32, std::string(8, '\0')), "is not PCM (format 3)"},
      {"six", wav(1, 6, 8000, 16, std::string(24, '\0')), "has 6 channels"},
      {"bits", wav(1, 1, 8000, 24, std::string(6, '\0')), "has 24-bit samples"},
      {"short", wav(1, 1, 8000, 16, std::string(100, '\0')).substr(0, 60), "is cut short"},
  };
  for (const auto& c : cases) write(dir / (std::string(c.name) + ".wav"), c.bytes);
  engine::World world(RENOVO_SOURCE_DIR "/content");
  for (const auto& c : cases) {
    // Cleared for each file, so that the count of one below belongs to this load alone.
    Log::clearCapture();
    EXPECT_FALSE(Resources::load<AudioClip>(c.name));
    ASSERT_EQ(Log::captured().size(), 1u) << c.name;
    EXPECT_NE(Log::captured()[0].find(c.reason), std::string::npos) << Log::captured()[0];
  }
}

TEST_F(SoundFolder, TheGivenFolderComesBeforeTheGeneratedSounds) {
  // 4000 bytes are 2000 samples, or 2 s at 1000 Hz. The generated click lasts at most 0.2 s, so
  // the length shows which of the two was loaded.
  write(dir / "click.wav", wav(1, 1, 1000, 16, std::string(4000, '\0')));
  engine::World world(RENOVO_SOURCE_DIR "/content");
  auto click = Resources::load<AudioClip>("click");
  ASSERT_TRUE(click);
  EXPECT_FLOAT_EQ(click->length(), 2);
}

TEST(GeneratedSounds, TheGamesSoundsAreBuiltAndLoadByName) {
  engine::World world(RENOVO_SOURCE_DIR "/content");
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
  };
  for (const Case& c : {Case{"click", 0.02f, 0.2f}, Case{"pickup", 0.1f, 0.5f}, Case{"door", 0.4f, 2},
                        Case{"typing", 0.2f, 1}, Case{"music_loop", 4, 30}}) {
    auto clip = Resources::load<AudioClip>(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_GE(clip->length(), c.minSeconds) << c.name;
    EXPECT_LE(clip->length(), c.maxSeconds) << c.name;
    int peak = 0;
    // The sample is widened to int before abs, so -32768 becomes 32768 and is caught by the
    // clipping check too.
    for (auto s : clip->samples()) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 3000) << c.name << " is nearly silent";
    EXPECT_LT(peak, 32767) << c.name << " clips";
  }
}

}  // namespace
}  // namespace renovo::test
