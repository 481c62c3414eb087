#include "engine/render/render_system.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/screen.hpp"
#include "engine/render/contact_shadow.hpp"
#include "engine/render/draw_queue.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/gl/gl_program.hpp"
#include "engine/render/gl/gl_state.hpp"
#include "engine/render/gl/gpu_resources.hpp"
#include "engine/render/gl/scaled_target.hpp"
#include "engine/render/gl/sky_pass.hpp"
#include "engine/render/gl/stream_buffer.hpp"
#include "engine/render/gl/surface_programs.hpp"
#include "engine/render/gl/text_raster.hpp"
#include "engine/render/occlusion_culling.hpp"
#include "engine/render/overdraw_estimate.hpp"
#include "engine/render/render_scale.hpp"
#include "engine/render/room_portals.hpp"
#include "engine/render/sky.hpp"
#include "engine/render/stb.hpp"
#include "engine/render/still_batch.hpp"
#include "engine/render/surface_variant.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/ui_system.hpp"
#include "platform/camera.hpp"
#include "platform/log.hpp"
#include "platform/rendering.hpp"
#include "platform/ui.hpp"

namespace renovo::engine {

namespace {

// Larger runs are split; it bounds how much one call asks of a driver.
constexpr std::size_t kMaxInstances = 1024;

float channel(float v) { return std::clamp(v, 0.0f, 1.0f); }

void* byteOffset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

// A GL name as a rank key; 0 (none) stays null.
const void* asKey(GLuint name) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(name)); }

gl::InstanceData placement(const Mat4& model) {
  gl::InstanceData d{};
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
  std::copy_n(glm::value_ptr(model), 16, d.model);
  std::copy_n(glm::value_ptr(normal), 9, d.normal);
  return d;
}

// What a material sets, read once a frame however many draws use it.
struct MaterialState {
  GLuint texture = 0;
  bool textured = false;  // a picture of its own, not the white one
  Color color;
  bool lit = false;
  Color emission;
  float gloss = 0;
  Vec2 tile{1, 1};
  std::int64_t frame = -1;  // read for this frame
};

// The contact shadows' blob: black, its cover falling smoothly from the middle to the rim.
std::shared_ptr<Sprite> shadowBlob() {
  const int n = 64;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
      const float cover = (1 - r * r) * (1 - r * r);
      px[(static_cast<std::size_t>(y) * n + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(cover * 255));
    }
  auto s = Sprite::fromPixels(n, n, std::move(px), "contact shadow");
  s->smooth = true;
  return s;
}

// One sub-mesh of a renderer the camera can see.
struct SurfaceItem {
  const MeshRenderer* renderer;
  gl::GpuMesh* mesh;
  Mesh::SubMesh part;
  const Material* material;
  const MaterialState* state;
  Mat4 model;
  const Highlight* highlight;
  float distance;
};

}  // namespace

struct RenderSystem::Impl {
  gl::Program depth, ui;
  gl::SurfacePrograms surfaces;
  gl::StateCache state;
  gl::GpuResources gpu;
  gl::TextRaster text;
  gl::ScaledTarget scaled;
  gl::SkyPass sky;
  GLuint uiVao = 0;
  gl::StreamBuffer uiBuffer;
  GLuint quadVao = 0, quadVbo = 0;  // a unit quad for sprites and world text
  gl::StreamBuffer instanceBuffer;
  int width = 1280, height = 720;
  int viewWidth = 1280, viewHeight = 720;  // of the 3D view this frame
  std::int64_t frames = 0;

  // Uniform locations.
  GLint uDepthViewProj, uUiScreen, uUiTex;

  // This frame's camera and surfaces; kept between frames to reuse their memory, as are
  // the lists of what the scene holds and the touch discs' corners.
  Mat4 viewProj{1};
  Vec3 eye{0};
  std::vector<SurfaceItem> items;
  // Read again each frame, kept for as long as the batches are.
  std::unordered_map<const Material*, MaterialState> materials;
  std::vector<SurfaceDraw> opaque;
  std::vector<DrawRun> runs;
  std::vector<std::size_t> outlines, blended;  // items
  std::vector<gl::InstanceData> instances;
  std::vector<MeshRenderer*> meshRenderers;
  std::vector<ContactShadow*> contactShadows;
  std::vector<SpriteRenderer*> spriteRenderers;
  std::vector<Text3D*> texts;
  std::vector<UiVertex> uiScratch;
  std::size_t outlineBase = 0, blendedBase = 0;
  OverdrawEstimate overdraw;
  RankTable materialRanks, textureRanks, meshRanks, highlightRanks;
  UiGeometry uiGeometry;
  RoomCulling rooms;
  // This frame's renderers in view and in rooms seen, before nearer surfaces hide some.
  struct Shown {
    MeshRenderer* renderer;
    Mat4 model;
    Bounds box, seen;  // seen: with a highlight's outline
    const Highlight* highlight;
  };
  std::vector<Shown> shown;
  OcclusionCulling occlusion;
  bool occlusionCulling = true;
  std::string roomProblem;  // the last one logged
  bool skyHidden = false;  // the camera's room sees out through no opening
  std::shared_ptr<Sprite> blob = shadowBlob();
  // Baked still surfaces in view, by material in first-seen order, drawn merged.
  struct StillGroup {
    const Material* material = nullptr;
    const MaterialState* state = nullptr;
    const MeshRenderer* first = nullptr;
    std::shared_ptr<Mesh> single;
    Mat4 singleModel{1};
    float distance = 0;
    StillBatch* batch = nullptr;
  };
  std::vector<StillGroup> stills;
  // Kept per material so that a view that changes nothing reuses them; dropped a while
  // after their last use.
  struct KeptBatch {
    StillBatch batch;
    std::int64_t lastFrame = -1;
    std::size_t group = 0;  // in stills, in its last frame
  };
  std::unordered_map<const Material*, KeptBatch> batches;
  std::size_t stillCount = 0;

  Impl() {
    depth.build(gl::kDepthVertex, gl::kDepthFragment, "depth");
    ui.build(gl::kUiVertex, gl::kUiFragment, "ui");
    uDepthViewProj = depth.uniform("uViewProj");
    uUiScreen = ui.uniform("uScreen");
    uUiTex = ui.uniform("uTex");

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer.id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), byteOffset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), byteOffset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), byteOffset(offsetof(UiVertex, color)));

    // A quad facing -z, corners at +-0.5. Its placement is a constant attribute value.
    auto q = Mesh::primitive("quad");
    std::vector<MeshVertex> corners;
    for (std::uint32_t i : q->indices) corners.push_back(q->vertices[i]);
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(MeshVertex)), corners.data(),
                 GL_STATIC_DRAW);
    gl::GpuResources::meshLayout();
    glBindVertexArray(0);
  }

  ~Impl() {
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &quadVbo);
    glDeleteVertexArrays(1, &quadVao);
  }

  // ---- the 3D view ----

  // Binds the target the 3D view is drawn into and clears it; true when it is the
  // scaled one, to be stretched over the window afterwards.
  bool beginView(const Camera* cam, float scale) {
    bool small = false;
    int w = width, h = height;
    if (cam && scale < 1) {
      w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
      h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
      small = scaled.bind(w, h);
      if (!small) w = width, h = height;
    }
    glViewport(0, 0, w, h);
    viewWidth = w, viewHeight = h;
    const Color bg = cam ? cam->backgroundColor : Color(0.08f, 0.08f, 0.1f, 1);
    glClearColor(bg.r, bg.g, bg.b, 1);
    state.depthMask(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return small;
  }

  void endView(bool small) {
    if (!small) return;
    scaled.present(width, height);
    glViewport(0, 0, width, height);
  }

  void setCamera(const Camera& cam) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    viewProj = cam.projectionMatrix(aspect) * cam.viewMatrix();
    eye = cam.transform().position();
    state.useProgram(depth.id());
    glUniformMatrix4fv(uDepthViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::SurfaceCamera c;
    c.viewProj = viewProj;
    c.eye = eye;
    const Color ambient = RenderSettings::ambientLight();
    c.ambient = Vec3(ambient.r, ambient.g, ambient.b);
    if (Light* sun = RenderSettings::sun()) {
      c.lightDir = glm::normalize(sun->direction());
      c.lightColor = Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
    }
    surfaces.setCamera(c);
  }

  // Finds the rooms the camera can see into; false when the whole view is drawn (no
  // rooms, rooms switched off or unusable, or a camera outside every room).
  bool lookIntoRooms(const Camera& cam) {
    RoomPortals* portals = nullptr;
    for (RoomPortals* p : findObjectsOfType<RoomPortals>())
      if (p->enabled()) {
        portals = p;
        break;
      }
    if (!portals) return false;
    std::string problem;
    RoomLayout layout = portals->layout(problem);
    if (problem != roomProblem && !problem.empty()) log(problem + "; drawing every room");
    roomProblem = problem;
    if (!problem.empty()) return false;
    rooms.setLayout(std::move(layout));
    // The near plane's corners are this far from the eye.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float t = std::tan(glm::radians(cam.fieldOfView) / 2);
    const float reach = cam.nearClipPlane * std::sqrt(1 + t * t * (1 + aspect * aspect));
    return rooms.look(viewProj, eye, reach);
  }

  const MaterialState& materialState(const Material& m) {
    auto [it, added] = materials.try_emplace(&m);
    if (it->second.frame != frames) {
      MaterialState& s = it->second;
      s.frame = frames;
      s.texture = gpu.texture(m.mainTexture());
      s.textured = m.mainTexture() != nullptr;
      s.color = m.color();
      s.lit = m.shader().lit();
      s.emission = m.getColor("_EmissionColor");
      s.gloss = m.getFloat("_Glossiness");
      s.tile = m.mainTextureScale();
    }
    return it->second;
  }

  // Every sub-mesh the camera can see, opaque ones sorted by state and cut into runs,
  // blended ones far to near, and all their placements in one buffer.
  void collectSurfaces(const Camera& cam, Stats& stats) {
    items.clear();
    opaque.clear();
    outlines.clear();
    blended.clear();
    for (RankTable* t : {&materialRanks, &textureRanks, &meshRanks, &highlightRanks}) t->clear();
    const Frustum view = Frustum::fromViewProjection(viewProj);
    overdraw.begin(viewProj);
    const bool byRoom = lookIntoRooms(cam);
    skyHidden = byRoom && !outsideSeen();
    stillCount = 0;
    shown.clear();
    findObjectsOfType(meshRenderers);
    for (MeshRenderer* r : meshRenderers) {
      const auto& mesh = r->mesh();
      if (!r->enabled() || !mesh || mesh->indices.empty()) continue;
      const Mat4 model = r->transform().localToWorld();
      const Bounds box = worldBounds(mesh->bounds(), model);
      if (!view.intersects(box)) {
        ++stats.culled;
        continue;
      }
      const Highlight* h = r->gameObject().getComponentInParent<Highlight>();
      if (h && !h->enabled()) h = nullptr;
      // A highlight's outline reaches past the box.
      const Bounds seen = h ? Bounds{box.center, box.extents * (1 + std::max(0.0f, h->outline) * 2)} : box;
      if (byRoom && !rooms.mayShow(seen)) {
        ++stats.roomCulled;
        continue;
      }
      shown.push_back({r, model, box, seen, h});
    }
    if (occlusionCulling) drawOccluders();
    for (const Shown& v : shown) {
      if (occlusionCulling && occlusion.hidden(v.seen)) {
        ++stats.occluded;
        continue;
      }
      MeshRenderer* r = v.renderer;
      const auto& mesh = r->mesh();
      const Mat4& model = v.model;
      const Bounds& box = v.box;
      const Highlight* h = v.highlight;
      ++stats.renderers;
      overdraw.add(box);
      const float dist = glm::length(box.center - eye);
      if (mesh->baked && !h && mesh->subMeshes.size() == 1)
        if (const auto m = r->materialForSlot(0); m && materialState(*m).color.a >= 1) {
          addStill(*r, mesh, *m, model, dist);
          continue;
        }
      gl::GpuMesh* gm = gpu.mesh(mesh);
      for (std::size_t s = 0; s < mesh->subMeshes.size(); ++s) {
        const auto m = r->materialForSlot(s);
        if (!m) continue;
        const MaterialState& ms = materialState(*m);
        const std::size_t index = items.size();
        items.push_back({r, gm, mesh->subMeshes[s], m.get(), &ms, model, h, dist});
        if (ms.color.a < 1) {
          blended.push_back(index);
        } else {
          opaque.push_back({variantRank(ms, *gm), materialRanks.of(m.get()),
                            textureRanks.of(asKey(ms.texture)), meshRanks.of(gm), mesh->subMeshes[s].firstIndex,
                            highlightRanks.of(h), dist, index});
        }
      }
    }
    drawStillsMerged();
    // Uploads bound their own textures, arrays and buffers.
    state.forgetTexture();
    state.forgetVertexArray();

    sortByState(opaque);
    instanceRuns(opaque, kMaxInstances, runs);
    // Both lists hold items in the order they came, so the item breaks ties as a stable sort
    // would, without the buffer one makes on every call.
    std::sort(blended.begin(), blended.end(), [&](std::size_t a, std::size_t b) {
      return items[a].distance != items[b].distance ? items[a].distance > items[b].distance : a < b;
    });
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].highlight) outlines.push_back(i);
    // Opaque items were pushed before blended ones of the same renderer; outlines keep
    // the old order: every opaque one, then every blended one.
    std::sort(outlines.begin(), outlines.end(), [&](std::size_t a, std::size_t b) {
      const bool ao = items[a].state->color.a >= 1, bo = items[b].state->color.a >= 1;
      return ao != bo ? ao : a < b;
    });

    instances.clear();
    for (const SurfaceDraw& d : opaque) instances.push_back(placement(items[d.source].model));
    outlineBase = instances.size();
    for (std::size_t i : outlines) {
      const SurfaceItem& it = items[i];
      const Bounds lb = it.renderer->mesh()->bounds();
      const float k = 1 + std::max(0.0f, it.highlight->outline) * 2;
      instances.push_back(placement(it.model * glm::translate(Mat4(1), lb.center) * glm::scale(Mat4(1), Vec3(k)) *
                                    glm::translate(Mat4(1), -lb.center)));
    }
    blendedBase = instances.size();
    for (std::size_t i : blended) instances.push_back(placement(items[i].model));
    if (instances.empty()) return;
    instanceBuffer.upload(state, instances.data(), instances.size() * sizeof(gl::InstanceData));
  }

  // The largest opaque surfaces in view, for hiding what lies behind them.
  void drawOccluders() {
    occlusion.begin(viewProj, eye);
    for (const Shown& s : shown)
      if (occlusion.large(s.box) && drawnOpaque(*s.renderer)) occlusion.offer(s.renderer->mesh(), s.model, s.box);
    occlusion.rasterize();
  }

  // Every triangle of it, with depth: a sub-mesh without a material is not drawn at all.
  bool drawnOpaque(const MeshRenderer& r) {
    for (std::size_t s = 0; s < r.mesh()->subMeshes.size(); ++s) {
      const auto m = r.materialForSlot(s);
      if (!m || materialState(*m).color.a < 1) return false;
    }
    return true;
  }

  void addStill(const MeshRenderer& r, const std::shared_ptr<Mesh>& mesh, const Material& m, const Mat4& model,
                float dist) {
    KeptBatch& kept = batches[&m];
    if (kept.lastFrame != frames) {
      kept.lastFrame = frames;
      kept.group = stillCount;
      if (stills.size() <= stillCount) stills.emplace_back();
      StillGroup& g = stills[stillCount++];
      g.material = &m;
      g.state = &materialState(m);
      g.first = &r;
      g.single = mesh;
      g.singleModel = model;
      g.distance = dist;
      g.batch = &kept.batch;
      g.batch->begin();
    }
    StillGroup& g = stills[kept.group];
    g.batch->add(mesh, model);
    g.distance = std::min(g.distance, dist);
  }

  // Each material's baked surfaces as one draw; a lone one is drawn as it is.
  void drawStillsMerged() {
    for (std::size_t i = 0; i < stillCount; ++i) {
      StillGroup& g = stills[i];
      const bool lone = g.batch->size() == 1;
      const std::shared_ptr<Mesh>& mesh = lone ? g.single : g.batch->mesh();
      gl::GpuMesh* gm = gpu.mesh(mesh);
      const std::size_t index = items.size();
      items.push_back({g.first, gm, mesh->subMeshes[0], g.material, g.state, lone ? g.singleModel : Mat4(1), nullptr,
                       g.distance});
      opaque.push_back({variantRank(*g.state, *gm), materialRanks.of(g.material),
                        textureRanks.of(asKey(g.state->texture)), meshRanks.of(gm), mesh->subMeshes[0].firstIndex,
                        highlightRanks.of(nullptr), g.distance, index});
      g.single.reset();
    }
  }

  static SurfaceVariant variantOf(const MaterialState& m, const gl::GpuMesh& mesh) {
    return surfaceVariantFor(m.lit, m.gloss, m.textured, mesh.flat);
  }
  // Draws sort by variant first: each is a program of its own. From 1; 0 stays free for none.
  static std::uint32_t variantRank(const MaterialState& m, const gl::GpuMesh& mesh) {
    return static_cast<std::uint32_t>(variantOf(m, mesh).index() + 1);
  }

  // Makes the program the item's variant needs current and sets what its material gives it.
  void applyMaterial(const SurfaceItem& it, bool outline) {
    const MaterialState& m = *it.state;
    const Highlight* h = it.highlight;
    // An outline is its highlight's colour alone.
    const SurfaceVariant v = outline ? SurfaceVariant{} : variantOf(m, *it.mesh);
    const gl::SurfaceProgram& p = surfaces.use(state, v);
    const Color c = outline && h ? h->color : m.color;
    state.uniform(p.color, c.r, c.g, c.b, c.a);
    const Color e = outline ? Color(0, 0, 0, 0) : m.emission;
    state.uniform(p.emission, e.r, e.g, e.b);
    const Color tint = h && !outline ? Color(h->color.r, h->color.g, h->color.b, channel(h->tint)) : Color(0, 0, 0, 0);
    state.uniform(p.highlight, tint.r, tint.g, tint.b, tint.a);
    if (v.textured) {
      state.uniform(p.tile, m.tile.x, m.tile.y);
      state.bindTexture(m.texture);
    }
    if (v.specular) {
      state.uniform(p.specularSlope, specularSlope(m.gloss));
      const Vec3 shine = surfaces.camera().lightColor * (m.gloss * 0.25f * (1 - tint.a));
      state.uniform(p.specularColor, shine.x, shine.y, shine.z);
    }
  }

  // The unlit, pictured variant with no emission or tint, for quads (their placement is a
  // constant attribute value); the location of its colour.
  GLint useFlatQuads() {
    SurfaceVariant v;
    v.textured = true;
    const gl::SurfaceProgram& p = surfaces.use(state, v);
    state.uniform(p.emission, 0, 0, 0);
    state.uniform(p.highlight, 0, 0, 0, 0);
    state.uniform(p.tile, 1, 1);
    state.bindVertexArray(quadVao);
    return p.color;
  }

  // `count` instances of an item's sub-mesh, their placements from instance `first` on.
  void drawInstances(const SurfaceItem& it, std::size_t first, std::size_t count, Stats& stats) {
    state.bindVertexArray(it.mesh->vao);
    state.bindArrayBuffer(instanceBuffer.id());
    gl::GpuResources::pointInstances(first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(it.part.indexCount), GL_UNSIGNED_INT,
                            byteOffset(static_cast<std::size_t>(it.part.firstIndex) * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(count));
    ++stats.drawCalls;
  }

  // The opaque runs' depth alone first: the software renderer then shades each pixel
  // once instead of once for every surface behind it. The pixels are those of drawing
  // without it: a fragment passes the lit pass where it is the nearest, last of equals.
  void drawDepth(Stats& stats) {
    if (runs.empty()) return;
    opaqueState();
    state.useProgram(depth.id());
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const DrawRun& run : runs) drawInstances(items[opaque[run.first].source], run.first, run.count, stats);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  // What the depth pass rule reads of the frame; the shading cost is the opaque triangles'
  // mean.
  DepthPassInputs overdrawInputs(Stats& stats) const {
    DepthPassInputs in;
    in.coverage = stats.coverage = overdraw.coverage();
    in.covered = stats.covered = overdraw.covered();
    double triangles = 0, cost = 0;
    for (const DrawRun& run : runs) {
      const SurfaceItem& it = items[opaque[run.first].source];
      const double n = static_cast<double>(it.part.indexCount / 3 * run.count);
      triangles += n;
      cost += n * shadingCost(variantOf(*it.state, *it.mesh));
    }
    in.triangles = stats.opaqueTriangles = static_cast<int>(triangles);
    in.shadingCost = stats.shadingCost = triangles > 0 ? static_cast<float>(cost / triangles) : 1;
    in.pixels = viewWidth * viewHeight;
    return in;
  }

  void opaqueState() {
    state.depthTest(true);
    glDepthFunc(GL_LEQUAL);
    state.cullFace(true);
    glFrontFace(GL_CW);  // the engine is left-handed
    state.cullSide(GL_BACK);
    state.blend(false);
  }

  void drawOpaque(Stats& stats) {
    opaqueState();
    for (const DrawRun& run : runs) {
      const SurfaceItem& it = items[opaque[run.first].source];
      applyMaterial(it, false);
      drawInstances(it, run.first, run.count, stats);
    }
  }

  // Whether a room that holds others (the garden round the house) shows this frame.
  bool outsideSeen() const {
    const auto& list = rooms.layout().rooms;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!rooms.reached(i)) continue;
      for (std::size_t j = 0; j < list.size(); ++j)
        if (j != i && list[i].box.contains(list[j].box.min()) && list[i].box.contains(list[j].box.max())) return true;
    }
    return false;
  }

  // After the opaque surfaces, so that it shades only the pixels they leave open; not at
  // all from a room that sees nothing of the outside.
  void drawSky(const Camera& cam, Stats& stats) {
    const Sky* s = Sky::find();
    if (!s || skyHidden) return;
    const Quat turn = cam.transform().rotation();
    sky.draw(state, *s,
             {turn * Vec3(0, 0, 1), turn * Vec3(1, 0, 0), turn * Vec3(0, 1, 0), std::tan(glm::radians(cam.fieldOfView) / 2),
              static_cast<float>(width) / static_cast<float>(height)});
    ++stats.drawCalls;
    opaqueState();
  }

  // Highlight outlines: the back of a slightly larger shell shows around the object.
  void drawOutlines(Stats& stats) {
    state.cullSide(GL_FRONT);
    for (std::size_t n = 0; n < outlines.size(); ++n) {
      const SurfaceItem& it = items[outlines[n]];
      applyMaterial(it, true);
      drawInstances(it, outlineBase + n, 1, stats);
    }
    state.cullSide(GL_BACK);
  }

  void drawBlended(Stats& stats) {
    state.blend(true);
    state.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state.depthMask(false);
    for (std::size_t n = 0; n < blended.size(); ++n) {
      const SurfaceItem& it = items[blended[n]];
      applyMaterial(it, false);
      drawInstances(it, blendedBase + n, 1, stats);
    }
  }

  // Contact shadows: a blob on the floor under each, over the opaque surfaces and under
  // what is see-through. Lifted by depth offset, not in space, so it never floats.
  void drawShadows(Stats& stats) {
    const Frustum view = Frustum::fromViewProjection(viewProj);
    bool started = false;
    GLint color = -1;
    findObjectsOfType(contactShadows);
    for (ContactShadow* c : contactShadows) {
      if (!c->enabled()) continue;
      const auto p = c->patch();
      if (!p || !view.intersects(Bounds{p->centre, Vec3(p->size.x / 2, 0.01f, p->size.y / 2)})) continue;
      if (!started) {
        started = true;
        state.blend(true);
        state.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        state.depthMask(false);
        state.cullFace(false);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -4);
        color = useFlatQuads();
        state.bindTexture(gpu.texture(blob));
      }
      // The quad faces -z; a quarter turn about x lays it face up.
      placeQuad(glm::translate(Mat4(1), p->centre) * glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0)) *
                glm::scale(Mat4(1), Vec3(p->size.x, p->size.y, 1)));
      state.uniform(color, 0.0f, 0.0f, 0.0f, p->alpha);
      glDrawArrays(GL_TRIANGLES, 0, 6);
      ++stats.drawCalls;
    }
    if (!started) return;
    glDisable(GL_POLYGON_OFFSET_FILL);
    state.cullFace(true);
  }

  // A quad's placement as constant attribute values: the quad has no instance buffer.
  static void placeQuad(const Mat4& model) {
    const gl::InstanceData d = placement(model);
    for (GLuint i = 0; i < 4; ++i) glVertexAttrib4fv(gl::kAttrModel + i, d.model + 4 * i);
    for (GLuint i = 0; i < 3; ++i) glVertexAttrib3fv(gl::kAttrNormalMatrix + i, d.normal + 3 * i);
  }

  // Sprites and world texts: flat, unlit, both sides, blended, after the surfaces.
  void drawFlat(Stats& stats) {
    state.cullFace(false);
    const GLint color = useFlatQuads();
    findObjectsOfType(spriteRenderers);
    for (SpriteRenderer* s : spriteRenderers) {
      if (!s->enabled() || !s->sprite) continue;
      const Vec2 size = s->size();
      placeQuad(s->transform().localToWorld() * glm::scale(Mat4(1), Vec3(size.x, size.y, 1)));
      state.uniform(color, s->color.r, s->color.g, s->color.b, s->color.a);
      state.bindTexture(gpu.texture(s->sprite));
      glDrawArrays(GL_TRIANGLES, 0, 6);
      ++stats.drawCalls;
    }
    findObjectsOfType(texts);
    for (Text3D* t : texts) {
      if (!t->enabled() || t->text.empty() || t->fontSize <= 0) continue;
      // Drawn at a fixed pixel size and scaled, so far texts need no new textures.
      const int px = 64;
      const int col = static_cast<int>(t->alignment) % 3;
      const gl::TextTexture& tex = text.get(t->text, px, false, 0, col);
      if (!tex.texture) continue;
      const float metresPerPixel = t->fontSize * t->characterSize / static_cast<float>(px);
      const float w = tex.width * metresPerPixel, h = tex.height * metresPerPixel;
      const Rect o = placeText(t->alignment, Rect{0, 0, 0, 0}, w, h);
      placeQuad(t->transform().localToWorld() * glm::translate(Mat4(1), Vec3(o.x + w * 0.5f, o.y + h * 0.5f, 0)) *
                glm::scale(Mat4(1), Vec3(w, h, 1)));
      state.uniform(color, t->color.r, t->color.g, t->color.b, t->color.a);
      state.bindTexture(tex.texture);
      glDrawArrays(GL_TRIANGLES, 0, 6);
      ++stats.drawCalls;
    }
    state.depthMask(true);
  }

  // ---- the UI ----

  // The frame's UI items and the on-screen controls as one vertex list.
  void buildUi(World& world, Stats& stats) {
    uiGeometry.clear();
    const GLuint atlas = text.atlas();
    const Vec2 white(text.whiteU(), text.whiteV());
    const auto list = buildUiDrawList();
    stats.uiItems = static_cast<int>(list.size());
    for (const auto& item : list) {
      if (item.kind == UiDrawItem::Kind::Triangles) {
        if (item.sprite) uiGeometry.add(gpu.texture(item.sprite), item.vertices);
        else uiGeometry.addSolid(atlas, white, item.vertices);
        continue;
      }
      const int col = static_cast<int>(item.alignment) % 3;
      const int px = static_cast<int>(std::lround(item.pixelSize));
      const gl::TextTexture& tex = text.get(item.text, px, item.bold, static_cast<int>(std::ceil(item.rect.width)), col,
                                            gl::TextRaster::Placement::Atlas);
      if (!tex.texture) continue;
      const Rect r = placeText(item.alignment, item.rect, static_cast<float>(tex.width), static_cast<float>(tex.height));
      if (item.clipped) {
        UiGeometry quad;
        quad.addQuad(tex.texture, r, {tex.u0, tex.v0}, {tex.u1, tex.v1}, item.color);
        uiGeometry.add(tex.texture, clipTriangles(quad.vertices(), item.clip));
        continue;
      }
      uiGeometry.addQuad(tex.texture, r, {tex.u0, tex.v0}, {tex.u1, tex.v1}, item.color);
    }

    // The on-screen controls, once a finger has been seen.
    if (auto* uis = UiSystem::find(&world); uis && uis->touchControls().visible()) {
      const auto l = TouchControls::layoutFor({static_cast<float>(width), static_cast<float>(height)});
      auto disc = [&](Vec2 c, float r, Color col) {
        std::vector<UiVertex>& v = uiScratch;
        v.clear();
        const int n = 40;
        for (int i = 0; i < n; ++i) {
          const float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
          v.push_back({c, {0, 0}, col});
          v.push_back({c + Vec2(std::sin(a0), std::cos(a0)) * r, {0, 0}, col});
          v.push_back({c + Vec2(std::sin(a1), std::cos(a1)) * r, {0, 0}, col});
        }
        uiGeometry.addSolid(atlas, white, v);
      };
      auto& touch = uis->touchControls();
      disc(l.joystickCentre, l.joystickRadius, Color(1, 1, 1, 0.18f));
      disc(l.joystickCentre + touch.knob() * l.joystickRadius, l.joystickRadius * 0.45f, Color(1, 1, 1, 0.5f));
      disc(l.jumpCentre, l.jumpRadius, Color(1, 1, 1, touch.jumpHeld() ? 0.55f : 0.3f));
      disc(l.runCentre, l.runRadius, Color(1, 1, 1, touch.runHeld() ? 0.55f : 0.3f));
    }
    // The pad's pointer: an arrow, its tip on the point, dark edged so it shows on any wall.
    if (auto* uis = UiSystem::find(&world); uis && uis->gamepadPointer().visible()) {
      const auto& pointer = uis->gamepadPointer();
      const Vec2 tip = pointer.position();
      const float s = std::max(static_cast<float>(height), 1.0f) / 720.0f;
      auto arrow = [&](Vec2 at, float size, Color col) {
        const Vec2 left = at + Vec2(0, -1.0f) * size, right = at + Vec2(0.72f, -0.72f) * size;
        const Vec2 notch = at + Vec2(0.3f, -0.62f) * size;
        uiScratch.assign({{at, {0, 0}, col}, {left, {0, 0}, col}, {notch, {0, 0}, col},
                          {at, {0, 0}, col}, {notch, {0, 0}, col}, {right, {0, 0}, col}});
        uiGeometry.addSolid(atlas, white, uiScratch);
      };
      arrow(tip + Vec2(-3, 4) * s, 42 * s, Color(0.05f, 0.05f, 0.08f, 0.9f));
      arrow(tip, 33 * s, pointer.pressing() ? Color(1, 0.85f, 0.2f, 1) : Color(1, 1, 1, 1));
    }
    // Rasterizing text and uploading pictures bound their own textures.
    state.forgetTexture();
  }

  void drawUi(Stats& stats) {
    if (uiGeometry.vertices().empty()) return;
    state.depthTest(false);
    state.cullFace(false);
    state.blend(true);
    state.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    state.useProgram(ui.id());
    state.uniform(uUiScreen, static_cast<float>(width), static_cast<float>(height));
    state.uniform(uUiTex, 0);
    state.bindVertexArray(uiVao);
    const auto& v = uiGeometry.vertices();
    uiBuffer.upload(state, v.data(), v.size() * sizeof(UiVertex));
    for (const UiBatch& b : uiGeometry.batches()) {
      state.bindTexture(b.texture);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
      ++stats.drawCalls;
    }
  }

  void endFrame() {
    state.bindVertexArray(0);
    state.blend(false);
    text.endFrame();
    if (++frames % 300 == 0) {
      std::erase_if(batches, [&](const auto& kept) { return kept.second.lastFrame < frames - 300; });
      std::erase_if(materials, [&](const auto& m) { return m.second.frame < frames - 300; });
      gpu.sweep();
    }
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

void RenderSystem::setOcclusionCulling(bool on) { impl_->occlusionCulling = on; }

void RenderSystem::setRenderScale(float scale) {
  scale_ = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, kMaxRenderScale) : 1.0f;
}

void RenderSystem::render() {
  Impl& g = *impl_;
  stats_ = {};
  // Text, uploads and the window may have touched GL since the last frame.
  g.state.invalidate();
  Camera* cam = Camera::main();
  const bool small = g.beginView(cam, scale_);
  if (cam) {
    g.setCamera(*cam);
    g.collectSurfaces(*cam, stats_);
    const DepthPassInputs frame = g.overdrawInputs(stats_);
    stats_.depthPass = depthPass_ == DepthPass::On || (depthPass_ == DepthPass::Automatic && depthPassPays(frame));
    if (stats_.depthPass) g.drawDepth(stats_);
    g.drawOpaque(stats_);
    g.drawSky(*cam, stats_);
    g.drawOutlines(stats_);
    g.drawShadows(stats_);
    g.drawBlended(stats_);
    g.drawFlat(stats_);
  }
  g.endView(small);
  g.buildUi(world_, stats_);
  g.drawUi(stats_);
  g.endFrame();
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
