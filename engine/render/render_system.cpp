#include "engine/render/render_system.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/gl_program.hpp"
#include "engine/render/gl/text_raster.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/stb.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/ui_system.hpp"
#include "platform/camera.hpp"
#include "platform/log.hpp"
#include "platform/rendering.hpp"
#include "platform/ui.hpp"

namespace renovo::engine {

namespace {

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  std::uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
};

struct GpuTexture {
  std::weak_ptr<Sprite> source;
  std::uint64_t version = 0;
  GLuint id = 0;
};

struct Draw {
  const MeshRenderer* renderer;
  GpuMesh* mesh;
  Mesh::SubMesh part;
  std::shared_ptr<Material> material;
  Mat4 model;
  const Highlight* highlight;
  float distance;
};

float channel(float v) { return std::clamp(v, 0.0f, 1.0f); }

Vec2 textOrigin(TextAnchor a, const Rect& r, float w, float h) {
  const int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
  const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
  const float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
  return {std::round(x), std::round(y)};
}

}  // namespace

struct RenderSystem::Impl {
  gl::Program surface, ui;
  GLuint white = 0;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint quadVao = 0, quadVbo = 0;  // a unit quad for sprites and world text
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Sprite*, GpuTexture> textures;
  gl::TextRaster text;
  int width = 1280, height = 720;
  std::int64_t frames = 0;

  // Uniform locations of the surface program.
  GLint uModel, uViewProj, uNormalMat, uTile, uColor, uLit, uLightDir, uLightColor, uAmbient, uEmission, uHighlight,
      uCameraPos, uGloss, uTex;

  Impl() {
    surface.build(gl::kSurfaceVertex, gl::kSurfaceFragment, "surface");
    ui.build(gl::kUiVertex, gl::kUiFragment, "ui");
    auto u = [&](const char* n) { return surface.uniform(n); };
    uModel = u("uModel");
    uViewProj = u("uViewProj");
    uNormalMat = u("uNormalMat");
    uTile = u("uTile");
    uColor = u("uColor");
    uLit = u("uLit");
    uLightDir = u("uLightDir");
    uLightColor = u("uLightColor");
    uAmbient = u("uAmbient");
    uEmission = u("uEmission");
    uHighlight = u("uHighlight");
    uCameraPos = u("uCameraPos");
    uGloss = u("uGloss");
    uTex = u("uTex");

    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));

    // A quad facing -z, corners at +-0.5.
    auto q = Mesh::primitive("quad");
    std::vector<MeshVertex> corners;
    for (std::uint32_t i : q->indices) corners.push_back(q->vertices[i]);
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(MeshVertex)), corners.data(),
                 GL_STATIC_DRAW);
    meshLayout();
    glBindVertexArray(0);
  }

  ~Impl() {
    for (auto& [k, m] : meshes) release(m);
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white);
    glDeleteBuffers(1, &uiVbo);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &quadVbo);
    glDeleteVertexArrays(1, &quadVao);
  }

  static void meshLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  }

  static void release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m.vao = m.vbo = m.ibo = 0;
  }

  GpuMesh* upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& g = meshes[mesh.get()];
    // A freed mesh's address may come back for a new one: the weak handle tells them apart.
    if (g.vao && g.source.lock() == mesh && g.version == mesh->version()) return &g;
    release(g);
    g.source = mesh;
    g.version = mesh->version();
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    meshLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return &g;
  }

  GLuint texture(const std::shared_ptr<Sprite>& s) {
    if (!s) return white;
    GpuTexture& t = textures[s.get()];
    if (t.id && t.source.lock() == s && t.version == s->version()) return t.id;
    if (!t.id) glGenTextures(1, &t.id);
    t.source = s;
    t.version = s->version();
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, s->width(), s->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, s->pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s->smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s->smooth ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = s->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t.id;
  }

  // Forgets uploads whose source is gone.
  void sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.source.expired()) {
        release(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.source.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  void setMaterial(const Material& m, const Highlight* h, bool outline) {
    const Color c = outline && h ? h->color : m.color();
    glUniform4f(uColor, c.r, c.g, c.b, c.a);
    glUniform1i(uLit, !outline && m.shader().lit() ? 1 : 0);
    const Color e = m.getColor("_EmissionColor");
    glUniform3f(uEmission, outline ? 0 : e.r, outline ? 0 : e.g, outline ? 0 : e.b);
    glUniform1f(uGloss, m.getFloat("_Glossiness"));
    const Vec2 tile = m.mainTextureScale();
    glUniform2f(uTile, tile.x, tile.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, outline ? white : texture(m.mainTexture()));
    if (h && !outline) glUniform4f(uHighlight, h->color.r, h->color.g, h->color.b, channel(h->tint));
    else glUniform4f(uHighlight, 0, 0, 0, 0);
  }

  void setModel(const Mat4& model) {
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(uNormalMat, 1, GL_FALSE, glm::value_ptr(normal));
  }

  void drawPart(const Draw& d) {
    glBindVertexArray(d.mesh->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.part.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(d.part.firstIndex) * sizeof(std::uint32_t)));
  }
};

RenderSystem::RenderSystem(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::attach() {
  if (attached_) return;
  attached_ = true;
  world_.addStageHook(Stage::Render, [this] { render(); });
}

void RenderSystem::setViewport(int width, int height) {
  impl_->width = std::max(width, 1);
  impl_->height = std::max(height, 1);
  auto& screen = ScreenState::of(world_);
  screen.width = impl_->width;
  screen.height = impl_->height;
}

void RenderSystem::render() {
  Impl& g = *impl_;
  stats_ = {};
  glViewport(0, 0, g.width, g.height);
  Camera* cam = Camera::main();
  const Color bg = cam ? cam->backgroundColor : Color(0.08f, 0.08f, 0.1f, 1);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (cam) {
    const float aspect = static_cast<float>(g.width) / static_cast<float>(g.height);
    const Mat4 viewProj = cam->projectionMatrix(aspect) * cam->viewMatrix();
    const Vec3 eye = cam->transform().position();
    glUseProgram(g.surface.id());
    glUniformMatrix4fv(g.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(g.uTex, 0);
    glUniform3f(g.uCameraPos, eye.x, eye.y, eye.z);
    const Color ambient = RenderSettings::ambientLight();
    glUniform3f(g.uAmbient, ambient.r, ambient.g, ambient.b);
    if (Light* sun = RenderSettings::sun()) {
      const Vec3 d = glm::normalize(sun->direction());
      glUniform3f(g.uLightDir, d.x, d.y, d.z);
      glUniform3f(g.uLightColor, sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                  sun->color.b * sun->intensity);
    } else {
      glUniform3f(g.uLightDir, 0, -1, 0);
      glUniform3f(g.uLightColor, 0, 0, 0);
    }

    std::vector<Draw> opaque, blended;
    for (MeshRenderer* r : findObjectsOfType<MeshRenderer>()) {
      if (!r->enabled() || !r->mesh() || r->mesh()->indices.empty()) continue;
      ++stats_.renderers;
      const Mat4 model = r->transform().localToWorld();
      const Highlight* h = r->gameObject().getComponentInParent<Highlight>();
      if (h && !h->enabled()) h = nullptr;
      GpuMesh* gm = g.upload(r->mesh());
      const float dist = glm::length(r->bounds().center - eye);
      for (std::size_t s = 0; s < r->mesh()->subMeshes.size(); ++s) {
        auto m = r->materialForSlot(s);
        if (!m) continue;
        Draw d{r, gm, r->mesh()->subMeshes[s], m, model, h, dist};
        (m->color().a < 1 ? blended : opaque).push_back(std::move(d));
      }
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // the engine is left-handed
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (const Draw& d : opaque) {
      g.setModel(d.model);
      g.setMaterial(*d.material, d.highlight, false);
      g.drawPart(d);
      ++stats_.drawCalls;
    }
    // Highlight outlines: the back of a slightly larger shell shows around the object.
    glCullFace(GL_FRONT);
    for (const auto* list : {&opaque, &blended})
      for (const Draw& d : *list) {
        if (!d.highlight) continue;
        const Bounds lb = d.renderer->mesh()->bounds();
        const float k = 1 + std::max(0.0f, d.highlight->outline) * 2;
        const Mat4 shell = d.model * glm::translate(Mat4(1), lb.center) * glm::scale(Mat4(1), Vec3(k)) *
                           glm::translate(Mat4(1), -lb.center);
        g.setModel(shell);
        g.setMaterial(*d.material, d.highlight, true);
        g.drawPart(d);
        ++stats_.drawCalls;
      }
    glCullFace(GL_BACK);

    std::stable_sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Draw& d : blended) {
      g.setModel(d.model);
      g.setMaterial(*d.material, d.highlight, false);
      g.drawPart(d);
      ++stats_.drawCalls;
    }

    // Sprites and world texts: flat, unlit, both sides.
    glDisable(GL_CULL_FACE);
    glUniform1i(g.uLit, 0);
    glUniform3f(g.uEmission, 0, 0, 0);
    glUniform4f(g.uHighlight, 0, 0, 0, 0);
    glUniform2f(g.uTile, 1, 1);
    glBindVertexArray(g.quadVao);
    for (SpriteRenderer* s : findObjectsOfType<SpriteRenderer>()) {
      if (!s->enabled() || !s->sprite) continue;
      const Vec2 size = s->size();
      g.setModel(s->transform().localToWorld() * glm::scale(Mat4(1), Vec3(size.x, size.y, 1)));
      glUniform4f(g.uColor, s->color.r, s->color.g, s->color.b, s->color.a);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, g.texture(s->sprite));
      glDrawArrays(GL_TRIANGLES, 0, 6);
      ++stats_.drawCalls;
    }
    for (Text3D* t : findObjectsOfType<Text3D>()) {
      if (!t->enabled() || t->text.empty() || t->fontSize <= 0) continue;
      // Drawn at a fixed pixel size and scaled, so far texts need no new textures.
      const int px = 64;
      const int col = static_cast<int>(t->alignment) % 3;
      const gl::TextTexture& tex = g.text.get(t->text, px, false, 0, col);
      if (!tex.texture) continue;
      const float metresPerPixel = t->fontSize * t->characterSize / static_cast<float>(px);
      const float w = tex.width * metresPerPixel, h = tex.height * metresPerPixel;
      const Vec2 o = textOrigin(t->alignment, Rect{0, 0, 0, 0}, w, h);
      const Mat4 m = t->transform().localToWorld() * glm::translate(Mat4(1), Vec3(o.x + w * 0.5f, o.y + h * 0.5f, 0)) *
                     glm::scale(Mat4(1), Vec3(w, h, 1));
      g.setModel(m);
      glUniform4f(g.uColor, t->color.r, t->color.g, t->color.b, t->color.a);
      glBindTexture(GL_TEXTURE_2D, tex.texture);
      glDrawArrays(GL_TRIANGLES, 0, 6);
      ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
  }

  // ---- UI ----
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g.ui.id());
  glUniform2f(g.ui.uniform("uScreen"), static_cast<float>(g.width), static_cast<float>(g.height));
  glUniform1i(g.ui.uniform("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
  auto drawTriangles = [&](const std::vector<UiVertex>& v, GLuint tex) {
    if (v.empty()) return;
    glBindTexture(GL_TEXTURE_2D, tex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    ++stats_.drawCalls;
  };
  auto items = buildUiDrawList();
  stats_.uiItems = static_cast<int>(items.size());
  for (const auto& item : items) {
    if (item.kind == UiDrawItem::Kind::Triangles) {
      drawTriangles(item.vertices, g.texture(item.sprite));
      continue;
    }
    const int col = static_cast<int>(item.alignment) % 3;
    const int px = static_cast<int>(std::lround(item.pixelSize));
    const gl::TextTexture& tex = g.text.get(item.text, px, item.bold, static_cast<int>(std::ceil(item.rect.width)), col);
    if (!tex.texture) continue;
    const Vec2 o = textOrigin(item.alignment, item.rect, static_cast<float>(tex.width), static_cast<float>(tex.height));
    const Rect r{o.x, o.y, static_cast<float>(tex.width), static_cast<float>(tex.height)};
    const Color c = item.color;
    std::vector<UiVertex> v{{{r.x, r.y}, {0, 0}, c},
                            {{r.x + r.width, r.y}, {1, 0}, c},
                            {{r.x + r.width, r.y + r.height}, {1, 1}, c},
                            {{r.x, r.y}, {0, 0}, c},
                            {{r.x + r.width, r.y + r.height}, {1, 1}, c},
                            {{r.x, r.y + r.height}, {0, 1}, c}};
    drawTriangles(v, tex.texture);
  }

  // The on-screen controls, once a finger has been seen.
  if (auto* ui = UiSystem::find(&world_); ui && ui->touchControls().visible()) {
    const auto l = TouchControls::layoutFor({static_cast<float>(g.width), static_cast<float>(g.height)});
    auto disc = [&](Vec2 c, float r, Color col) {
      std::vector<UiVertex> v;
      const int n = 40;
      for (int i = 0; i < n; ++i) {
        const float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
        v.push_back({c, {0, 0}, col});
        v.push_back({c + Vec2(std::sin(a0), std::cos(a0)) * r, {0, 0}, col});
        v.push_back({c + Vec2(std::sin(a1), std::cos(a1)) * r, {0, 0}, col});
      }
      drawTriangles(v, g.white);
    };
    auto& touch = ui->touchControls();
    disc(l.joystickCentre, l.joystickRadius, Color(1, 1, 1, 0.18f));
    disc(l.joystickCentre + touch.knob() * l.joystickRadius, l.joystickRadius * 0.45f, Color(1, 1, 1, 0.5f));
    disc(l.jumpCentre, l.jumpRadius, Color(1, 1, 1, touch.jumpHeld() ? 0.55f : 0.3f));
    disc(l.runCentre, l.runRadius, Color(1, 1, 1, touch.runHeld() ? 0.55f : 0.3f));
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);

  g.text.endFrame();
  if (++g.frames % 300 == 0) g.sweep();
}

std::vector<std::uint8_t> RenderSystem::readPixels(int& width, int& height) const {
  width = impl_->width;
  height = impl_->height;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL reads bottom row first.
  std::vector<std::uint8_t> out(raw.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row, out.data() + static_cast<std::size_t>(y) * row);
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

bool RenderSystem::capture(const std::string& path) {
  render();
  int w = 0, h = 0;
  const auto pixels = readPixels(w, h);
  if (!writePng(path, w, h, pixels)) {
    log("Screenshot cannot be written to " + path);
    return false;
  }
  return true;
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace renovo::engine
