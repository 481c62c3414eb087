/*
 * Builds materials, sprites and meshes from content files. registerRenderLoaders gives the
 * resource cache one loader per kind; each looks a name up on disk and hands the parsed JSON to
 * the matching FromJson function. A file that is not there gives null, while a file with wrong
 * contents throws an error that starts with its path. Values are checked before they are used, so
 * a mistake in content is reported where it stands.
 */
#include "engine/render/content_loaders.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/content_paths.hpp"
#include "engine/core/resource_cache.hpp"
#include "engine/render/picture_shapes.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"

namespace renovo::engine {

using nlohmann::json;

namespace {

// Never returns, so code after a failed check may rely on the check, and readJson needs no return
// after its catch.
[[noreturn]] void bad(const std::string& label, const std::string& what) {
  throw std::runtime_error(label + ": " + what);
}

// Nothing is returned only when the file cannot be opened; broken JSON throws. The loaders rely on
// this to tell a missing resource from a faulty one.
std::optional<json> readJson(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return json::parse(ss.str());
  } catch (const json::parse_error& e) {
    bad(path, std::string("not valid JSON: ") + e.what());
  }
}

Color colorOf(const json& v, const std::string& label, const std::string& key) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) bad(label, "\"" + key + "\" must be 3 or 4 numbers");
  for (auto& e : v)
    if (!e.is_number()) bad(label, "\"" + key + "\" must be 3 or 4 numbers");
  // Alpha is 1 when left out: [1, 0, 0] is opaque red.
  return Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
}

Vec3 vec3Of(const json& v, const std::string& label, const std::string& key) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    bad(label, "\"" + key + "\" must be 3 numbers");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Vec2 vec2Of(const json& v, const std::string& label, const std::string& key) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    bad(label, "\"" + key + "\" must be 2 numbers");
  return {v[0].get<float>(), v[1].get<float>()};
}

// Stops on a key that is not listed, so a slip such as "color" for "colors" is reported instead of
// silently dropped. It also proves that the value is an object, which the callers need before they
// look up keys.
void onlyKeys(const json& j, std::initializer_list<const char*> keys, const std::string& label) {
  if (!j.is_object()) bad(label, "expected a JSON object");
  for (auto& [k, v] : j.items()) {
    bool ok = false;
    for (const char* known : keys) ok = ok || k == known;
    if (!ok) bad(label, "unknown key \"" + k + "\"");
  }
}

// In one read: a character at a time, a 2 MB picture took a frame's worth of time.
std::vector<std::uint8_t> readBytes(const std::string& path) {
  // Opened at its end so that tellg gives the size; the seek below goes back to the start before
  // reading.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  // Keeps only what was really read, should the read stop short of the size.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// A picture file under content/, then under the generated folder.
std::string findPicture(const std::string& baseDir, const std::string& file) {
  namespace fs = std::filesystem;
  for (const std::string& dir :
       {baseDir, generatedContentDir().empty() ? std::string() : generatedContentDir() + "/sprites"}) {
    // An unset generated folder arrives here as an empty string and is skipped.
    if (dir.empty()) continue;
    const fs::path p = fs::path(dir) / file;
    if (fs::exists(p)) return p.string();
  }
  return {};
}

}  // namespace

std::shared_ptr<Material> materialFromJson(const json& j, const std::string& label) {
  onlyKeys(j, {"shader", "colors", "floats", "mainTexture", "textureScale"}, label);
  std::string shaderName = "Standard";
  if (j.contains("shader")) {
    if (!j["shader"].is_string()) bad(label, "\"shader\" must be a shader name");
    shaderName = j["shader"].get<std::string>();
  }
  auto shader = Shader::find(shaderName);
  if (!shader) bad(label, "no shader named \"" + shaderName + "\"");
  auto m = std::make_shared<Material>(shader);
  if (j.contains("colors")) {
    if (!j["colors"].is_object()) bad(label, "\"colors\" must map property names to colours");
    for (auto& [n, v] : j["colors"].items()) m->setColor(n, colorOf(v, label, n));
  }
  if (j.contains("floats")) {
    if (!j["floats"].is_object()) bad(label, "\"floats\" must map property names to numbers");
    for (auto& [n, v] : j["floats"].items()) {
      if (!v.is_number()) bad(label, "\"" + n + "\" must be a number");
      m->setFloat(n, v.get<float>());
    }
  }
  // A null texture counts as none given.
  if (j.contains("mainTexture") && !j["mainTexture"].is_null()) {
    if (!j["mainTexture"].is_string()) bad(label, "\"mainTexture\" must be a sprite name");
    const std::string picture = j["mainTexture"].get<std::string>();
    // Loaded by resource name, not by file path, so the texture may be whatever the sprite loader
    // can find.
    auto sprite = Resources::load<Sprite>(picture);
    if (!sprite) bad(label, "sprite \"" + picture + "\" cannot be loaded");
    m->setMainTexture(sprite);
  }
  if (j.contains("textureScale")) m->setMainTextureScale(vec2Of(j["textureScale"], label, "textureScale"));
  return m;
}

// The pixels come either from a picture file or from a canvas drawn here. When "picture" is given,
// the size, fill and shapes are not read; "repeat", "smooth" and "pixelsPerUnit" apply to both
// kinds.
std::shared_ptr<Sprite> spriteFromJson(const json& j, const std::string& label, const std::string& baseDir) {
  onlyKeys(j, {"picture", "width", "height", "fill", "shapes", "repeat", "smooth", "pixelsPerUnit"}, label);
  std::shared_ptr<Sprite> s;
  if (j.contains("picture")) {
    if (!j["picture"].is_string()) bad(label, "\"picture\" must be a file name");
    const std::string file = j["picture"].get<std::string>();
    // The name is joined to a folder in findPicture. A leading slash would replace that folder
    // altogether, and ".." could climb out of it. The test is on the text, so a name like
    // "a..b.png" is refused too.
    if (file.find("..") != std::string::npos || (!file.empty() && file.front() == '/'))
      bad(label, "picture \"" + file + "\" must stay inside the content folder");
    const std::string path = findPicture(baseDir, file);
    if (path.empty()) bad(label, "picture \"" + file + "\" not found");
    s = Sprite::fromEncodedLater(readBytes(path), file);
    if (!s) bad(label, "picture \"" + file + "\" cannot be decoded");
  } else {
    // Both sides are required when there is no picture, and are checked before the canvas is made.
    auto side = [&](const char* key) {
      if (!j.contains(key) || !j[key].is_number_integer() || j[key].get<int>() < 1 || j[key].get<int>() > 4096)
        bad(label, std::string("\"") + key + "\" must be a whole number from 1 to 4096");
      return j[key].get<int>();
    };
    const int w = side("width"), h = side("height");
    // The fill is there before any shape is drawn; without one the canvas starts clear.
    PictureCanvas canvas(w, h, j.contains("fill") ? colorOf(j["fill"], label, "fill") : Color::clear());
    if (j.contains("shapes")) {
      if (!j["shapes"].is_array()) bad(label, "\"shapes\" must be an array");
      // Shapes are drawn in array order, and the index in the label tells which one an error
      // belongs to.
      for (std::size_t i = 0; i < j["shapes"].size(); ++i)
        drawShape(canvas, j["shapes"][i], label + ": shape " + std::to_string(i));
    }
    // The pixels are moved out, so the canvas must not be used after this.
    s = std::make_shared<Sprite>(w, h, std::move(canvas.pixels));
  }
  if (j.contains("repeat")) {
    if (!j["repeat"].is_boolean()) bad(label, "\"repeat\" must be true or false");
    s->repeat = j["repeat"].get<bool>();
  }
  if (j.contains("smooth")) {
    if (!j["smooth"].is_boolean()) bad(label, "\"smooth\" must be true or false");
    s->smooth = j["smooth"].get<bool>();
  }
  if (j.contains("pixelsPerUnit")) {
    if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0)
      bad(label, "\"pixelsPerUnit\" must be a positive number");
    s->pixelsPerUnit = j["pixelsPerUnit"].get<float>();
  }
  return s;
}

// A box cut into cells with light per grid point, as the house generator bakes still surfaces.
std::shared_ptr<Mesh> cellBoxFromJson(const json& j, const std::string& label) {
  onlyKeys(j, {"box", "whole", "light"}, label);
  const json& cells = j["box"];
  // Each call checks the whole array before it indexes, so the first call already catches a wrong
  // type or length.
  auto cellCount = [&](std::size_t i) {
    if (!cells.is_array() || cells.size() != 3 || !cells[i].is_number_integer() || cells[i].get<int>() < 1 ||
        cells[i].get<int>() > 256)
      bad(label, "\"box\" must be 3 whole numbers of cells from 1 to 256");
    return cells[i].get<int>();
  };
  // One flag per face in the order of cell_box.hpp: [0, 0, 0, 0, 0, 1] makes only the -y face a
  // single cell. All are off when the key is left out.
  std::array<bool, 6> whole{};
  if (j.contains("whole")) {
    const json& w = j["whole"];
    if (!w.is_array() || w.size() != 6) bad(label, "\"whole\" must be 6 numbers, 1 for a face of one cell");
    for (std::size_t f = 0; f < 6; ++f) {
      if (!w[f].is_number_integer() || (w[f].get<int>() != 0 && w[f].get<int>() != 1))
        bad(label, "\"whole\" must be 6 numbers, 1 for a face of one cell");
      whole[f] = w[f].get<int>() == 1;
    }
  }
  auto mesh = Mesh::cellBox(cellCount(0), cellCount(1), cellCount(2), whole);
  // Set before the early return, so a box without light values is marked as baked as well.
  mesh->baked = true;
  if (!j.contains("light")) return mesh;
  const json& light = j["light"];
  // The count must match exactly, since values are paired with vertices by position alone. A box
  // of [1, 1, 1] has 6 faces of 4 points, so 48 numbers; [2, 1, 1] has 32 points, so 64.
  if (!light.is_array() || light.size() != mesh->vertices.size() * 2)
    bad(label, "\"light\" must hold 2 numbers for each of the box's " + std::to_string(mesh->vertices.size()) +
                   " points");
  for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
    // The numbers alternate: ambient, then sun, for each vertex.
    const json &ambient = light[2 * i], &sun = light[2 * i + 1];
    if (!ambient.is_number() || !sun.is_number()) bad(label, "\"light\" must be numbers");
    // Ambient may be lifted by bounced light, up to twice; the sun's share is a share.
    mesh->vertices[i].light = {std::clamp(ambient.get<float>(), 0.0f, 2.0f), std::clamp(sun.get<float>(), 0.0f, 1.0f)};
  }
  // The vertices were edited in place, so the mesh is told once, after the last one.
  mesh->changed();
  return mesh;
}

std::shared_ptr<Mesh> meshFromJson(const json& j, const std::string& label) {
  // Chosen before the key check, because a cell box has its own set of keys and would fail the one
  // below.
  if (j.is_object() && j.contains("box")) return cellBoxFromJson(j, label);
  onlyKeys(j, {"parts", "fit"}, label);
  if (!j.contains("parts") || !j["parts"].is_array() || j["parts"].empty())
    bad(label, "\"parts\" must be a non-empty array");
  // "fit": the size of the object the parts were made for (metres, its floor at y = 0), or
  // "bounds" to stretch the parts' own box onto the unit box.
  Vec3 fit(0);
  const bool fitBounds = j.contains("fit") && j["fit"] == "bounds";
  if (j.contains("fit") && !fitBounds) {
    // Checked here so that a misspelt word gets the message that names both allowed forms; vec3Of
    // would only ask for 3 numbers.
    if (!j["fit"].is_array()) bad(label, "\"fit\" must be three positive numbers or \"bounds\"");
    fit = vec3Of(j["fit"], label, "fit");
    if (!(fit.x > 0 && fit.y > 0 && fit.z > 0)) bad(label, "\"fit\" must be three positive numbers or \"bounds\"");
  }
  auto mesh = std::make_shared<Mesh>();
  // Each part starts from a primitive, is reshaped if asked, then is placed and added to the one
  // mesh.
  for (std::size_t i = 0; i < j["parts"].size(); ++i) {
    const json& p = j["parts"][i];
    const std::string where = label + ": part " + std::to_string(i);
    onlyKeys(p, {"primitive", "offset", "size", "euler", "slot", "taper", "sides"}, where);
    if (!p.contains("primitive") || !p["primitive"].is_string()) bad(where, "needs a \"primitive\" name");
    auto prim = Mesh::primitive(p["primitive"].get<std::string>());
    if (!prim)
      bad(where, "no primitive \"" + p["primitive"].get<std::string>() + "\" (box, plane, quad, cylinder, sphere)");
    if (p.contains("sides")) {
      if (p["primitive"] != "cylinder" || !p["sides"].is_number_integer() || p["sides"].get<int>() < 4 ||
          p["sides"].get<int>() > 48 || p["sides"].get<int>() % 4 != 0)
        bad(where, "\"sides\" is for a cylinder: a multiple of 4 from 4 to 48");
      // Replaces the stock cylinder, so it has to come before the taper, which works on the
      // current primitive. The other way round the taper would be lost.
      prim = Mesh::cylinder(p["sides"].get<int>());
    }
    if (p.contains("taper")) {
      if (!p["taper"].is_number() || p["taper"].get<float>() < 0 || p["taper"].get<float>() > 4)
        bad(where, "\"taper\" must be a number from 0 to 4");
      prim = Mesh::tapered(*prim, p["taper"].get<float>());
    }
    const Vec3 offset = p.contains("offset") ? vec3Of(p["offset"], where, "offset") : Vec3(0);
    const Vec3 size = p.contains("size") ? vec3Of(p["size"], where, "size") : Vec3(1);
    const Vec3 euler = p.contains("euler") ? vec3Of(p["euler"], where, "euler") : Vec3(0);
    int slot = 0;
    if (p.contains("slot")) {
      if (!p["slot"].is_number_integer() || p["slot"].get<int>() < 0 || p["slot"].get<int>() > 15)
        bad(where, "\"slot\" must be a whole number from 0 to 15");
      slot = p["slot"].get<int>();
    }
    // A part with only a primitive name lands at the origin with size 1, no rotation and slot 0.
    mesh->append(*prim, offset, size, eulerToQuat(euler), static_cast<std::size_t>(slot));
  }
  if (fitBounds) {
    const Vec3 size = mesh->bounds().size();
    // A flat model, such as a single plane, has no thickness in one direction, and no factor can
    // stretch zero to one.
    if (!(size.x > 0 && size.y > 0 && size.z > 0))
      bad(label, "a model fitted to its bounds must have depth in x, y and z");
    // Copied out first, since fitTo changes the mesh these bounds come from.
    const Vec3 lo = mesh->bounds().min(), hi = mesh->bounds().max();
    mesh->fitTo(lo, hi);
  } else if (j.contains("fit")) {
    // The box is that of the whole object, centred in x and z with its floor at 0: a fit of (2, 1,
    // 4) runs from (-1, 0, -2) to (1, 1, 2). Without "fit" the parts stay as they were placed.
    mesh->fitTo(Vec3(-fit.x / 2, 0, -fit.z / 2), Vec3(fit.x / 2, fit.y, fit.z / 2));
  }
  return mesh;
}

std::shared_ptr<Material> loadMaterialFile(const std::string& dir, const std::string& name) {
  const std::string path = dir + "/materials/" + name + ".json";
  auto j = readJson(path);
  if (!j) return nullptr;
  return materialFromJson(*j, path);
}

// A JSON description wins over a bare picture of the same name. The picture is only looked for
// when no description can be opened.
std::shared_ptr<Sprite> loadSpriteFile(const std::string& dir, const std::string& name) {
  const std::string base = dir + "/sprites";
  const std::string path = base + "/" + name + ".json";
  if (auto j = readJson(path)) {
    auto slash = name.find_last_of('/');
    // Picture names are relative to the description's own folder: for the sprite "food/apple" the
    // search starts in sprites/food.
    return spriteFromJson(*j, path, slash == std::string::npos ? base : base + "/" + name.substr(0, slash));
  }
  // A bare picture, in content/ or generated at build time.
  const std::string file = findPicture(base, name + ".png");
  if (file.empty()) return nullptr;
  auto s = Sprite::fromEncodedLater(readBytes(file), name);
  if (!s) bad(file, "cannot be decoded");
  return s;
}

std::shared_ptr<Mesh> loadMeshFile(const std::string& dir, const std::string& name) {
  // Primitive names come first, so a mesh file named like a primitive is never read.
  if (auto prim = Mesh::primitive(name)) return prim;
  // Content first, then the build's generated meshes (the house's baked surfaces).
  const std::string path = contentFilePath(dir, "meshes/" + name + ".json");
  auto j = readJson(path);
  if (!j) return nullptr;
  return meshFromJson(*j, path);
}

// Each loader asks the calling cache for its content folder at load time, so nothing here is tied
// to one folder. The casts give every kind the common Resource pointer, and a null result stays
// null.
void registerRenderLoaders() {
  ResourceCache::registerLoader(Material::Kind, [](ResourceCache& c, const std::string& n) {
    return std::static_pointer_cast<Resource>(loadMaterialFile(c.contentDir(), n));
  });
  ResourceCache::registerLoader(Sprite::Kind, [](ResourceCache& c, const std::string& n) {
    return std::static_pointer_cast<Resource>(loadSpriteFile(c.contentDir(), n));
  });
  ResourceCache::registerLoader(Mesh::Kind, [](ResourceCache& c, const std::string& n) {
    return std::static_pointer_cast<Resource>(loadMeshFile(c.contentDir(), n));
  });
}

}  // namespace renovo::engine
