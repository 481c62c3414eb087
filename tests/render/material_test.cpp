/*
 * Checks materials made in code, loaded by name, and parsed from JSON. A material pairs a shader
 * with properties looked up by name, and loading by name hands out one shared object. Errors show
 * in two ways: materialFromJson throws with the reason, while Resources::load logs it and returns
 * null.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/content_loaders.hpp"
#include "platform/material.hpp"
#include "platform/resources.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

class Materials : public ContentWorldTest {};

TEST_F(Materials, StandardStartsWhiteAndAnUnknownShaderIsRefusedWithALogLine) {
  Material m(Shader::find("Standard"));
  EXPECT_EQ(m.shader().name(), "Standard");
  EXPECT_EQ(m.getColor("_Color"), Color::white());
  EXPECT_TRUE(m.hasProperty("_MainTex"));
  // A colour that was never set and that the shader does not give reads as clear; asking for it is
  // not an error.
  EXPECT_EQ(m.getColor("_Nothing"), Color::clear());
  EXPECT_EQ(Shader::find("Fancy"), nullptr);
  EXPECT_TRUE(logged("Shader not found: Fancy"));
}

TEST_F(Materials, CopyingPropertiesTakesEveryKindAndKeepsTheShader) {
  Material from(Shader::find("Standard"));
  from.setColor("_Color", Color(0.1f, 0.2f, 0.3f, 0.4f));
  // A property set by a name of the test's own must be copied too, so copying cannot be limited to
  // a fixed list of names.
  from.setColor("_Stripe", Color(1, 0, 1, 1));
  from.setFloat("_Glossiness", 0.9f);
  from.setMainTexture(Sprite::solid(2, 2, Color::red(), "red"));
  from.setMainTextureScale({4, 2});
  // The target has a different shader from the source, so the check below can tell whether copying
  // replaced it.
  Material to(Shader::find("Unlit"));
  to.copyPropertiesFrom(from);
  EXPECT_EQ(to.shader().name(), "Unlit");
  EXPECT_EQ(to.color(), Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(to.getColor("_Stripe"), Color(1, 0, 1, 1));
  EXPECT_FLOAT_EQ(to.getFloat("_Glossiness"), 0.9f);
  // This compares pointers: both materials refer to the same picture, and its pixels are not
  // duplicated.
  EXPECT_EQ(to.mainTexture(), from.mainTexture());
  EXPECT_EQ(to.mainTextureScale(), Vec2(4, 2));
  // A copy is independent afterwards.
  from.setColor("_Color", Color::black());
  EXPECT_EQ(to.color(), Color(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST_F(Materials, FilesGiveColoursNumbersPicturesAndTiling) {
  auto red = Resources::load<Material>("red");
  ASSERT_TRUE(red);
  EXPECT_EQ(red->name(), "red");
  EXPECT_EQ(red->color(), Color(0.8f, 0.1f, 0.1f, 1));
  EXPECT_FLOAT_EQ(red->getFloat("_Glossiness"), 0.2f);
  auto glass = Resources::load<Material>("glass");
  // The texture is looked at only once the material is known to exist, and a failure ends the test
  // before the lines below dereference either.
  ASSERT_TRUE(glass && glass->mainTexture());
  EXPECT_EQ(glass->mainTexture()->width(), 8);
  EXPECT_EQ(glass->mainTexture()->pixel(4, 4), Color::black());
  EXPECT_EQ(glass->mainTexture()->pixel(0, 0), Color::white());
  EXPECT_EQ(glass->mainTextureScale(), Vec2(2, 3));
  // The same name gives the same shared material.
  EXPECT_EQ(Resources::load<Material>("red"), red);
}

TEST_F(Materials, ABrokenOrMissingFileIsOneLogLineAndNoMaterial) {
  EXPECT_EQ(Resources::load<Material>("broken"), nullptr);
  EXPECT_TRUE(logged("materials/broken could not be loaded"));
  // The reason from the parser must reach the log along with the name of the material, since the
  // caller gets nothing but null.
  EXPECT_TRUE(logged("\"_Color\" must be 3 or 4 numbers"));
  EXPECT_EQ(Resources::load<Material>("absent"), nullptr);
  EXPECT_TRUE(logged("Resource not found: materials/absent"));
}

TEST(MaterialJson, UnknownKeysAndShadersAreNamed) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"shader": "Toon"})", "no shader named \"Toon\""},
      {R"({"colour": {}})", "unknown key \"colour\""},
      {R"({"floats": {"_Glossiness": "high"}})", "\"_Glossiness\" must be a number"},
  };
  for (const auto& c : cases) {
    try {
      engine::materialFromJson(nlohmann::json::parse(c.json), "m.json");
      // Reached only when nothing was thrown, so a recipe that is wrongly accepted fails the test
      // instead of passing unnoticed.
      ADD_FAILURE() << c.json;
    } catch (const std::exception& e) {
      // Looks for the message as a part of the text, so the exception may add words around it,
      // such as the file's name. A JSON syntax error would also land here and fail for lacking the
      // message.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace renovo::test
