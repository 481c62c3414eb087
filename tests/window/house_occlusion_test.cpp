// Drawn with and without hiding what nearer walls cover, the window shows the same picture,
// pixel for pixel: a wall before boxes, see-through and highlighted ones; and the shipped
// house from the places the house's benchmark uses and along a walk through every room, at
// full and half render scale, with something hidden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ads/classes.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"
#include "engine/window/window.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/my_first_person_controller.hpp"
#include "gameplay/references.hpp"
#include "platform/camera.hpp"
#include "platform/rendering.hpp"
#include "services/classes.hpp"
#include "support/memory_services.hpp"
#include "window/virtual_display.hpp"

namespace renovo::test {
namespace {

struct Pose {
  Vec3 position;
  float yaw, pitch;
};

// The benchmark's three places, then a walk: in at the front door, down the hall, into the
// lounge, the bedroom, the washroom and the kitchen, looking about on the way.
std::vector<Pose> poses() {
  std::vector<Pose> out = {{{0, 0.92f, -7}, 0, 0}, {{-7.5f, 0.92f, 2}, 70, 0}, {{0, 0.92f, 1.5f}, 0, 0}};
  const Pose walk[] = {{{0, 0.92f, -9}, 10, 0},     {{0, 0.92f, -1}, 0, 0},      {{0, 0.92f, 3}, -30, 10},
                       {{-3, 0.92f, 2.6f}, -90, 0}, {{-7, 0.92f, 3}, -150, -10}, {{-7, 0.92f, 6}, 20, 0},
                       {{-6, 0.92f, 9}, 90, 0},     {{0, 0.92f, 8}, 60, 0},      {{4, 0.92f, 8}, 100, 0},
                       {{5.5f, 0.92f, 4}, 160, 0},  {{2, 0.92f, 1}, 220, 0},     {{0, 0.92f, -6}, 200, 0}};
  const int steps = 4;
  for (std::size_t i = 0; i + 1 < std::size(walk); ++i)
    for (int s = 0; s < steps; ++s) {
      const float t = static_cast<float>(s) / steps;
      const Pose &a = walk[i], &b = walk[i + 1];
      out.push_back({a.position + (b.position - a.position) * t, a.yaw + (b.yaw - a.yaw) * t,
                     a.pitch + (b.pitch - a.pitch) * t});
    }
  return out;
}

// A real window on a virtual display, and a world drawn into it.
class OcclusionWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    display = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display->ready()) << "Xvfb did not start";
    if (const char* d = std::getenv("DISPLAY")) previousDisplay = d;
    setenv("DISPLAY", display->name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    std::string error;
    window = engine::Window::open({1280, 720, false, "test"}, error);
    ASSERT_TRUE(window) << error;
    gameplay::registerGameplayClasses();
    ads::registerAdsClasses();
    studio::registerStudioServiceClasses();
    saved = installMemorySettings(settings);
    world = std::make_unique<engine::World>(RENOVO_SOURCE_DIR "/content", false);
  }
  void TearDown() override {
    world.reset();
    Services::install(saved);
    window.reset();
    display.reset();
    if (previousDisplay.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", previousDisplay.c_str(), 1);
  }
  engine::RenderSystem& renderer() {
    auto& render = engine::RenderSystem::of(*world);
    render.setViewport(window->drawableWidth(), window->drawableHeight());
    return render;
  }
  // Draws without hiding and with; the pixels that differ, with the counts of the second.
  std::size_t differBothWays(engine::RenderSystem& render, engine::RenderSystem::Stats& stats) {
    render.setOcclusionCulling(false);
    render.render();
    int w = 0, h = 0;
    const auto whole = render.readPixels(w, h);
    render.setOcclusionCulling(true);
    render.render();
    const auto culled = render.readPixels(w, h);
    stats = render.lastStats();
    EXPECT_EQ(culled.size(), whole.size());
    std::size_t differ = 0;
    for (std::size_t k = 0; k + 2 < whole.size() && k + 2 < culled.size(); k += 4)
      differ += whole[k] != culled[k] || whole[k + 1] != culled[k + 1] || whole[k + 2] != culled[k + 2];
    return differ;
  }

  std::string previousDisplay;
  std::unique_ptr<VirtualDisplay> display;
  std::unique_ptr<engine::Window> window;
  MemorySettings settings;
  Services saved;
  std::unique_ptr<engine::World> world;
};

TEST_F(OcclusionWindow, OnlyOpaqueWallsHideAndAHighlightsOutlineKeepsItsBox) {
  Scene& scene = world->newEmptyScene("walls");
  GameObject* cam = world->createObject("Camera", scene);
  cam->setTag("MainCamera");
  cam->addComponent<Camera>();
  world->createObject("Sun", scene)->addComponent<Light>()->transform().setLocalEulerAngles({50, -30, 0});
  auto material = [](Color c) {
    auto m = std::make_shared<Material>(Shader::find("Standard"));
    m->setColor(c);
    return m;
  };
  auto add = [&](const char* name, Vec3 at, Vec3 size, std::shared_ptr<Material> m) {
    GameObject* o = world->createObject(name, scene);
    o->transform().setPosition(at);
    o->transform().setLocalScale(size);
    auto* r = o->addComponent<MeshRenderer>();
    r->setMesh(Mesh::primitive("box"));
    r->setSharedMaterial(std::move(m));
    return o;
  };
  // A wall 4 m wide ahead; behind it an opaque box, a see-through one, and one close behind
  // its right edge whose outline, three times its size, reaches out past the edge.
  MeshRenderer* wall = add("Wall", {0, 0, 5}, {4, 3, 0.2f}, material(Color(0.8f, 0.7f, 0.6f)))->getComponent<MeshRenderer>();
  add("Box", {0, 0, 8}, {1, 1, 1}, material(Color(0.2f, 0.4f, 0.9f)));
  add("Glass", {-1, 0, 9}, {1, 1, 1}, material(Color(0.3f, 0.9f, 0.3f, 0.5f)));
  add("Lit", {1.8f, 0, 5.5f}, {0.3f, 0.3f, 0.3f}, material(Color(0.9f, 0.2f, 0.2f)))->addComponent<Highlight>()->outline = 1;
  auto& render = renderer();
  engine::RenderSystem::Stats stats;
  EXPECT_EQ(differBothWays(render, stats), 0u);
  EXPECT_EQ(stats.occluded, 2) << "the box and the see-through one, not the highlighted one";
  // The highlighted one is hidden without its outline.
  world->find("Lit")->getComponent<Highlight>()->setOn(false);
  EXPECT_EQ(differBothWays(render, stats), 0u);
  EXPECT_EQ(stats.occluded, 3);
  // A see-through wall hides nothing.
  wall->setSharedMaterial(material(Color(0.8f, 0.7f, 0.6f, 0.5f)));
  EXPECT_EQ(differBothWays(render, stats), 0u);
  EXPECT_EQ(stats.occluded, 0);
}

class HouseOcclusion : public OcclusionWindow {
 protected:
  void SetUp() override {
    OcclusionWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(world->loadSceneNow(1));
    world->runFrames(2);
    // What the player plays in: no panel over the view.
    if (GameObject* canvas = world->find("Canvas")) canvas->setActive(false);
  }
};

TEST_F(HouseOcclusion, ThePictureIsTheSameWithAndWithoutHidingWhatWallsCover) {
  auto& render = renderer();
  GameObject* player = gameplay::References::sharedInstance->player.get();
  ASSERT_NE(player, nullptr);
  auto* walker = player->getComponentInChildren<gameplay::MyFirstPersonController>();
  ASSERT_TRUE(walker && walker->playerCamera) << "no player camera";
  int hidden = 0;
  std::vector<std::uint8_t> previous;
  for (const float scale : {1.0f, 0.5f}) {
    render.setRenderScale(scale);
    const auto all = poses();
    for (std::size_t i = 0; i < all.size(); ++i) {
      // Half scale only at the benchmark's places.
      if (scale < 1 && i >= 3) break;
      const Pose& p = all[i];
      SCOPED_TRACE("pose " + std::to_string(i) + " at scale " + std::to_string(scale));
      player->transform().setPosition(p.position);
      player->transform().setEulerAngles({0, p.yaw, 0});
      world->runFrames(1);
      // After the frame: the walk's own look is level.
      walker->playerCamera->transform().setLocalEulerAngles({p.pitch, 0, 0});
      render.setOcclusionCulling(false);
      render.render();
      int w = 0, h = 0;
      const auto whole = render.readPixels(w, h);
      const int drawn = render.lastStats().renderers;
      render.setOcclusionCulling(true);
      render.render();
      const auto culled = render.readPixels(w, h);
      const auto& stats = render.lastStats();
      ASSERT_EQ(whole.size(), 1280u * 720u * 4u);
      ASSERT_EQ(culled.size(), whole.size());
      std::size_t differ = 0;
      for (std::size_t k = 0; k < whole.size(); k += 4)
        differ += whole[k] != culled[k] || whole[k + 1] != culled[k + 1] || whole[k + 2] != culled[k + 2];
      EXPECT_EQ(differ, 0u) << "pixels that differ, with " << stats.occluded << " renderers hidden";
      EXPECT_EQ(stats.renderers + stats.occluded, drawn) << "what is hidden is no longer drawn";
      hidden += stats.occluded;
      // The camera did move: every pose shows something else.
      EXPECT_NE(culled, previous);
      previous = culled;
    }
  }
  EXPECT_GT(hidden, 0) << "nothing was hidden anywhere in the house";
}

}  // namespace
}  // namespace renovo::test
