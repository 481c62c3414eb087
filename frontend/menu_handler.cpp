/*
 * Answers the menu's buttons. start looks up the click sound that playClick needs, and the
 * operations registered in staticClass are PlayLevel, RateUs and MoreGames. Missing parts are
 * reported and stepped over, so a menu without music, sound or ads can still start the game.
 */
#include "frontend/menu_handler.hpp"

#include "ads/applovin_ads_manager.hpp"
#include "frontend/load_scene_manager.hpp"
#include "platform/reflection.hpp"
#include "platform/scene_faults.hpp"
#include "platform/services.hpp"
#include "services/app_review_manager.hpp"

namespace renovo::frontend {

void Menu_Handler::start() { audioSrc = getComponent<AudioSource>(); }

// operation names the calling button in the report, so a missing sound can be traced to the press
// that wanted it.
void Menu_Handler::playClick(const char* operation) {
  if (audioSrc) audioSrc->play();
  else reportMissing(operation, "no AudioSource on the menu controller for the click");
}

// The music goes off before the click and the ad. The scene change comes last and does not depend
// on whether an ad was shown.
void Menu_Handler::PlayLevel() {
  if (bgMusic) bgMusic->setActive(false);
  else reportMissing("Menu_Handler.PlayLevel", "no bgMusic to silence");
  playClick("Menu_Handler.PlayLevel");
  // Shows one only when it is loaded and the gap allows; the loading screen starts with it.
  if (auto* ads = ads::ApplovinAdsManager::SharedInstance()) ads->ShowInterstitialAd();
  else reportMissing("Menu_Handler.PlayLevel", "there is no ApplovinAdsManager");
  // Needs no null check, because the manager is made on first use. This overload leaves an earlier
  // callback in place.
  LoadSceneManager::SharedInstance()->LoadScene(GameScene);
}

void Menu_Handler::RateUs() { studio::AppReviewManager::Request(); }

void Menu_Handler::MoreGames() {
  playClick("Menu_Handler.MoreGames");
  const std::string& page = Services::deployment().developerPageAddress;
  // An empty address ends here with a report, so the link opener is never handed an empty page.
  if (page.empty()) {
    reportMissing("Menu_Handler.MoreGames", "no developer page is configured ([store] developer_page)");
    return;
  }
  if (LinkOpener* links = Services::current().links) links->open(page);
  else reportMissing("Menu_Handler.MoreGames", "there is no link opener");
}

const ClassInfo& Menu_Handler::staticClass() {
  static const ClassInfo& info = ClassBuilder<Menu_Handler>("Menu_Handler")
                                     .field("bgMusic", &Menu_Handler::bgMusic)
                                     .field("loadingPanel", &Menu_Handler::loadingPanel)
                                     .field("Loading_Progress_text", &Menu_Handler::Loading_Progress_text)
                                     .field("loadingImg", &Menu_Handler::loadingImg)
                                     .readOnly("audioSrc", &Menu_Handler::audioSrc)
                                     .op("PlayLevel", &Menu_Handler::PlayLevel)
                                     .op("RateUs", &Menu_Handler::RateUs)
                                     .op("MoreGames", &Menu_Handler::MoreGames)
                                     .build();
  return info;
}

}  // namespace renovo::frontend
