// The game screen's flow: the first run, pause and resume, the way home, the timed
// schedules and the ad countdown's overlay.
#include <cmath>

#include "gameplay/game_scene_fixture.hpp"

namespace renovo::test {
namespace {

class GameFlow : public GameScene {
 protected:
  // Runs frames until `seconds` more of real time have passed.
  void runSeconds(double seconds) {
    // Real time, unlike Time::time, goes on while the time scale is 0, so this loop also ends
    // during a pause. The 1e-9 keeps a rounding error in the sum from costing one more frame.
    const double until = Time::realtimeSinceStartup() + seconds - 1e-9;
    while (Time::realtimeSinceStartup() < until) world->frame();
  }
  // Looks through inactive canvases too and returns the first match, or null when no countdown is
  // shown. With overlapping countdowns it therefore only tells that at least one text is left.
  GameObject* countdownText() const {
    for (Canvas* c : findObjectsOfType<Canvas>(true))
      if (Transform* t = c->transform().find(Game_Handler::CountdownTextName)) return &t->gameObject();
    return nullptr;
  }
  std::string countdownShown() const {
    GameObject* t = countdownText();
    // The placeholder lets a comparison fail with a readable message when there is no text,
    // instead of reading through null.
    return t ? t->getComponent<Text>()->text : "(none)";
  }
};

TEST_F(GameFlow, AFirstRunGrantsCoinsAndShowsTheTutorialUntilItIsClosed) {
  struct Case {
    int firstTimeFlag;  // -1 absent
    int stored;         // -1 absent
    bool tutorial;
    int coins;
  };
  // An absent flag and a flag of 0 both count as a first run, where the grant replaces the stored
  // amount: 250 becomes 100. With the flag at 1 the stored amount is used, and an absent one reads
  // as 0.
  for (const Case c : {Case{-1, -1, true, 100}, Case{0, 250, true, 100}, Case{1, 250, false, 250}, Case{1, -1, false, 0}}) {
    SCOPED_TRACE(std::to_string(c.firstTimeFlag) + "/" + std::to_string(c.stored));
    // Each case needs a scene that has not run a frame yet, so the fixture is taken down and set
    // up again by hand, with the settings emptied between. The values are then stored before the
    // first frame, which reads them.
    TearDown();
    settings = MemorySettings();
    SetUp();
    if (c.firstTimeFlag >= 0) settings.setInt("isFirstTimeStrt", c.firstTimeFlag);
    if (c.stored >= 0) settings.setInt("Coins", c.stored);
    world->frame();
    EXPECT_EQ(tutorial->activeSelf(), c.tutorial);
    EXPECT_EQ(ui->totalCoins, c.coins);
    EXPECT_EQ(coinText->text, "$" + std::to_string(c.coins));
    // Reading an absent amount must not write it: in the last case the total is 0 and the key
    // stays absent.
    EXPECT_EQ(settings.hasKey("Coins"), c.tutorial || c.stored >= 0);
  }
  const int clicks = audio->playCount();
  ui->StartGame();
  EXPECT_FALSE(tutorial->activeSelf());
  EXPECT_EQ(settings.getInt("isFirstTimeStrt", 0), 1);
  EXPECT_EQ(audio->playCount(), clicks) << "closing the tutorial makes no sound";
}

TEST_F(GameFlow, TheControllersFirstFrameLogsTheMaskTypeAndLevelStartBringsThePlayer) {
  GameObject* player = make("Player");
  player->setActive(false);
  refs->player = player;
  startWithCoins(0);
  // The count is checked straight after startWithCoins, so that call has to run the controller's
  // first frame.
  EXPECT_EQ(logged("_layerMask: LayerMask"), 1);
  game->LevelStartted();
  EXPECT_TRUE(player->activeSelf());
}

TEST_F(GameFlow, PauseFreezesGameTimeAndResumeRestoresIt) {
  startWithCoins(0);
  ui->PauseGame();
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(pausePanel->activeSelf());
  EXPECT_EQ(audio->lastClip(), "click");
  Log::clearCapture();
  ui->Resume();
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"resume game"});
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(pausePanel->activeSelf());
  const int clicks = audio->playCount();
  // Resuming without a pause is allowed. It logs and clicks again, and the time scale stays 1.
  ui->Resume();  // without a pause
  EXPECT_EQ(logged("resume game"), 2);
  EXPECT_EQ(audio->playCount(), clicks + 1);
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(GameFlow, HomeGoesBackToTheFirstSceneUnfrozenWithoutSaving) {
  startWithCoins(40);
  // Changed in memory only. The store must still hold 40 at the end, which shows that going home
  // does not save the 90.
  ui->totalCoins = 90;
  Time::setTimeScale(0);
  ui->Home();
  world->frame();
  EXPECT_EQ(world->activeScene()->buildIndex(), 0);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(settings.getInt("Coins", -1), 40);
}

TEST_F(GameFlow, TheCountdownScheduleStandsStillWhilePaused) {
  // Half a second is exact in binary, so the sums of time have no rounding and the limits below
  // are met on the frame.
  world->clock().step = 0.5;
  startWithCoins(0);
  const double started = Time::time();  // the schedules start on the first frame
  while (Time::time() < started + 59) world->frame();
  EXPECT_EQ(countdownText(), nullptr);
  ui->PauseGame();
  // Play has reached 59 s here and stays there for the whole pause. After Resume, half a second
  // gives 59.5 with no text yet, and the next half gives 60 and the first countdown. The second
  // comes at 120, not at 119.5.
  runSeconds(300);
  EXPECT_EQ(countdownText(), nullptr) << "five minutes of pause count for nothing";
  ui->Resume();
  runSeconds(0.5);
  EXPECT_EQ(countdownText(), nullptr);
  runSeconds(0.5);
  EXPECT_EQ(countdownShown(), "Showing ad in 3 sec...") << "one second of play after the pause";
  runSeconds(3);
  EXPECT_EQ(countdownText(), nullptr);
  while (Time::time() < started + 119.5) world->frame();
  EXPECT_EQ(countdownText(), nullptr);
  runSeconds(0.5);
  EXPECT_EQ(countdownShown(), "Showing ad in 3 sec...") << "and every 60 seconds after";
}

TEST_F(GameFlow, TheCountdownCountsDownInRealTimeOverAnExistingCanvas) {
  startWithCoins(0);
  canvas->sortingOrder = 3;
  // A child that is already there shows that the label is put behind the existing children and not
  // in front of them.
  GameObject* sibling = make("Later", &canvas->gameObject());
  bool finished = false;
  game->ShowAdCountdown(3, [&] { finished = true; });
  GameObject* label = countdownText();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(canvas->sortingOrder, 32767);
  EXPECT_EQ(label->transform().parent(), &canvas->transform());
  EXPECT_EQ(label->transform().siblingIndex(), canvas->transform().childCount() - 1);
  EXPECT_GT(label->transform().siblingIndex(), sibling->transform().siblingIndex());
  // This reference dies with the label, so it is used only before time runs on; later steps look
  // the text up again.
  const Text& text = *label->getComponent<Text>();
  EXPECT_EQ(text.text, "Showing ad in 3 sec...");
  EXPECT_EQ(text.fontSize, 48);
  EXPECT_EQ(text.color, Color::white());
  EXPECT_EQ(text.alignment, TextAnchor::MiddleCenter);
  EXPECT_FALSE(text.raycastTarget);
  const RectLayout& rect = *label->getComponent<RectLayout>();
  // Anchors from corner to corner with zero offsets stretch the label over the whole canvas, so
  // the centred text sits in its middle.
  EXPECT_EQ(rect.anchorMin, Vec2(0, 0));
  EXPECT_EQ(rect.anchorMax, Vec2(1, 1));
  EXPECT_EQ(rect.offsetMin(), Vec2(0, 0));
  EXPECT_EQ(rect.offsetMax(), Vec2(0, 0));

  ui->PauseGame();  // real time goes on
  // The checks fall between the changes of text: 3 at 0.9 s, 2 at 1.1 s, 1 at 2.1 s, and finished
  // by 3.1 s.
  runSeconds(0.9);
  EXPECT_EQ(countdownShown(), "Showing ad in 3 sec...");
  runSeconds(0.2);
  EXPECT_EQ(countdownShown(), "Showing ad in 2 sec...");
  runSeconds(1);
  EXPECT_EQ(countdownShown(), "Showing ad in 1 sec...");
  EXPECT_FALSE(finished);
  runSeconds(1);
  EXPECT_TRUE(finished);
  EXPECT_EQ(countdownText(), nullptr);
  EXPECT_TRUE(canvas->gameObject().activeSelf()) << "the canvas stays";
  EXPECT_EQ(findObjectsOfType<Canvas>(true).size(), 1u) << "no canvas of its own";
}

TEST_F(GameFlow, WithoutAnActiveCanvasTheCountdownBuildsItsOwnAndLeavesIt) {
  startWithCoins(0);
  // An inactive canvas cannot show the text, so it must be passed over and keep its sorting order
  // of 0.
  canvas->gameObject().setActive(false);
  bool finished = false;
  game->ShowAdCountdown(1, [&] { finished = true; });
  GameObject* top = world->find(Game_Handler::CountdownCanvasName);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->getComponent<Canvas>(), nullptr);
  EXPECT_EQ(top->getComponent<Canvas>()->sortingOrder, 32767);
  EXPECT_NE(top->getComponent<CanvasScaler>(), nullptr);
  EXPECT_NE(top->getComponent<CanvasHitTester>(), nullptr);
  EXPECT_EQ(canvas->sortingOrder, 0);
  EXPECT_EQ(countdownShown(), "Showing ad in 1 sec...");
  runSeconds(1.01);
  EXPECT_TRUE(finished);
  EXPECT_EQ(world->find(Game_Handler::CountdownCanvasName), top);
  // Only the text is removed at the end; the canvas built for it stays, with no children.
  EXPECT_EQ(top->transform().childCount(), 0u);
}

TEST_F(GameFlow, ACountdownOfNoSecondsFinishesAtOnce) {
  startWithCoins(0);
  for (int seconds : {0, -2}) {
    bool finished = false;
    game->ShowAdCountdown(seconds, [&] { finished = true; });
    // Checked without running a frame, so the completion has to be called before ShowAdCountdown
    // returns.
    EXPECT_TRUE(finished) << seconds;
    EXPECT_EQ(countdownText(), nullptr) << seconds;
  }
  game->ShowAdCountdown(0, nullptr);  // no completion: nothing to run
  EXPECT_EQ(countdownText(), nullptr);
}

TEST_F(GameFlow, OverlappingCountdownsEachHaveTheirOwnText) {
  startWithCoins(0);
  game->ShowAdCountdown(2, nullptr);
  runSeconds(1);
  game->ShowAdCountdown(2, nullptr);
  // The lookup finds the first text, which must now be the last child but one, because the second
  // was appended after it.
  EXPECT_EQ(canvas->transform().find(Game_Handler::CountdownTextName), canvas->transform().child(canvas->transform().childCount() - 2));
  // The first countdown runs from 0 to 2 s and the second from 1 to 3 s. At 2.01 s one text is
  // left, and at 3.11 s none.
  runSeconds(1.01);
  EXPECT_NE(countdownText(), nullptr) << "the second is still counting";
  runSeconds(1.1);
  EXPECT_EQ(countdownText(), nullptr);
}

TEST_F(GameFlow, LeavingTheSceneEndsARunningCountdownQuietly) {
  startWithCoins(0);
  bool finished = false;
  game->ShowAdCountdown(3, [&] { finished = true; });
  runSeconds(1);
  ASSERT_TRUE(world->loadSceneNow(0));
  Log::clearCapture();
  // Two seconds of the countdown were left, so four are enough for a surviving one to finish or
  // log something. The log is cleared after the scene change so that its own lines do not count.
  runSeconds(4);
  EXPECT_FALSE(finished);
  EXPECT_TRUE(Log::captured().empty());
}

}  // namespace
}  // namespace renovo::test
