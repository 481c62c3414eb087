// The desktop's controls in a real window on the shipped game: SDL's mouse and key events
// press the game screen's buttons through its key shortcuts, and the menu's Quit closes
// the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ads/classes.hpp"
#include "app/script/script_runner.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/ui_tree.hpp"
#include "engine/window/window.hpp"
#include "frontend/classes.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/object_move.hpp"
#include "gameplay/ui_handler.hpp"
#include "platform/log.hpp"
#include "platform/services.hpp"
#include "services/classes.hpp"
#include "support/memory_services.hpp"
#include "window/virtual_display.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

// Opens a real window on a virtual display and loads the shipped content into a world beside it.
// Tests push SDL events into the queue, and step() carries them through the window into one frame
// of the game; play() covers the set-up that events would make slow.
class DesktopInput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    display = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display->ready());
    if (const char* d = std::getenv("DISPLAY")) previousDisplay = d;
    // These must be set before the window opens, because SDL picks its video driver and display
    // when its video part starts.
    setenv("DISPLAY", display->name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    std::string error;
    window = engine::Window::open({1280, 720, false, "test"}, error);
    ASSERT_TRUE(window) << error;
    // The classes are registered before the world is made, so that the content's components can be
    // found by name.
    gameplay::registerGameplayClasses();
    ads::registerAdsClasses();
    studio::registerStudioServiceClasses();
    frontend::registerFrontendClasses();
    // Settings are kept in memory for the test, so names typed here do not reach stored ones. What
    // was installed before is kept for TearDown.
    saved = installMemorySettings(settings);
    Log::clearCapture();
    world = std::make_unique<engine::World>(RENOVO_SOURCE_DIR "/content");
    // As window mode does: the UI's frame before the input system's.
    engine::UiSystem::of(*world).attachToFrame();
    input = &engine::InputSystem::of(*world);
    // Takes in what the window system sent on opening, so that the first step() of a test sees
    // only what the test pushed.
    window->pumpEvents(*world);
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the world before the window it is used with, the
    // window before its display.
    world.reset();
    window.reset();
    display.reset();
    Services::install(saved);
    if (!scriptFile.empty()) fs::remove(scriptFile);
    if (previousDisplay.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", previousDisplay.c_str(), 1);
  }
  // Script lines for what events cannot do quickly (standing and aiming); frames pump the window.
  void play(const std::string& lines) {
    scriptFile = fs::path(::testing::TempDir()) / ("renovo-desktop-" + std::to_string(getpid()) + ".play");
    std::ofstream(scriptFile) << lines;
    app::ScriptRunner runner(*world);
    // Without the hook the script's frames would run with nobody emptying the window's event
    // queue.
    runner.setFrameHook([this] { return window->pumpEvents(*world); });
    const auto result = runner.runFile(scriptFile.string());
    ASSERT_TRUE(result.passed()) << result.message;
  }
  // SDL copies the event into its queue, so the address of a local is enough.
  void push(SDL_Event e) { SDL_PushEvent(&e); }
  // The default point is the middle of the 1280 x 720 window, where the crosshair is.
  void mouse(Uint32 type, Uint8 button, int x = 640, int y = 360) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  // Press and release get a frame each, so the game sees the button held for one frame before it
  // comes up.
  void click(Uint8 button) {
    mouse(SDL_MOUSEBUTTONDOWN, button);
    step();
    mouse(SDL_MOUSEBUTTONUP, button);
    step();
  }
  void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    push(e);
    step();
    e.type = SDL_KEYUP;
    push(e);
    step();
  }
  // A wheel has no release event; the second step is simply one more frame for the game to react
  // in.
  void wheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(e);
    step();
    step();
  }
  // Events are pumped before the frame, so the frame already sees them. A false from pumpEvents
  // means the window is to close, which fails the test here.
  void step() {
    ASSERT_TRUE(window->pumpEvents(*world));
    world->frame();
  }
  // Compares whole lines, so the text must match the log exactly.
  bool logged(const std::string& line) const {
    for (const auto& l : Log::captured())
      if (l == line) return true;
    return false;
  }
  // Dereferences the shared instance, so a scene that holds a UI_Handler must have been loaded
  // first.
  gameplay::UI_Handler& ui() const { return *gameplay::UI_Handler::sharedInstance.get(); }

  // Empty means DISPLAY was not set, and TearDown then unsets it again.
  std::string previousDisplay;
  std::unique_ptr<VirtualDisplay> display;
  std::unique_ptr<engine::Window> window;
  MemorySettings settings;
  Services saved;
  std::unique_ptr<engine::World> world;
  engine::InputSystem* input = nullptr;
  fs::path scriptFile;
};

// The same left click is tried three ways: with a free mouse, with the mouse taken, and while
// carrying. Each must lead to a different result.
TEST_F(DesktopInput, WithTheMouseTakenALeftClickPressesUseAndWhileCarryingPlace) {
  play("scene 1\nframes 2\npress Canvas/Tutorial/Start\nset Player position -5.5 0.92 3\n"
       "aim House/Furniture/Armchair\n");
  GameObject* chair = GameObject::find("House/Furniture/Armchair");
  ASSERT_TRUE(chair);
  auto* move = chair->getComponent<gameplay::ObjectMove>();

  // A free mouse at the crosshair presses what is there: nothing.
  Log::clearCapture();
  click(SDL_BUTTON_LEFT);
  EXPECT_FALSE(logged("ActionBtnClicked"));
  EXPECT_FALSE(move->isSelected);

  // A right click takes the mouse; from here on a left click stands for the Use button.
  click(SDL_BUTTON_RIGHT);
  ASSERT_TRUE(window->lookCaptured());
  click(SDL_BUTTON_LEFT);
  EXPECT_TRUE(logged("ActionBtnClicked"));
  EXPECT_TRUE(move->isSelected);
  EXPECT_TRUE(GameObject::find("Canvas/Place")->activeSelf());

  // Cleared so that the check for a missing "ActionBtnClicked" below covers only the placing click
  // and not the one that picked the chair up.
  Log::clearCapture();
  // Gives the carried chair a few frames until placeObj says it can be put down; the click is only
  // tried after that.
  for (int i = 0; i < 3; ++i) step();
  ASSERT_TRUE(move->placeObj);
  click(SDL_BUTTON_LEFT);
  EXPECT_TRUE(logged("stop moving obj"));
  EXPECT_FALSE(logged("ActionBtnClicked")) << "the click placed, it did not use";
  EXPECT_FALSE(move->isSelected);
  EXPECT_FALSE(GameObject::find("Canvas/Place")->activeSelf());
  EXPECT_TRUE(window->lookCaptured());
}

TEST_F(DesktopInput, KeysAndTheWheelPressTheButtonsTheyStandFor) {
  play("scene 1\nframes 2\npress Canvas/Tutorial/Start\n");
  using Tools = gameplay::UI_Handler::Tools;
  key(SDLK_e);
  EXPECT_TRUE(logged("ActionBtnClicked"));

  // A digit with the tool bar put away brings it up; once up, the digit picks from it, the
  // taken mouse's wheel goes on.
  key(SDLK_3);
  EXPECT_EQ(ui().curSelectedToolName, Tools::EmptyHand) << "the bar was put away";
  EXPECT_TRUE(ui().isToolsShown);
  // The second press has to come with the bar up, so some frames pass between the two.
  for (int i = 0; i < 30; ++i) step();
  key(SDLK_3);
  EXPECT_EQ(ui().curSelectedToolName, Tools::Broom);
  click(SDL_BUTTON_RIGHT);
  ASSERT_TRUE(window->lookCaptured());
  // One notch down goes from Broom to PaintRoller. Two notches up then take that step back and go
  // one further, to SellingMachine.
  wheel(-1);
  EXPECT_EQ(ui().curSelectedToolName, Tools::PaintRoller);
  wheel(1);
  wheel(1);
  EXPECT_EQ(ui().curSelectedToolName, Tools::SellingMachine);

  // Escape lets the mouse go and pauses; again, it resumes.
  key(SDLK_ESCAPE);
  EXPECT_FALSE(window->lookCaptured());
  EXPECT_TRUE(GameObject::find("Canvas/Pause Panel")->activeSelf());
  key(SDLK_ESCAPE);
  EXPECT_TRUE(logged("resume game"));
  EXPECT_FALSE(GameObject::find("Canvas/Pause Panel")->activeSelf());
}

TEST_F(DesktopInput, AnAdOrDialogLetsTheTakenMouseGoUntilItCloses) {
  play("scene 1\nframes 2\npress Canvas/Tutorial/Start\n");
  click(SDL_BUTTON_RIGHT);
  ASSERT_TRUE(window->lookCaptured());
  // A bare dialog built by hand: a canvas on the ads' layer with a modal card inside it. No real
  // ad is needed to test the rule.
  GameObject* dialog = GameObject::create("Dialog");
  dialog->addComponent<Canvas>()->sortingLayer = SortingLayer::Ads;
  GameObject* card = GameObject::create("Card");
  card->transform().setParent(&dialog->transform());
  card->addComponent<RectLayout>();
  card->addComponent<ModalPanel>();
  step();
  EXPECT_FALSE(window->lookCaptured()) << "its buttons want the pointer";
  click(SDL_BUTTON_RIGHT);
  EXPECT_FALSE(window->lookCaptured()) << "nor can it be taken while the dialog shows";
  dialog->setActive(false);
  step();
  // The mouse is taken with a new right click, the same one that had no effect while the dialog
  // was active.
  click(SDL_BUTTON_RIGHT);
  EXPECT_TRUE(window->lookCaptured());
}

TEST_F(DesktopInput, ReturnConfirmsTheTypedNameAndTheMenusQuitClosesTheWindow) {
  // Must come before scene 0 is loaded: with no name stored, the name panel is open at the start.
  settings.deleteKey("profile_username");
  play("scene 0\nframes 2\n");
  GameObject* namePanel = GameObject::find("Canvas/Name Panel");
  ASSERT_TRUE(namePanel && namePanel->activeSelf());
  // Click into the field, type and confirm with Return.
  GameObject* field = GameObject::find("Canvas/Name Panel/Card/Field");
  // If the field is not among the elements, the click goes to the corner instead and the focus
  // check below fails.
  Vec2 centre{0, 0};
  for (const auto& e : engine::ui::elementsInOrder())
    if (e.object == field) centre = e.screenRect.center();
  // The element's rectangle counts y from the bottom and SDL from the top, hence 720 - y: a centre
  // at y = 400 is clicked at 320.
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, static_cast<int>(centre.x), 720 - static_cast<int>(centre.y));
  step();
  mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, static_cast<int>(centre.x), 720 - static_cast<int>(centre.y));
  step();
  ASSERT_TRUE(engine::UiSystem::of(*world).hasFocusedField());
  SDL_Event text{};
  // SDL sends typed text as events of its own, apart from key presses, so the name does not go
  // through key().
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "Robin");
  push(text);
  step();
  // The first Return stores the name and moves on to the picture panel; the second one closes that
  // panel.
  key(SDLK_RETURN);
  EXPECT_EQ(settings.getString("profile_username", ""), "Robin");
  EXPECT_FALSE(namePanel->activeSelf());
  EXPECT_TRUE(GameObject::find("Canvas/Picture Panel")->activeSelf());
  key(SDLK_RETURN);
  EXPECT_FALSE(GameObject::find("Canvas/Picture Panel")->activeSelf());

  GameObject* quit = GameObject::find("Canvas/Quit");
  ASSERT_TRUE(quit && quit->activeInHierarchy());
  play("press Canvas/Quit\n");
  EXPECT_TRUE(logged("Quit"));
  // Calls pumpEvents directly, because step() would treat the false expected here as a failure.
  EXPECT_FALSE(window->pumpEvents(*world));
}

}  // namespace
}  // namespace renovo::test
