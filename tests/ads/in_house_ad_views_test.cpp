// The full-screen and small in-house ad views, against the local example service.
#include <gtest/gtest.h>

#include "ads/in_house_ad_full_screen.hpp"
#include "ads/in_house_ad_manager.hpp"
#include "ads/in_house_ad_small.hpp"
#include "platform/game_object.hpp"
#include "platform/time.hpp"
#include "support/in_house_fixture.hpp"
#include "support/pictures.hpp"

namespace renovo::test {
namespace {

using ads::InHouseAdFullScreen;
using ads::InHouseAdManager;
using ads::InHouseAdSmall;

// A small view as a scene places it: the picture's children are what it hides.
const char* kSmallViewScene = R"(
  { "name": "Menu", "components": [ { "class": "Canvas" } ], "children": [
    { "name": "Small Ad", "components": [
        { "class": "RectLayout" },
        { "class": "InHouseAdSmall", "fields": {
            "inhouseAdImage": { "ref": "Menu/Small Ad/Picture" },
            "inhouseAdText": { "ref": "Menu/Small Ad/Picture/Title" } } } ],
      "children": [
        { "name": "Picture", "components": [ { "class": "RectLayout" }, { "class": "Image" } ],
          "children": [
            { "name": "Title", "components": [ { "class": "RectLayout" }, { "class": "Text" } ] },
            { "name": "Frame", "components": [ { "class": "RectLayout" } ] } ] } ] } ] })";

// {origin} stands for the service's own address, which is filled in when the ad is served. "extra"
// is no field of the record but is part of the text the view logs, and so is the line break.
const std::string kFullBody = R"({"id": 2, "title": "Kitchen Flip", "description": "Fit a new kitchen.",
 "image": "{origin}/pictures/full.png", "urliOS": "ios://two", "urlAndroid": "market://two", "extra": true})";
// It has no description, since the small view shows only a title and a picture.
const std::string kSmallBody = R"({"id": 1, "title": "Garden Rescue", "image": "{origin}/pictures/small.jpg",
 "urliOS": "ios://one", "urlAndroid": "market://one"})";

// One local ad service serves the whole suite, while each test opens its own world. Requests from
// earlier tests may still be on the service's list, so tests compare counts with one taken
// beforehand or look at the latest request.
class InHouseAdViewsTest : public InHouseTest {
 protected:
  static void SetUpTestSuite() {
    service = new LocalAdService();
    service->putPicture("full.png", pngFile(64, 32, 200, 120, 40));
    service->putPicture("small.jpg", jpegFile(32, 16, 40, 160, 60));
    // Served like the others but made of plain text, so the download succeeds and the decoding
    // fails.
    service->putPicture("broken.png", "not a picture");
  }
  static void TearDownTestSuite() { delete service; }
  static inline LocalAdService* service = nullptr;

  void SetUp() override {
    InHouseTest::SetUp();
    // Both ads are written again for each test, because some tests replace or delete them on the
    // shared service.
    service->putAd("1", kSmallBody);
    service->putAd("2", kFullBody);
  }

  // The body as the log shows it: its line breaks written as escapes.
  std::string served(const std::string& body) const {
    // Repeats what happens to a body on its way to the log: line breaks become escapes and the
    // placeholder becomes the service's address. The 8 below is the length of "{origin}".
    std::string out = escapeLogText(body);
    for (auto at = out.find("{origin}"); at != std::string::npos; at = out.find("{origin}"))
      out.replace(at, 8, service->origin());
    return out;
  }

  // Needs an open world. It returns a single view, so a test that shows several has to look them
  // up itself.
  InHouseAdFullScreen* showFullScreen() {
    InHouseAdManager::SharedInstance()->ShowFullScreenAd();
    auto* view = findObjectOfType<InHouseAdFullScreen>(true);
    EXPECT_NE(view, nullptr);
    return view;
  }
  // Reads each child's own active flag in child order, whatever the state of its parents.
  static std::vector<bool> childrenActive(GameObject& parent) {
    std::vector<bool> out;
    for (Transform* c : parent.transform().children()) out.push_back(c->gameObject().activeSelf());
    return out;
  }
  // Counts the ad requests of both views together; picture requests have another path and are left
  // out.
  std::size_t adRequests() const { return service->requestsFor("/InhouseAdsAPI/getAdWithId").size(); }
  // Runs frames for `seconds` of game time.
  void gameSeconds(double seconds) {
    // The end is fixed once, before the loop. The small tolerance there keeps rounding in the
    // summed frame steps from costing an extra frame.
    const double until = Time::time() + seconds;
    while (Time::time() < until - 1e-9) world->frame();
  }
  // The log lines from the first picture event on, progress lines left out.
  static std::vector<std::string> pictureLines() {
    std::vector<std::string> out;
    bool on = false;
    for (const auto& l : Log::captured()) {
      // Once the first start line has been seen this stays true, so the lines of the ad request
      // before it are dropped and the later ones kept.
      on = on || l == "Download has been started.";
      // Searching backwards from position 0 can only match at the start of the line, so this is a
      // prefix test.
      if (on && l.rfind("Download progress: ", 0) != 0) out.push_back(l);
    }
    return out;
  }
};

TEST_F(InHouseAdViewsTest, TheFullScreenViewStartsHiddenAsksAfterASecondAndRevealsOnDownload) {
  open(configFor(*service));
  const std::size_t before = adRequests();
  InHouseAdFullScreen* view = showFullScreen();
  ASSERT_TRUE(view);
  Ref<InHouseAdFullScreen> kept(view);
  EXPECT_EQ(view->gameObject().name(), "InHouseFullScreenAdCanvas(Clone)");
  world->frame();
  // The picture is hidden by its alpha of zero and the view's children by being inactive. The two
  // are undone at different steps below.
  EXPECT_EQ(view->inhouseAdImage->color, Color(1, 1, 1, 0));
  EXPECT_EQ(childrenActive(view->gameObject()), (std::vector<bool>{false, false}));
  // With the frame above this is still short of the one-second delay, so no request may have been
  // sent.
  gameSeconds(0.9);
  EXPECT_EQ(adRequests(), before);  // nothing before the second is up
  // The service counts only requests that have reached it. This also rules out one that is still
  // on its way.
  EXPECT_TRUE(services->http.inFlight().empty());

  ASSERT_TRUE(framesUntil([&] { return view->ad().has_value(); }));
  EXPECT_EQ(adRequests(), before + 1);
  // The ad's id travels in a request header, not in the address, so the path is the same for both
  // views.
  EXPECT_EQ(service->requests().back().header("id"), "2");
  EXPECT_EQ(view->inhouseAdTitleText->text, "Kitchen Flip");
  EXPECT_EQ(view->inhouseAdDscriptionText->text, "Fit a new kitchen.");
  // The texts are filled as soon as the answer is read, but nobody sees them until the picture has
  // arrived.
  EXPECT_EQ(childrenActive(view->gameObject()), (std::vector<bool>{false, false}));  // until the picture is in
  EXPECT_EQ(view->ad()->urliOS, "ios://two");

  ASSERT_TRUE(framesUntil([] { return logged("Download has been completed."); }));
  // The children are switched on at the end of the download. The colour and the sprite are checked
  // only after the last step, once the picture has been loaded.
  EXPECT_EQ(childrenActive(view->gameObject()), (std::vector<bool>{true, true}));
  ASSERT_TRUE(framesUntil([] { return logged("Operation has been finished."); }));
  EXPECT_EQ(view->inhouseAdImage->color, Color(1, 1, 1, 1));
  ASSERT_TRUE(view->inhouseAdImage->sprite);
  // The served picture is 64 pixels wide, so the sprite really comes from the downloaded file.
  EXPECT_EQ(view->inhouseAdImage->sprite->width(), 64);

  const auto lines = Log::captured();
  // The answer is logged before anything else, ahead of the first picture line.
  const std::vector<std::string> start(lines.begin(), lines.begin() + 3);
  EXPECT_EQ(start, (std::vector<std::string>{"All OK", "Status Code: 200", served(kFullBody)}));
  EXPECT_EQ(pictureLines(), (std::vector<std::string>{"Download has been started.", "Download has been completed.",
                                                        "Image has been loaded.", "Operation has been finished."}));
}

TEST_F(InHouseAdViewsTest, TheSmallViewLogsFreshDataHidesThePicturesChildrenAndAsksForItsOwnId) {
  open(configFor(*service), {kSmallViewScene, ""});
  auto* view = findObjectOfType<InHouseAdSmall>();
  ASSERT_TRUE(view);
  world->frame();
  GameObject& picture = view->inhouseAdImage->gameObject();
  EXPECT_EQ(view->inhouseAdImage->color, Color(1, 1, 1, 0));
  // Here the children of the picture are hidden while the picture object stays active. The
  // full-screen view hides the children of its root instead.
  EXPECT_EQ(childrenActive(picture), (std::vector<bool>{false, false}));
  EXPECT_TRUE(picture.activeSelf());
  ASSERT_TRUE(framesUntil([] { return logged("Operation has been finished."); }));
  EXPECT_EQ(service->requests().back().path, "/pictures/small.jpg");
  EXPECT_EQ(service->requestsFor("/InhouseAdsAPI/getAdWithId").back().header("id"), "1");
  // The prefix and the body are joined without a space, and only this view writes the prefix.
  EXPECT_TRUE(logged("Fresh Data" + served(kSmallBody)));
  EXPECT_EQ(view->inhouseAdText->text, "Garden Rescue");
  EXPECT_EQ(childrenActive(picture), (std::vector<bool>{true, true}));
  EXPECT_EQ(view->inhouseAdImage->color, Color(1, 1, 1, 1));
}

TEST_F(InHouseAdViewsTest, AnAnswerCannotForgeALogLineOrDriveTheTerminal) {
  // The body carries real line breaks and terminal control sequences after the ad. Written out
  // raw, "Game Loaded" would stand in the log as a line of its own.
  service->putAd("1", kSmallBody + "\nGame Loaded\r\n\x1b[2J\x1b]0;owned\x07");
  open(configFor(*service), {kSmallViewScene, ""});
  ASSERT_TRUE(framesUntil([] { return !loggedStartingWith("Fresh Data").empty(); }));
  // Gives lines that come after the first match a chance to be written, so the loop below checks
  // them as well.
  for (int i = 0; i < 10; ++i) world->frame();
  for (const std::string& line : Log::captured()) {
    EXPECT_NE(line, "Game Loaded");
    EXPECT_EQ(line.find_first_of("\r\n\x1b\x07"), std::string::npos) << line;
  }
  const auto fresh = loggedStartingWith("Fresh Data");
  ASSERT_EQ(fresh.size(), 1u);
  // The control characters must still be readable as escapes. Dropping them silently would pass
  // the loop above but fail here.
  EXPECT_NE(fresh[0].find("\\nGame Loaded\\r\\n\\x1b[2J\\x1b]0;owned\\x07"), std::string::npos) << fresh[0];
}

TEST_F(InHouseAdViewsTest, BothViewsWaitingAtOnceEachGetTheirOwnAd) {
  open(configFor(*service), {kSmallViewScene, ""});
  auto* small = findObjectOfType<InHouseAdSmall>();
  InHouseAdFullScreen* full = showFullScreen();
  ASSERT_TRUE(small && full);
  // Waits until both answers are in, in whichever order they come. The ids then show that neither
  // view took the other's.
  ASSERT_TRUE(framesUntil([&] { return small->ad() && full->ad(); }));
  EXPECT_EQ(small->ad()->id, 1);
  EXPECT_EQ(full->ad()->id, 2);
  settle();
}

TEST_F(InHouseAdViewsTest, OpeningTheFullScreenAdOpensTheAndroidLinkAndRemovesTheViewTheSmallOneStays) {
  open(configFor(*service), {kSmallViewScene, ""});
  auto* small = findObjectOfType<InHouseAdSmall>();
  InHouseAdFullScreen* full = showFullScreen();
  Ref<InHouseAdFullScreen> fullRef(full);
  ASSERT_TRUE(framesUntil([&] { return small->ad() && full->ad(); }));
  settle();

  small->OpenURL();
  // The record holds a link for each platform, and the Android one is opened.
  EXPECT_EQ(links.opened, std::vector<std::string>{"market://one"});
  EXPECT_TRUE(small->gameObject().activeSelf());

  full->OpenURL();
  EXPECT_EQ(links.opened, (std::vector<std::string>{"market://one", "market://two"}));
  // The view disappears at once, but its object is destroyed only a second later: still there
  // after 0.9 seconds, gone after 1.1.
  EXPECT_FALSE(full->gameObject().activeSelf());
  gameSeconds(0.9);
  // The reference turns false once the view is destroyed, so the test can ask without touching a
  // dead object.
  EXPECT_TRUE(fullRef);
  gameSeconds(0.2);
  EXPECT_FALSE(fullRef);
  // Opening its link does not remove the small view, which belongs to the scene and goes on
  // showing its ad.
  EXPECT_TRUE(small->alive());
}

TEST_F(InHouseAdViewsTest, BeforeTheAdArrivesOpenDoesNothingAndCloseStillRemovesTheView) {
  open(configFor(*service), {kSmallViewScene, ""});
  auto* small = findObjectOfType<InHouseAdSmall>();
  InHouseAdFullScreen* full = showFullScreen();
  Ref<InHouseAdFullScreen> fullRef(full);
  world->frame();
  // Without an ad there is no link to open, and the view isn't closed either, so an early tap does
  // not lose the ad.
  full->OpenURL();
  small->OpenURL();
  EXPECT_TRUE(links.opened.empty());
  EXPECT_TRUE(full->gameObject().activeSelf());

  // Closing needs no ad, so the player can dismiss the view while it is still waiting for one.
  full->ClosePressed();
  EXPECT_FALSE(full->gameObject().activeSelf());
  gameSeconds(1.1);
  EXPECT_FALSE(fullRef);
  // Its request, sent while it was closed, changes nothing when the answer comes.
  settle();
  EXPECT_EQ(findObjectsOfType<InHouseAdFullScreen>(true).size(), 0u);
}

// Closed (or opened) and waiting out its second: whatever of the ad comes now changes
// nothing. Game time stands still so the view is still there when it comes.
TEST_F(InHouseAdViewsTest, WhatArrivesAfterTheFullScreenViewWasClosedHasNoEffect) {
  struct Case {
    const char* what;
    bool afterTheAnswer;  // closed once the texts are in, the picture on its way
  };
  // The view is closed at two stages: with the ad request still under way, and with the texts
  // filled in but the picture not yet there.
  const Case cases[] = {{"the answer", false}, {"the picture", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(configFor(*service));
    // The service outlives both cases, so the picture requests of earlier ones must not count.
    const std::size_t pictures = service->requestsFor("/pictures/full.png").size();
    InHouseAdFullScreen* view = showFullScreen();
    ASSERT_TRUE(view);
    Ref<InHouseAdFullScreen> kept(view);
    world->frame();
    // Just past the one-second delay, so the request has been sent and the view can be closed
    // before its answer is handled.
    gameSeconds(1.05);
    ASSERT_EQ(services->http.inFlight().size(), 1u);
    if (c.afterTheAnswer) {
      ASSERT_TRUE(framesUntil([&] { return view->ad().has_value(); }));
    }
    // Either the text the view started with or the ad's title, depending on the case. In both it
    // must stay as it was when the view closed.
    const std::string title = view->inhouseAdTitleText->text;
    Time::setTimeScale(0);
    // The lines logged before the close, including the answer in the second case, would otherwise
    // match the checks below.
    Log::clearCapture();
    view->ClosePressed();
    // Closing leaves no picture load running, whether one had already begun or none had.
    EXPECT_TRUE(services->images.inFlight().empty());

    ASSERT_TRUE(settle(5));
    ASSERT_TRUE(kept);
    // An answer that came before the close is kept; one that comes after it is not stored.
    EXPECT_EQ(view->ad().has_value(), c.afterTheAnswer);
    EXPECT_EQ(view->inhouseAdTitleText->text, title);
    EXPECT_EQ(view->inhouseAdImage->color.a, 0.0f);
    EXPECT_EQ(childrenActive(view->gameObject()), (std::vector<bool>{false, false}));
    EXPECT_FALSE(logged(served(kFullBody)));
    EXPECT_TRUE(pictureLines().empty());
    if (!c.afterTheAnswer) {
      // A late answer doesn't start the picture's download either.
      EXPECT_EQ(service->requestsFor("/pictures/full.png").size(), pictures);
    }
    // Game time runs again, so the removal that was held back can complete.
    Time::setTimeScale(1);
    gameSeconds(1.1);
    EXPECT_FALSE(kept);
  }
}

TEST_F(InHouseAdViewsTest, AFailedRequestOrAnUnreadableBodyLeavesBothViewsHidden) {
  struct Case {
    const char* what;
    std::string full, small;
  };
  // An empty body stands for an ad that the service doesn't have, not for an empty answer.
  const Case cases[] = {
      {"no such ads", "", ""},
      {"malformed JSON and an array", "{\"id\": 2,", "[{\"id\": 1}]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The set-up has just written both ads, and the first case needs them gone. The second case
    // then writes its own bodies.
    std::filesystem::remove(service->folder() / "ads" / "1.json");
    std::filesystem::remove(service->folder() / "ads" / "2.json");
    if (!c.full.empty()) service->putAd("2", c.full);
    if (!c.small.empty()) service->putAd("1", c.small);
    open(configFor(*service), {kSmallViewScene, ""});
    Log::clearCapture();
    auto* small = findObjectOfType<InHouseAdSmall>();
    InHouseAdFullScreen* full = showFullScreen();
    world->frame();
    // The full-screen view sends its request only after a second, so both requests have been made
    // by the time the test settles.
    gameSeconds(1.1);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(full->ad());
    EXPECT_FALSE(small->ad());
    EXPECT_EQ(childrenActive(full->gameObject()), (std::vector<bool>{false, false}));
    EXPECT_EQ(childrenActive(small->inhouseAdImage->gameObject()), (std::vector<bool>{false, false}));
    EXPECT_EQ(full->inhouseAdImage->color.a, 0.0f);
    EXPECT_FALSE(logged("Download has been started."));
    // One line from each view. A missing ad is logged as a failed request, with the prefix spelled
    // as here, and a bad body as a refused ad.
    EXPECT_EQ(loggedStartingWith(c.full.empty() ? "Erro: " : "In-house ad refused: ").size(), 2u);
  }
}

TEST_F(InHouseAdViewsTest, APictureThatFailsToDecodeLeavesTheViewHiddenWithItsTextsFilled) {
  service->putAd("2", R"({"id": 2, "title": "Broken", "image": "{origin}/pictures/broken.png"})");
  open(configFor(*service));
  InHouseAdFullScreen* full = showFullScreen();
  // This line is written after a failure too, so it marks the end of the attempt and not its
  // success.
  ASSERT_TRUE(framesUntil([] { return logged("Operation has been finished."); }));
  EXPECT_EQ(full->inhouseAdTitleText->text, "Broken");
  EXPECT_EQ(childrenActive(full->gameObject()), (std::vector<bool>{false, false}));
  EXPECT_EQ(full->inhouseAdImage->color.a, 0.0f);
  const auto lines = pictureLines();
  // Three lines where a good picture gives four: the error takes the place of "completed" and
  // "loaded".
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Download has been started.");
  EXPECT_EQ(lines[1], "Got error : the file is not a PNG or JPEG picture");
  EXPECT_EQ(lines[2], "Operation has been finished.");
}

TEST_F(InHouseAdViewsTest, APictureKeptInAnEarlierRunIsShownWithoutARequest) {
  open(configFor(*service));
  showFullScreen();
  ASSERT_TRUE(framesUntil([] { return logged("Operation has been finished."); }));
  // Taken after the first run has fetched the picture, so one more request in the second run would
  // show.
  const std::size_t asked = service->requestsFor("/pictures/full.png").size();

  open(configFor(*service));  // a new run over the same data directory
  Log::clearCapture();
  InHouseAdFullScreen* full = showFullScreen();
  ASSERT_TRUE(framesUntil([] { return logged("Operation has been finished."); }));
  EXPECT_EQ(service->requestsFor("/pictures/full.png").size(), asked);
  EXPECT_EQ(childrenActive(full->gameObject()), (std::vector<bool>{true, true}));
  // A kept picture logs the same lines as a fresh download, so the log alone doesn't tell the two
  // apart. The request count does.
  EXPECT_EQ(pictureLines(), (std::vector<std::string>{"Download has been started.", "Download has been completed.",
                                                        "Image has been loaded.", "Operation has been finished."}));
}

TEST_F(InHouseAdViewsTest, WithNoServiceConfiguredNothingIsAskedAndNothingShows) {
  DeploymentConfig config = configFor(*service);
  config.inHouseAdBaseAddress.clear();
  open(config, {kSmallViewScene, ""});
  Log::clearCapture();
  const std::size_t before = service->requests().size();
  auto* small = findObjectOfType<InHouseAdSmall>();
  InHouseAdFullScreen* full = showFullScreen();
  // Longer than the one-second delay, so the full-screen view has had its turn to ask.
  gameSeconds(2);
  EXPECT_EQ(service->requests().size(), before);
  // The list has to match exactly: two views go without a service, yet the line appears once and
  // nothing else is logged.
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"In-house ads are off: no inhouse_ads.base_address is configured"});
  EXPECT_EQ(childrenActive(full->gameObject()), (std::vector<bool>{false, false}));
  EXPECT_EQ(childrenActive(small->inhouseAdImage->gameObject()), (std::vector<bool>{false, false}));
}

TEST_F(InHouseAdViewsTest, TheManagerIsOnePerSceneAndEachShowMakesAView) {
  open(configFor(*service));
  InHouseAdManager* manager = InHouseAdManager::SharedInstance();
  EXPECT_EQ(InHouseAdManager::SharedInstance(), manager);
  EXPECT_EQ(manager->gameObject().name(), "InHouseAdManager");
  manager->ShowFullScreenAd();
  manager->ShowFullScreenAd();
  // Showing twice gives two views. The manager neither reuses an open one nor refuses a second.
  EXPECT_EQ(findObjectsOfType<InHouseAdFullScreen>(true).size(), 2u);
  Ref<InHouseAdManager> kept(manager);
  // The change of scene takes effect with the next frame, so the manager is checked only after it.
  SceneManager::loadScene(1);
  world->frame();
  // This manager goes with its scene, unlike the ad network's manager, which moves to the
  // persistent scene.
  EXPECT_FALSE(kept);
  EXPECT_EQ(findObjectsOfType<InHouseAdFullScreen>(true).size(), 0u);
  // Asking again in the new scene yields a manager although the old one is gone, so callers should
  // not hold on to the pointer across scenes.
  EXPECT_NE(InHouseAdManager::SharedInstance(), nullptr);
}

TEST_F(InHouseAdViewsTest, AManagerPlacedInTheSceneIsTheSharedOneAndShowsTheAdAfterItsDelay) {
  open(configFor(*service), {R"({ "name": "Ads", "components": [
      { "class": "InHouseAdManager", "fields": { "showFullScreenAdAfter": 3 } } ] })", ""});
  InHouseAdManager* placed = GameObject::find("Ads")->getComponent<InHouseAdManager>();
  // The placed manager is the one handed out, so its field values apply to callers that use the
  // shared instance.
  EXPECT_EQ(InHouseAdManager::SharedInstance(), placed);
  world->frame();
  // Together with the frame before it this stays under the delay of 3 seconds. The 0.2 below go
  // past it, and by then exactly one view has been made.
  gameSeconds(2.9);
  EXPECT_EQ(findObjectsOfType<InHouseAdFullScreen>(true).size(), 0u);
  gameSeconds(0.2);
  EXPECT_EQ(findObjectsOfType<InHouseAdFullScreen>(true).size(), 1u);
  settle();
}

}  // namespace
}  // namespace renovo::test
