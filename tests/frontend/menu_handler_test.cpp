// The main menu's buttons: play through an interstitial (when one is ready) to the loading
// screen, rate through the store's review flow, more games to the studio's store page.
#include <gtest/gtest.h>

#include "frontend/front_fixture.hpp"
#include "frontend/menu_handler.hpp"
#include "platform/audio.hpp"

namespace renovo::test {
namespace {

using frontend::Menu_Handler;

class MainMenu : public FrontTest {
 protected:
  // The start scene with a menu controller (its click on its own source) and music; the
  // ads manager comes from its start-up hook, as in the game.
  void openMenu() {
    // Has to come before the start scene is opened, because the ads manager is made by this hook
    // and not by the menu.
    ads::installAdsStartupHook();
    openStart();
    GameObject* music = world->createObject("Music", *world->activeScene());
    musicSource = music->addComponent<AudioSource>();
    musicSource->clip = clip("music");
    // The clip is only 800 samples long; looping keeps it playing until a test asks isPlaying().
    musicSource->loop = true;
    musicSource->play();
    GameObject* menuObject = world->createObject("Menu", *world->activeScene());
    click = menuObject->addComponent<AudioSource>();
    // Without this the source could play by itself when it wakes, and playCount() would no longer
    // count button clicks alone.
    click->playOnAwake = false;
    click->clip = clip("click");
    menu = menuObject->addComponent<Menu_Handler>();
    // Set before the first frame, so the menu's start already finds its music object.
    menu->bgMusic = music;
    // Runs the menu's first frame, in which it takes its click source; the buttons are pressed
    // only after that.
    world->frame();
  }
  static std::shared_ptr<AudioClip> clip(const std::string& name) {
    // All samples are zero, so the clip is silent; the tests tell clips apart by name.
    auto c = std::make_shared<AudioClip>(8000, 1, std::vector<std::int16_t>(800, 0));
    c->setName(name);
    return c;
  }

  AudioSource* musicSource = nullptr;
  AudioSource* click = nullptr;
  Menu_Handler* menu = nullptr;
};

// The shown list holds the ad unit ids passed to showInterstitial, and is empty when no ad may be
// shown.
struct PlayCase {
  const char* name;
  bool interstitialReady;
  std::vector<std::string> shown;
};

class PlayLevel : public MainMenu, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayLevel, SilencesTheMusicClicksOffersAnAdAndLoadsTheGameBehindTheLoadingScreen) {
  const PlayCase& c = GetParam();
  openMenu();
  ASSERT_NE(ads::ApplovinAdsManager::SharedInstance(), nullptr);
  // The test raises the network's initialized event itself, so the ads manager has heard of it
  // before the button is pressed.
  network.sdkInitialized.raise(AdSdkConfiguration{true});
  network.interstitialReady = c.interstitialReady;
  ASSERT_TRUE(musicSource->isPlaying());
  menu->PlayLevel();
  // The music is silenced by switching off its whole object, so the check is on the object and not
  // on the source.
  EXPECT_FALSE(musicSource->gameObject().activeSelf());
  EXPECT_EQ(click->playCount(), 1);
  EXPECT_EQ(click->lastClip(), "click");
  EXPECT_EQ(network.names("showInterstitial"), c.shown);
  EXPECT_EQ(LoadingScreenSettings::sceneNumber, Menu_Handler::GameScene);
  EXPECT_NE(canvas(), nullptr) << "the loading screen goes up with or without an ad";
  world->clock().step = 0.25;
  // Ten seconds at a quarter second a frame take about forty frames, so a hundred leave room for
  // the hand-over. Reaching "next", build scene 1, also confirms the number behind GameScene.
  EXPECT_TRUE(runUntilScene("next", 100));
}

INSTANTIATE_TEST_SUITE_P(Ads, PlayLevel,
                         ::testing::Values(PlayCase{"WithAnInterstitialReady", true, {kInterUnit}},
                                           PlayCase{"WithNoneReady", false, {}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainMenu, RateUsAsksTheStoreForItsReviewDialogAndNothingElse) {
  openMenu();
  menu->RateUs();
  // The review flow has two stages, a request and then a launch, so its time is moved on twice, to
  // a later moment each time.
  review.advance(world->clock().realTime + 1);
  review.advance(world->clock().realTime + 2);
  EXPECT_EQ(review.requests(), 1);
  EXPECT_EQ(review.launches(), 1);
  EXPECT_EQ(click->playCount(), 0);
  EXPECT_EQ(canvas(), nullptr);
}

// The lines are the whole log expected from one press, so an extra message fails the case as
// surely as a missing one.
struct MoreGamesCase {
  const char* name;
  std::string page;
  std::vector<std::string> opened;
  std::vector<std::string> lines;
};

class MoreGames : public MainMenu, public ::testing::WithParamInterface<MoreGamesCase> {};

TEST_P(MoreGames, ClicksAndOpensTheConfiguredDeveloperPage) {
  const MoreGamesCase& c = GetParam();
  config.developerPageAddress = c.page;
  // Services holds a copy of the configuration taken in SetUp, so the changed page counts only
  // once the services are installed again, and that before the menu opens.
  installServices();
  openMenu();
  // Drops what opening the menu logged, since the capture is compared as a whole below.
  Log::clearCapture();
  menu->MoreGames();
  // The click is expected in every case, even when no page is opened.
  EXPECT_EQ(click->playCount(), 1);
  EXPECT_EQ(links.opened(), c.opened);
  EXPECT_EQ(Log::captured(), c.lines);
}

// An empty page and a file address both open nothing, yet each logs its own line: one says that no
// page is configured, the other that the address was refused.
INSTANTIATE_TEST_SUITE_P(
    Pages, MoreGames,
    ::testing::Values(MoreGamesCase{"StorePage", "market://dev?id=4242", {"market://dev?id=4242"},
                                    {"Would open address: market://dev?id=4242"}},
                      MoreGamesCase{"WebPage", "https://example.org/dev", {"https://example.org/dev"},
                                    {"Would open address: https://example.org/dev"}},
                      MoreGamesCase{"NoneConfigured", "", {},
                                    {"Menu_Handler.MoreGames: no developer page is configured ([store] developer_page)"}},
                      MoreGamesCase{"NotAnAddressToOpen", "file:///etc/passwd", {},
                                    {"Refused to open address: file:///etc/passwd"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainMenu, TheFirstFrameTakesTheClickFromTheControllersOwnSource) {
  openMenu();
  // Read through the class's reflected field; as() gives null if the value is not held as a
  // Ref<Object>, which the check below catches before it is used.
  const Value held = Menu_Handler::staticClass().field("audioSrc")->get(*menu);
  const auto* ref = held.as<Ref<Object>>();
  ASSERT_NE(ref, nullptr);
  // The music source was created first and sits on another object, so taking any source found in
  // the scene would not be enough.
  EXPECT_EQ(ref->get(), click);
}

}  // namespace
}  // namespace renovo::test
