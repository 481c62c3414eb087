// The catalogue pictures' tool, run as the build runs it, on a content folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/binary_support.hpp"
#include "engine/render/stb.hpp"

namespace renovo::test {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

Picture readPicture(const std::string& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (!data) return p;
  p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  return p;
}

// A crate of the game's (a class this tool does not know) with a red body away from the
// origin and a lid placed from a template of its own; a catalogue entry whose template is
// missing and one whose template places itself; and a paint bucket, which shows a swatch
// instead.
class ModelPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string content = scratch.file("content");
    for (const char* dir : {"/templates", "/materials"}) std::filesystem::create_directories(content + dir);
    writeText(content + "/materials/red.json", R"({"shader": "Standard", "colors": {"_Color": [0.9, 0.1, 0.1, 1]}})");
    writeText(content + "/templates/Crate.json", R"({"object": {"name": "Crate",
      "components": [{"class": "Interactable_Item", "fields": {"price": 5}}, {"class": "BoxCollider"}],
      "children": [
        {"name": "Body", "position": [6, 0.4, -3], "scale": [1.2, 0.8, 0.8],
         "components": [{"class": "MeshRenderer", "fields": {"mesh": "box", "material": "red"}}]},
        {"template": "Lid", "position": [6, 0.82, -3]}]}})");
    writeText(content + "/templates/Lid.json", R"({"object": {"name": "Lid", "scale": [1.2, 0.04, 0.8],
      "components": [{"class": "Door_Handler"}, {"class": "MeshRenderer", "fields": {"mesh": "box", "material": "red"}}]}})");
    writeText(content + "/templates/Loop.json", R"({"object": {"name": "Loop", "children": [{"template": "Loop"}]}})");
    writeText(scratch.file("plan.json"), R"({"catalogues": [
      {"name": "Paint", "templates": "paint_prefabs", "materials": "paintMats", "entries": [{"template": "Bucket"}]},
      {"name": "Crates", "templates": "other_prefabs", "entries": [{"template": "Crate"}, {"template": "Gone"}, {"template": "Loop"}]}]})");
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" RENOVO_MODEL_PICTURES "' '" + content + "' '" +
                                scratch.file("plan.json") + "' '" + scratch.file("out") + "' >'" +
                                scratch.file("out.txt") + "' 2>'" + scratch.file("err.txt") + "'";
    status = std::system(command.c_str());
    err = slurp(scratch.file("err.txt"));
  }

  ScratchDir scratch;
  int status = -1;
  std::string err;
};

TEST_F(ModelPictures, ShowTheWholeModelCentredOnClearAndAPlaceholderWhereThereIsNone) {
  ASSERT_EQ(status, 0) << err;
  if (err.find("no off-screen GL context") != std::string::npos) GTEST_SKIP() << err;
  const Picture crate = readPicture(scratch.file("out/Crate.png"));
  ASSERT_EQ(crate.width, 96) << err;
  ASSERT_EQ(crate.height, 96);
  // Where the crate is: the opaque pixels' box. None on the edge, so nothing is cut off.
  int x0 = crate.width, y0 = crate.height, x1 = -1, y1 = -1;
  for (int y = 0; y < crate.height; ++y)
    for (int x = 0; x < crate.width; ++x)
      if (crate.at(x, y)[3] > 128)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  ASSERT_GE(x1, 0) << "the picture is empty";
  for (int i = 0; i < crate.width; ++i)
    for (const unsigned char* edge :
         {crate.at(i, 0), crate.at(i, crate.height - 1), crate.at(0, i), crate.at(crate.width - 1, i)})
      ASSERT_EQ(edge[3], 0) << "the model reaches the picture's edge";
  EXPECT_NEAR((x0 + x1) / 2.0, 47.5, 3);
  EXPECT_NEAR((y0 + y1) / 2.0, 47.5, 3);
  EXPECT_GT(std::max(x1 - x0, y1 - y0), 75) << "the crate fills little of its picture";
  // Red, lit, its lid drawn too: the top rows of the crate are red as well.
  const unsigned char* middle = crate.at((x0 + x1) / 2, (y0 + y1) / 2);
  EXPECT_GT(middle[0], middle[1] + 60);
  EXPECT_GT(middle[0], middle[2] + 60);
  // The entries without a model to draw get a picture all the same, and a line each says why.
  for (const char* name : {"Gone", "Loop"}) {
    EXPECT_EQ(readPicture(scratch.file(std::string("out/") + name + ".png")).width, 96) << name;
    EXPECT_NE(err.find(std::string(name) + ": "), std::string::npos) << err;
  }
  EXPECT_NE(err.find("template Loop places itself"), std::string::npos) << err;
  EXPECT_NE(err.find("placeholder"), std::string::npos) << err;
  // The paint bucket shows a swatch: no picture is drawn of it.
  EXPECT_FALSE(std::filesystem::exists(scratch.file("out/Bucket.png")));
  EXPECT_NE(slurp(scratch.file("out.txt")).find("1 of 3 models drawn"), std::string::npos);
}

}  // namespace
}  // namespace renovo::test
