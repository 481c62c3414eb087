// Picture files are decoded on the engine's decode thread: the size is known at load,
// the pixels are the file's whenever they are first looked at, and a body that does not
// decode is one line and a white picture of the size the header gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "device/device_test_support.hpp"
#include "engine/render/content_loaders.hpp"
#include "engine/render/stb.hpp"
#include "platform/log.hpp"
#include "platform/sprite.hpp"

namespace renovo::test {
namespace {

// A picture whose every pixel tells where it is, so a mix-up between files or rows shows.
std::vector<std::uint8_t> pattern(int w, int h, int seed) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 7 + seed);
      p[1] = static_cast<std::uint8_t>(y * 13);
      p[2] = static_cast<std::uint8_t>(seed * 31);
      p[3] = 255;
    }
  return px;
}

std::string pngOf(int w, int h, const std::vector<std::uint8_t>& px) {
  std::string out;
  stbi_write_png_to_func([](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<char*>(data), static_cast<std::size_t>(size)); },
                         &out, w, h, 4, px.data(), w * 4);
  return out;
}

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clearCapture();
    std::filesystem::create_directories(dir.file("sprites"));
  }
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.file("sprites/" + name + ".png"), std::ios::binary) << bytes;
  }
  device::testing::TempDir dir;
};

TEST_F(PictureFiles, TheSizeIsThereAtOnceAndThePixelsAreTheFilesInWhateverOrderTheyAreRead) {
  // Several at once, read back to front, so some are taken from the queue, some waited
  // for and some long done.
  const struct {
    int w, h;
  } sizes[] = {{1280, 720}, {3, 5}, {64, 1}, {1, 64}, {200, 150}, {17, 9}};
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (int i = 0; i < 6; ++i) {
    put("p" + std::to_string(i), pngOf(sizes[i].w, sizes[i].h, pattern(sizes[i].w, sizes[i].h, i)));
    sprites.push_back(engine::loadSpriteFile(dir.path(), "p" + std::to_string(i)));
    ASSERT_TRUE(sprites.back());
    EXPECT_EQ(sprites.back()->width(), sizes[i].w);
    EXPECT_EQ(sprites.back()->height(), sizes[i].h);
  }
  for (int i = 5; i >= 0; --i) {
    SCOPED_TRACE(i);
    if (i % 2) {
      EXPECT_EQ(sprites[i]->pixels(), pattern(sizes[i].w, sizes[i].h, i));
    } else {
      const Color c = sprites[i]->pixel(sizes[i].w - 1, sizes[i].h - 1);
      EXPECT_NEAR(c.r * 255, static_cast<std::uint8_t>((sizes[i].w - 1) * 7 + i), 0.01);
      EXPECT_NEAR(c.g * 255, static_cast<std::uint8_t>((sizes[i].h - 1) * 13), 0.01);
    }
  }
  EXPECT_TRUE(Log::captured().empty());
}

TEST_F(PictureFiles, ABodyThatDoesNotDecodeIsOneLineAndAWhitePictureOfItsSize) {
  const std::string whole = pngOf(40, 30, pattern(40, 30, 1));
  put("torn", whole.substr(0, 60));  // the header, and a piece of the pixels
  auto torn = engine::loadSpriteFile(dir.path(), "torn");
  ASSERT_TRUE(torn);
  torn->setName("torn");
  EXPECT_EQ(torn->width(), 40);
  EXPECT_EQ(torn->height(), 30);
  EXPECT_EQ(torn->pixels(), std::vector<std::uint8_t>(40 * 30 * 4, 255));
  EXPECT_EQ(torn->pixel(0, 0), Color::white());
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"Picture torn cannot be decoded"});
}

TEST_F(PictureFiles, AFileThatIsNoPictureIsRefusedAtLoad) {
  put("text", "not a picture at all");
  EXPECT_THROW(engine::loadSpriteFile(dir.path(), "text"), std::runtime_error);
}

}  // namespace
}  // namespace renovo::test
