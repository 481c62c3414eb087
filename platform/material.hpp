#pragma once
// Shaders by name and the materials made from them. A material holds named colours,
// numbers and pictures; "Standard" is the lit shader, with "_Color" (its alpha below 1
// blends the surface with what is behind it) and the main picture "_MainTex".
//
//   auto mat = std::make_shared<Material>(Shader::find("Standard"));
//   mat->copyPropertiesFrom(*other);
//   mat->setColor("_Color", Color(1, 0, 0, 0.5f));
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.hpp"
#include "platform/resource.hpp"
#include "platform/sprite.hpp"

namespace renovo {

class Shader {
 public:
  enum class PropertyKind { Color, Float, Texture };
  struct Property {
    std::string name;
    PropertyKind kind = PropertyKind::Color;
    Color color;     // a colour's default
    float number = 0;  // a number's default
  };

  // "Standard" (lit), "Unlit" (colour times picture, no light); null and one log line
  // for any other name.
  static std::shared_ptr<const Shader> find(const std::string& name);

  Shader(std::string name, bool lit, std::vector<Property> properties);
  const std::string& name() const { return name_; }
  bool lit() const { return lit_; }
  const std::vector<Property>& properties() const { return properties_; }
  const Property* property(const std::string& name) const;

 private:
  std::string name_;
  bool lit_;
  std::vector<Property> properties_;
};

class Material : public Resource {
 public:
  static constexpr const char* Kind = "materials";
  const char* kind() const override { return Kind; }

  // A null shader means "Standard". Properties start at the shader's defaults.
  explicit Material(std::shared_ptr<const Shader> shader);
  // A copy: shader, every property, and the name.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  const Shader& shader() const { return *shader_; }
  std::shared_ptr<const Shader> shaderPtr() const { return shader_; }
  // Keeps the properties both shaders have; the rest take the new shader's defaults.
  void setShader(std::shared_ptr<const Shader> shader);

  // Every property of `other` (colours, numbers, pictures, tiling), whatever its shader
  // names; this material's shader stays.
  void copyPropertiesFrom(const Material& other);

  bool hasProperty(const std::string& name) const;
  // An unknown colour reads as clear (0, 0, 0, 0); setting one adds it.
  Color getColor(const std::string& name) const;
  void setColor(const std::string& name, const Color& c);
  float getFloat(const std::string& name) const;
  void setFloat(const std::string& name, float v);
  std::shared_ptr<Sprite> getTexture(const std::string& name) const;
  void setTexture(const std::string& name, std::shared_ptr<Sprite> picture);

  // "_Color" and "_MainTex".
  Color color() const { return getColor("_Color"); }
  void setColor(const Color& c) { setColor("_Color", c); }
  std::shared_ptr<Sprite> mainTexture() const { return getTexture("_MainTex"); }
  void setMainTexture(std::shared_ptr<Sprite> picture) { setTexture("_MainTex", std::move(picture)); }
  // How many times the main picture repeats across a surface's 0..1 range.
  Vec2 mainTextureScale() const { return textureScale_; }
  void setMainTextureScale(Vec2 s) { textureScale_ = s; }

  const std::map<std::string, Color>& colors() const { return colors_; }
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, std::shared_ptr<Sprite>>& textures() const { return textures_; }

 private:
  std::shared_ptr<const Shader> shader_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, std::shared_ptr<Sprite>> textures_;
  Vec2 textureScale_{1, 1};
};

}  // namespace renovo
