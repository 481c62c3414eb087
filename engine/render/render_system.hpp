#pragma once
// Draws the world into the current GL ES 3 context at the Render stage: the main camera's
// view of every mesh renderer it can see (opaque ones sorted by state and instanced, then
// blended ones far to near), highlights, sprites and world texts, then the UI and the
// touch controls on top in as few calls as their pictures allow. The 3D view may be drawn
// smaller than the window (the render scale) and stretched; the UI is always full size.
// Made only in window mode, after the window's context exists.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace renovo::engine {

class RenderSystem : public System<RenderSystem> {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  // Draws at every Render stage from now on.
  void attach();
  // The drawable's size in pixels; the screen size everyone reads follows it.
  void setViewport(int width, int height);
  // The share of the window's size the 3D view is drawn at, held to 0.25..1.
  void setRenderScale(float scale);
  float renderScale() const { return scale_; }
  // The depth-only pass before the lit one: the picture is the same either way, only the
  // time differs. Automatic by default: drawn when the frame's surfaces overlap enough for
  // it to pay (see depthPassPays); fixed on or off for measuring.
  enum class DepthPass { Automatic, On, Off };
  void setDepthPass(DepthPass mode) { depthPass_ = mode; }
  // Skipping what nearer large surfaces hide (on by default; the picture is the same
  // without it). For measuring.
  void setOcclusionCulling(bool on);
  void render();
  // The last drawn picture, RGBA rows from the top.
  std::vector<std::uint8_t> readPixels(int& width, int& height) const;
  // Draws now and writes a PNG; false (and one log line) when it cannot be written.
  bool capture(const std::string& path);

  struct Stats {
    int drawCalls = 0;
    int renderers = 0;  // mesh renderers drawn
    int culled = 0;     // mesh renderers outside the camera's view
    int roomCulled = 0;  // in the view, but in rooms the camera cannot see into
    int occluded = 0;  // in the view, but behind nearer large surfaces
    int uiItems = 0;
    // What the depth pass rule read (see DepthPassInputs) and whether the pass was drawn.
    float coverage = 0;
    float covered = 0;
    int opaqueTriangles = 0;
    float shadingCost = 0;
    bool depthPass = false;
  };
  const Stats& lastStats() const { return stats_; }

 private:
  struct Impl;
  World& world_;
  std::unique_ptr<Impl> impl_;
  Stats stats_;
  float scale_ = 1;
  bool attached_ = false;
  DepthPass depthPass_ = DepthPass::Automatic;
};

// Writes RGBA pixels (rows from the top) as a PNG; false when it cannot.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace renovo::engine
