/*
 * Checks that events in SDL's queue arrive where they should: clicks and fingers at the UI's
 * controls, keys and the gamepad at the input system. A test pushes one or more events and then
 * calls step(), which pumps the window and runs one frame, so events pushed together arrive in the
 * same frame. The window opens on a virtual display before the fixture's world is made, and the
 * world goes first when the test ends.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/window/window.hpp"
#include "platform/input.hpp"
#include "ui/ui_probe.hpp"
#include "window/virtual_display.hpp"

namespace renovo::test {
namespace {

// SDL's events, pushed into a real window's queue, reach the input system and the UI.
class EventLoop : public ContentWorldTest {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    display = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display->ready());
    if (const char* d = std::getenv("DISPLAY")) previousDisplay = d;
    setenv("DISPLAY", display->name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    std::string error;
    window = engine::Window::open({1280, 720, false, "test"}, error);
    ASSERT_TRUE(window) << error;
    ContentWorldTest::SetUp();
    // Replaces working in the base fixture's empty scene with the content's first scene, which has
    // the button and the box.
    ASSERT_TRUE(world->loadSceneNow(0));
    // As window mode does: touches reach the controls before the input system reads them.
    engine::UiSystem::of(*world).attachToFrame();
    input = &engine::InputSystem::of(*world);
    window->pumpEvents(*world);  // what the window system sent on opening
  }
  void TearDown() override {
    ContentWorldTest::TearDown();
    window.reset();
    display.reset();
    if (previousDisplay.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", previousDisplay.c_str(), 1);
  }
  void push(SDL_Event e) { SDL_PushEvent(&e); }
  // Only queues the event, with y counted from the top as SDL does; nothing reaches the game until
  // step().
  void mouse(Uint32 type, int x, int y, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  void key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    push(e);
  }
  void step() {
    ASSERT_TRUE(window->pumpEvents(*world));
    world->frame();
  }

  std::string previousDisplay;
  std::unique_ptr<VirtualDisplay> display;
  std::unique_ptr<engine::Window> window;
  engine::InputSystem* input = nullptr;
};

// The button covers x from 1000 to 1240 and, counted from the bottom, y from 40 to 130. Its centre
// is (1120, 85), which SDL calls y = 720 - 85 = 635.
TEST_F(EventLoop, AClickAtTheButtonPressesItAndKeysReachTheInput) {
  // The fixture's button: 240 x 90 at 40 pixels from the bottom right corner.
  mouse(SDL_MOUSEBUTTONDOWN, 1120, 720 - 85, SDL_BUTTON_LEFT);
  mouse(SDL_MOUSEBUTTONUP, 1120, 720 - 85, SDL_BUTTON_LEFT);
  key(SDL_KEYDOWN, SDLK_w);
  key(SDL_KEYDOWN, SDLK_LSHIFT);
  step();
  // The button's callback switches the box off, which shows that the press got through.
  EXPECT_FALSE(GameObject::find("Box")->activeSelf());
  EXPECT_TRUE(input->key('w'));
  EXPECT_TRUE(input->key(KeyCode::LeftShift));
  key(SDL_KEYUP, SDLK_w);
  step();
  EXPECT_FALSE(input->key('w'));
}

TEST_F(EventLoop, AClickBesideTheButtonDoesNotPressIt) {
  // The same numbers without the flip: this click would hit the button if the window passed SDL's
  // y on unchanged.
  mouse(SDL_MOUSEBUTTONDOWN, 1120, 85, SDL_BUTTON_LEFT);  // the top of the window
  mouse(SDL_MOUSEBUTTONUP, 1120, 85, SDL_BUTTON_LEFT);
  step();
  EXPECT_TRUE(GameObject::find("Box")->activeSelf());
}

TEST_F(EventLoop, FingersPressTheJumpButtonAndTheCapturedMouseLooks) {
  const auto layout = engine::TouchControls::layoutFor({1280, 720});
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 4;
  f.tfinger.x = layout.jumpCentre.x / 1280;
  // SDL gives fingers as fractions of the window with y downwards, while the layout is in pixels
  // from the bottom. A centre 180 pixels up would become 1 - 180 / 720 = 0.75.
  f.tfinger.y = 1 - layout.jumpCentre.y / 720;
  push(f);
  step();
  EXPECT_TRUE(input->button("Jump"));
  EXPECT_TRUE(engine::UiSystem::of(*world).touchControls().visible());

  mouse(SDL_MOUSEBUTTONDOWN, 600, 300, SDL_BUTTON_RIGHT);
  step();
  EXPECT_TRUE(window->lookCaptured());
  key(SDL_KEYDOWN, SDLK_ESCAPE);
  step();
  EXPECT_FALSE(window->lookCaptured());
}

TEST_F(EventLoop, TheGamepadsStickPointsUp) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  e.caxis.value = -32767;  // SDL's "up"
  push(e);
  step();
  // The sign turns round on the way: SDL's negative value must come out as a positive "Vertical"
  // close to 1.
  EXPECT_GT(input->axisRaw("Vertical"), 0.9f);
}

}  // namespace
}  // namespace renovo::test
