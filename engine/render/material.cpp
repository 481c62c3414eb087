/*
 * Defines the two built-in shaders as lists of properties with defaults, and materials that keep
 * their values in maps keyed by property name, one map each for colours, floats and textures.
 * Choosing a shader only adds the names a material lacks, so values already set outlive a change
 * of shader. The getters answer a missing name with a clear colour, zero or null, and the setters
 * take any name, declared by the shader or not.
 */
#include "platform/material.hpp"

#include "platform/log.hpp"

namespace renovo {

namespace {
std::vector<Shader::Property> standardProperties() {
  using K = Shader::PropertyKind;
  return {{"_Color", K::Color, Color::white(), 0},
          {"_MainTex", K::Texture, Color::white(), 0},
          {"_Glossiness", K::Float, Color(), 0.5f},
          {"_EmissionColor", K::Color, Color(0, 0, 0, 1), 0}};
}
std::vector<Shader::Property> unlitProperties() {
  using K = Shader::PropertyKind;
  return {{"_Color", K::Color, Color::white(), 0}, {"_MainTex", K::Texture, Color::white(), 0}};
}
}  // namespace

// Both shaders are built on the first call and shared by every caller after it. Names must match
// exactly, case included; any other name is logged and gives null.
std::shared_ptr<const Shader> Shader::find(const std::string& name) {
  static const auto standard = std::make_shared<const Shader>("Standard", true, standardProperties());
  static const auto unlit = std::make_shared<const Shader>("Unlit", false, unlitProperties());
  if (name == standard->name()) return standard;
  if (name == unlit->name()) return unlit;
  log("Shader not found: " + name);
  return nullptr;
}

Shader::Shader(std::string name, bool lit, std::vector<Property> properties)
    : name_(std::move(name)), lit_(lit), properties_(std::move(properties)) {}

const Shader::Property* Shader::property(const std::string& n) const {
  for (const auto& p : properties_)
    if (p.name == n) return &p;
  return nullptr;
}

// The fallback has to be picked here, because setShader ignores null and would leave the material
// with no shader.
Material::Material(std::shared_ptr<const Shader> shader) {
  setShader(shader ? std::move(shader) : Shader::find("Standard"));
}

Material::Material(const Material& other)
    : Resource(other),
      shader_(other.shader_),
      colors_(other.colors_),
      floats_(other.floats_),
      textures_(other.textures_),
      textureScale_(other.textureScale_) {}

void Material::setShader(std::shared_ptr<const Shader> shader) {
  if (!shader) return;
  shader_ = std::move(shader);
  // try_emplace leaves present entries alone: a red _Color set under Unlit stays red under
  // Standard, while _Glossiness arrives as 0.5.
  for (const auto& p : shader_->properties()) {
    switch (p.kind) {
      case Shader::PropertyKind::Color: colors_.try_emplace(p.name, p.color); break;
      case Shader::PropertyKind::Float: floats_.try_emplace(p.name, p.number); break;
      case Shader::PropertyKind::Texture: textures_.try_emplace(p.name, nullptr); break;
    }
  }
}

// A merge: names only this material has keep their values, and the shader stays as it was.
void Material::copyPropertiesFrom(const Material& other) {
  if (&other == this) return;
  for (const auto& [n, c] : other.colors_) colors_[n] = c;
  for (const auto& [n, f] : other.floats_) floats_[n] = f;
  for (const auto& [n, t] : other.textures_) textures_[n] = t;
  textureScale_ = other.textureScale_;
}

// Asks the stored values, not the shader, so a texture entry holding null counts too.
bool Material::hasProperty(const std::string& n) const {
  return colors_.count(n) || floats_.count(n) || textures_.count(n);
}

Color Material::getColor(const std::string& n) const {
  auto it = colors_.find(n);
  return it == colors_.end() ? Color::clear() : it->second;
}
void Material::setColor(const std::string& n, const Color& c) { colors_[n] = c; }

float Material::getFloat(const std::string& n) const {
  auto it = floats_.find(n);
  return it == floats_.end() ? 0.0f : it->second;
}
void Material::setFloat(const std::string& n, float v) { floats_[n] = v; }

std::shared_ptr<Sprite> Material::getTexture(const std::string& n) const {
  auto it = textures_.find(n);
  return it == textures_.end() ? nullptr : it->second;
}
void Material::setTexture(const std::string& n, std::shared_ptr<Sprite> picture) { textures_[n] = std::move(picture); }

}  // namespace renovo
