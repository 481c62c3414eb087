// Keys on the UI: a canvas's KeyShortcuts press the screen's buttons as a pointer at their
// centre would, and the focused field's Return and Escape end the typing.
#include <gtest/gtest.h>

#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "platform/input.hpp"
#include "platform/ui.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

// Runs key input through whole frames: a key set on the input system reaches a shortcut only when
// world->frame() runs, so SetUp first attaches the UI system to the frame.
class Keys : public ContentWorldTest {
 protected:
  void SetUp() override {
    ContentWorldTest::SetUp();
    ui = &engine::UiSystem::of(*world);
    ui->attachToFrame();
    input = &engine::InputSystem::of(*world);
    canvasObject = canvas("Canvas", 0);
  }
  GameObject* canvas(const std::string& name, int order) {
    GameObject* c = make(name);
    c->addComponent<Canvas>()->sortingOrder = order;
    c->addComponent<CanvasHitTester>();
    return c;
  }
  // A 100 x 100 button centred at `centre` that counts its clicks.
  GameObject* button(const std::string& name, Vec2 centre, int& clicks, GameObject* parent = nullptr) {
    GameObject* o = make(name, &(parent ? parent : canvasObject)->transform());
    auto* l = o->addComponent<RectLayout>();
    l->anchorMin = l->anchorMax = {0, 0};
    l->anchoredPosition = centre;
    l->sizeDelta = {100, 100};
    o->addComponent<Image>();
    o->addComponent<Button>()->onClick.addListener([&clicks] { ++clicks; });
    return o;
  }
  // Binds `key`, by name, to `targets`, whose order matters: with `step` 0 the first that can be
  // reached is pressed, while 1 or -1 moves forward or back from the one clicked last.
  KeyShortcut* bind(GameObject* on, const std::string& key, std::vector<GameObject*> targets, int step = 0) {
    auto* k = on->addComponent<KeyShortcut>();
    k->key = key;
    for (GameObject* t : targets) k->targets.emplace_back(t);
    k->step = step;
    return k;
  }
  // Each change gets a frame of its own, so a tap is seen as a press in one frame and a release in
  // the next.
  void hold(int key, bool down) {
    input->setKey(key, down);
    world->frame();
  }
  void tap(int key) {
    hold(key, true);
    hold(key, false);
  }

  engine::UiSystem* ui = nullptr;
  engine::InputSystem* input = nullptr;
  GameObject* canvasObject = nullptr;
};

TEST_F(Keys, AKeyPressesTheFirstBoundButtonThatShowsOnTheScreenAndIsReachedUntilItIsLetGo) {
  int hidden = 0, below = 0, covered = 0, cover = 0, reachable = 0, unbound = 0;
  GameObject* h = button("Hidden", {100, 100}, hidden);
  h->setActive(false);
  // 100 high and centred at y -80, it spans -130 to -30, wholly below the screen's bottom edge at
  // 0.
  GameObject* b = button("Below the screen", {300, -80}, below);
  GameObject* c = button("Covered", {500, 100}, covered);
  // A later sibling of the same size in the same place, so a pointer at Covered's centre meets
  // this one instead.
  button("Cover", {500, 100}, cover);
  GameObject* r = button("Reachable", {700, 100}, reachable);
  button("Unbound", {900, 100}, unbound);
  bind(canvasObject, "E", {h, b, c, r});

  hold('e', true);
  EXPECT_TRUE(r->getComponent<Button>()->pressed());
  // Holding the key for 30 more frames must neither repeat the press nor click.
  world->runFrames(30);
  EXPECT_EQ(reachable, 0) << "the click comes with the release";
  hold('e', false);
  EXPECT_FALSE(r->getComponent<Button>()->pressed());
  EXPECT_EQ(reachable, 1);
  EXPECT_EQ(hidden + below + covered + cover + unbound, 0);

  // Nothing reachable: the key presses nothing, not even what lies under a target.
  r->getComponent<Button>()->interactable = false;
  tap('e');
  EXPECT_EQ(reachable + hidden + below + covered + cover, 1);
  // Another key, and a key name that is none, press nothing.
  bind(canvasObject, "no such key", {r});
  // r can be pressed again, so a stray press by either binding would show as a second click.
  r->getComponent<Button>()->interactable = true;
  tap('q');
  EXPECT_EQ(reachable, 1);
}

TEST_F(Keys, TheTopmostCanvasThatReachesABoundButtonTakesTheKey) {
  int game = 0, alert = 0;
  GameObject* g = button("Game", {300, 300}, game);
  bind(canvasObject, "Return", {g});
  // Both canvases bind Return and their buttons do not overlap, so it is the sorting order, 10
  // over 0, that decides.
  GameObject* top = canvas("Alert", 10);
  GameObject* ok = button("OK", {900, 500}, alert, top);
  bind(top, "Return", {ok});

  tap(KeyCode::Return);
  EXPECT_EQ(alert, 1);
  EXPECT_EQ(game, 0);
  // With its only target hidden the upper canvas no longer claims the key, and it passes to the
  // one below.
  ok->setActive(false);
  tap(KeyCode::Return);
  EXPECT_EQ(game, 1);
  EXPECT_EQ(alert, 1);
}

TEST_F(Keys, AStepShortcutGoesRoundTheListFromTheTargetClickedLastPassingOverTheUnreachable) {
  int clicks[4] = {0, 0, 0, 0};
  std::vector<GameObject*> bar;
  for (int i = 0; i < 4; ++i) bar.push_back(button("Tool " + std::to_string(i), {100.0f + 150 * i, 100}, clicks[i]));
  bind(canvasObject, "WheelDown", bar, 1);
  bind(canvasObject, "WheelUp", bar, -1);
  // A wheel notch goes down and up before a frame has run, so the shortcut must still act on a key
  // that is no longer held.
  auto wheel = [&](int key) {
    input->setKey(key, true);
    input->setKey(key, false);
    world->runFrames(2);
  };
  auto clicked = [&] { return std::vector<int>(clicks, clicks + 4); };

  struct Turn {
    const char* what;
    int key;
    std::vector<int> after;
  };
  // Before any click the first counts as the last clicked.
  for (const Turn& t : {Turn{"down from the first", KeyCode::WheelDown, {0, 1, 0, 0}},
                        Turn{"down again", KeyCode::WheelDown, {0, 1, 1, 0}},
                        Turn{"up", KeyCode::WheelUp, {0, 2, 1, 0}},
                        Turn{"up round the start", KeyCode::WheelUp, {1, 2, 1, 0}},
                        Turn{"up round the start again", KeyCode::WheelUp, {1, 2, 1, 1}},
                        Turn{"down round the end", KeyCode::WheelDown, {2, 2, 1, 1}}}) {
    SCOPED_TRACE(t.what);
    wheel(t.key);
    EXPECT_EQ(clicked(), t.after);
  }
  // A click by the pointer counts; a hidden target is passed over.
  ui->pointerDown(-1, {400, 100});
  // x 400 is the centre of Tool 2, so the counts become {2, 2, 2, 1} and the next step starts from
  // Tool 2.
  ui->pointerUp(-1, {400, 100});
  bar[3]->setActive(false);
  // Tool 3 comes next but is inactive, so the step goes on round the end to Tool 0, whose count
  // rises from 2 to 3.
  wheel(KeyCode::WheelDown);
  EXPECT_EQ(clicked(), (std::vector<int>{3, 2, 2, 1}));
}

TEST_F(Keys, ReturnEndsTheTypingWithTheTextAndEscapeWithTheTextItStartedWith) {
  GameObject* o = make("Field", &canvasObject->transform());
  auto* l = o->addComponent<RectLayout>();
  l->anchorMin = l->anchorMax = {0, 0};
  l->anchoredPosition = {300, 300};
  l->sizeDelta = {200, 60};
  o->addComponent<Image>();
  auto* field = o->addComponent<InputField>();
  std::vector<std::string> ended;
  field->onEndEdit.addListener([&](const std::string& t) { ended.push_back(t); });
  field->setText("Jo");

  struct Edit {
    const char* what;
    int key;
    const char* result;
  };
  // Escape has to come first: it puts back "Jo", so the Return case starts from the same text.
  for (const Edit& e : {Edit{"Escape", KeyCode::Escape, "Jo"}, Edit{"Return", KeyCode::Return, "John"}}) {
    SCOPED_TRACE(e.what);
    ui->pointerDown(-1, {300, 300});
    ui->pointerUp(-1, {300, 300});
    ASSERT_TRUE(ui->hasFocusedField());
    ui->queueText("hnx");
    // Text and edit keys wait for the frame and take effect in the order they were queued: "Jo"
    // becomes "Johnx", then "John", before the last key ends the typing.
    ui->queueEditKey(KeyCode::Backspace);
    ui->queueEditKey(e.key);
    world->frame();
    EXPECT_FALSE(ui->hasFocusedField());
    EXPECT_EQ(field->text(), e.result);
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(ended.back(), e.result);
  }
}

}  // namespace
}  // namespace renovo::test
