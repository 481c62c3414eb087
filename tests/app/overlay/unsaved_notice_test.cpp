/*
 * Checks the line that tells the player that settings cannot be saved, at two levels. The first
 * test builds the notice in a world without a window and looks at its text, place, order, clicks
 * and lifetime. The second starts the real game on a virtual display, once with a usable data
 * folder and once with a plain file in its place, and reads the printed output and a screenshot. A
 * helper finds the notice in the screenshot by the colour of its letters.
 */
#include "app/overlay/unsaved_notice.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/binary_support.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_tree.hpp"
#include "platform/sprite.hpp"
#include "platform/ui.hpp"
#include "ui/ui_probe.hpp"
#include "window/virtual_display.hpp"

namespace renovo::test {
namespace {

using UnsavedNotice = ContentWorldTest;

TEST_F(UnsavedNotice, ALineAtTheTopOfTheScreenAboveEveryCanvasThatOutlastsSceneChangesForAWhile) {
  ASSERT_TRUE(world->loadSceneNow(0));
  const std::string text = app::unsavedNotice("/home/ada/.local/share/renovo");
  EXPECT_EQ(text, "Settings cannot be saved in /home/ada/.local/share/renovo: playing without saving this time.");
  app::showUnsavedNotice(*world, text);

  // The notice was made while the first scene was loaded, so an object that belonged to that scene
  // would be lost here.
  ASSERT_TRUE(world->loadSceneNow(0)) << "a scene change comes first";
  GameObject* message = world->find("Unsaved Notice/Band/Message");
  ASSERT_TRUE(message);
  ASSERT_TRUE(message->getComponent<Text>());
  EXPECT_EQ(message->getComponent<Text>()->text, text);

  // On the screen, in its top part, and above the scene's own canvas.
  const Rect band = world->find("Unsaved Notice/Band")->getComponent<RectLayout>()->screenRect();
  EXPECT_GE(band.x, 0);
  EXPECT_LE(band.x + band.width, 1280);
  EXPECT_GT(band.y, 600);
  EXPECT_LE(band.y + band.height, 720);
  EXPECT_GT(band.width, 1000) << "wide enough for a long data folder";
  // Even over a scene canvas that the ad countdown raised to the top sorting order.
  GameObject* root = world->find("Unsaved Notice");
  world->find("Canvas")->getComponent<Canvas>()->sortingOrder = 32767;
  // The last canvas in this list is the topmost, so the notice must come last even against a scene
  // canvas at 32767.
  const auto order = engine::ui::rootCanvasesInOrder();
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(&order.back()->gameObject(), root);
  // It lets clicks through to what lies beneath.
  GameObject* under = make("Under", &world->find("Canvas")->transform());
  under->addComponent<RectLayout>()->stretchToParent();
  under->addComponent<Image>();
  EXPECT_EQ(EventSystem::hitTest(band.center()), under);

  // At 60 frames a second, 30 frames are half a second. The first check comes half a second before
  // the end, and the 60 frames after it lead to half a second past it.
  const int frames = static_cast<int>(app::kUnsavedNoticeSeconds * 60);
  world->runFrames(frames - 30);
  EXPECT_TRUE(world->find("Unsaved Notice")) << "still there half a second before its time";
  world->runFrames(60);
  EXPECT_FALSE(world->find("Unsaved Notice"));
}

// The notice's letters: a warm yellow no other part of the test scene has.
int noticePixelsInTheTopBand(const Sprite& shot) {
  int found = 0;
  for (int row = 16; row < 72; ++row) {
    for (int x = 32; x < 1248; ++x) {
      const Color c = shot.pixel(x, row);  // rows from the top
      // A colour such as 1, 0.9, 0.5 counts. White fails on green, a light grey of 0.9 fails on
      // blue, and the last condition drops pale tones whose red and blue lie close together.
      if (c.r > 0.8f && c.g > 0.65f && c.g < 0.97f && c.b > 0.3f && c.b < 0.75f && c.r - c.b > 0.25f) ++found;
    }
  }
  return found;
}

TEST(UnsavedNoticeWindow, TheWindowShowsItOnlyWhenTheDataFolderCannotBeUsed) {
  if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
  VirtualDisplay display;
  ASSERT_TRUE(display.ready()) << "Xvfb did not start";
  ScratchDir scratch;
  // A path that is already a plain file cannot serve as a folder, which gives the broken case
  // without touching permissions.
  writeText(scratch.file("not-a-folder"), "x");
  for (const bool broken : {false, true}) {
    SCOPED_TRACE(broken ? "a file as the data folder" : "a usable data folder");
    const std::string data = broken ? scratch.file("not-a-folder") : scratch.file("data");
    const std::string shot = scratch.file(broken ? "broken.png" : "fine.png");
    const RunResult r = runGame("DISPLAY=" + display.name(), "--content " RENOVO_TEST_DIR
                                                             "/render/content --data-dir " +
                                                                 data + " --frames 5 --screenshot " + shot);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string line = "renovo: " + app::unsavedNotice(data) + "\n";
    // Each find starts one character after the last match, so this counts the line's occurrences.
    // The broken run must print it exactly once, not once a frame.
    size_t said = 0;
    for (size_t at = r.output.find(line); at != std::string::npos; at = r.output.find(line, at + 1)) ++said;
    EXPECT_EQ(said, broken ? 1u : 0u) << r.output;

    const auto png = readScreenshot(shot);
    ASSERT_TRUE(png);
    if (broken) {
      EXPECT_GT(noticePixelsInTheTopBand(*png), 400) << "the line is drawn";
    } else {
      // The good run is the control: with no such pixel here, the more than 400 in the broken run
      // can be put down to the notice.
      EXPECT_EQ(noticePixelsInTheTopBand(*png), 0);
    }
  }
}

}  // namespace
}  // namespace renovo::test
