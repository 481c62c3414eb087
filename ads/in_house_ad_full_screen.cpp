/*
 * Runs one full-screen in-house ad from request to removal. The view starts hidden, asks the web
 * service for its ad, parses the answer, fills the texts and requests the picture, whose arrival
 * reveals everything. Opening the link or closing ends in the same removal, which marks the view
 * closed so that a late answer is ignored.
 */
#include "ads/in_house_ad_full_screen.hpp"

#include "ads/in_house_ad_steps.hpp"
#include "ads/web_request_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/services.hpp"
#include "services/vantor_settings.hpp"

namespace renovo::ads {

void InHouseAdFullScreen::start() {
  if (inhouseAdImage) inhouseAdImage->color = Color(1, 1, 1, 0);
  // The object itself stays active: picture events are dropped for an inactive view, so only its
  // children are switched off.
  setChildrenActive(gameObject(), false);
  invoke("LoadAd", 1.0f);
}

void InHouseAdFullScreen::onDestroy() {
  // An id of 0 means there is no request to cancel.
  if (ImageDownloader* images = Services::current().images; images && picture_) images->cancel(picture_);
}

void InHouseAdFullScreen::LoadAd() {
  vantorSettings = studio::VantorSettings::LoadAsset();
  const studio::VantorSettings* settings = studio::VantorSettings::In(vantorSettings);
  // Without a settings asset the ad with id 2 is requested.
  const int id = settings ? settings->InHouse_Ad_FullScreen_Id : 2;
  // The answer may come after the view is destroyed, so the callback tests this Ref first.
  const Ref<InHouseAdFullScreen> self(this);
  WebRequestManager::SharedInstance()->GetInHouseAdWebRequest(std::to_string(id), [self](const std::string& body) {
    if (self) self->WebRequestCallback(body);
  });
}

void InHouseAdFullScreen::WebRequestCallback(const std::string& data) {
  // Closed while the answer was on its way: the view is going, nothing more to show.
  if (closed_) return;
  log(data);
  InHouseAdObject ad;
  // A refused answer leaves the view hidden, and no new request is made from here.
  if (!InHouseAdObject::FromJson(data, ad)) return;
  adObject = ad;
  loadAdImage(*adObject);
}

// The texts are set while the children are still off, so they appear together with the picture.
// Without a picture service the id is 0 and reveal does not run.
void InHouseAdFullScreen::loadAdImage(const InHouseAdObject& ad) {
  if (inhouseAdTitleText) inhouseAdTitleText->text = ad.title;
  if (inhouseAdDscriptionText) inhouseAdDscriptionText->text = ad.description;
  const Ref<InHouseAdFullScreen> self(this);
  picture_ = requestAdPicture(*this, ad, inhouseAdImage, [self] {
    if (self) self->reveal();
  });
}

void InHouseAdFullScreen::reveal() {
  log("Download has been completed.");
  if (inhouseAdImage) inhouseAdImage->color = Color(1, 1, 1, 1);
  setChildrenActive(gameObject(), true);
}

void InHouseAdFullScreen::OpenURL() {
  // Before an ad has arrived a press does nothing, not even remove the view.
  if (!adObject) return;
  if (LinkOpener* links = Services::current().links) links->open(adObject->urlAndroid);
  remove();
}

void InHouseAdFullScreen::ClosePressed() { remove(); }

void InHouseAdFullScreen::remove() {
  closed_ = true;
  if (ImageDownloader* images = Services::current().images; images && picture_) images->cancel(picture_);
  // Cleared so that onDestroy, a second later, does not cancel the same request again.
  picture_ = 0;
  // Hides the view at once; the object itself goes after 1 second.
  gameObject().setActive(false);
  destroy(&gameObject(), 1.0f);
}

const ClassInfo& InHouseAdFullScreen::staticClass() {
  static const ClassInfo& info = ClassBuilder<InHouseAdFullScreen>("InHouseAdFullScreen")
                                     .field("vantorSettings", &InHouseAdFullScreen::vantorSettings)
                                     .field("inhouseAdImage", &InHouseAdFullScreen::inhouseAdImage)
                                     .field("inhouseAdTitleText", &InHouseAdFullScreen::inhouseAdTitleText)
                                     .field("inhouseAdDscriptionText", &InHouseAdFullScreen::inhouseAdDscriptionText)
                                     .op("LoadAd", &InHouseAdFullScreen::LoadAd)
                                     .op("OpenURL", &InHouseAdFullScreen::OpenURL)
                                     .op("ClosePressed", &InHouseAdFullScreen::ClosePressed)
                                     .build();
  return info;
}

}  // namespace renovo::ads
