/*
 * Fills a small ad that sits in a scene. A second after start it requests its ad, sets the title
 * from the answer and asks for the picture, which is made visible with its children on arrival.
 * Pressing it opens the store link and leaves the view in place.
 */
#include "ads/in_house_ad_small.hpp"

#include "ads/in_house_ad_steps.hpp"
#include "ads/web_request_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/services.hpp"
#include "services/vantor_settings.hpp"

namespace renovo::ads {

void InHouseAdSmall::start() {
  if (inhouseAdImage) {
    inhouseAdImage->color = Color(1, 1, 1, 0);
    // Only the picture's children are switched off here, not those of the view. A title placed
    // outside the picture is therefore not hidden by this.
    setChildrenActive(inhouseAdImage->gameObject(), false);
  }
  invoke("LoadAd", 1.0f);
}

void InHouseAdSmall::onDestroy() {
  // Stops a download that would otherwise go on for a view that is gone; 0 means none was started.
  if (ImageDownloader* images = Services::current().images; images && picture_) images->cancel(picture_);
}

void InHouseAdSmall::LoadAd() {
  vantorSettings = studio::VantorSettings::LoadAsset();
  const studio::VantorSettings* settings = studio::VantorSettings::In(vantorSettings);
  // Without a settings asset the ad with id 1 is requested.
  const int id = settings ? settings->InHouse_Ad_Small_Id : 1;
  const Ref<InHouseAdSmall> self(this);
  WebRequestManager::SharedInstance()->GetInHouseAdWebRequest(std::to_string(id), [self](const std::string& body) {
    if (self) self->WebRequestCallback(body);
  });
}

void InHouseAdSmall::WebRequestCallback(const std::string& data) {
  log("Fresh Data" + data);
  InHouseAdObject ad;
  // On a refused answer the title and picture stay as they were and adObject stays empty, so
  // presses do nothing.
  if (!InHouseAdObject::FromJson(data, ad)) return;
  adObject = ad;
  loadAdImage(*adObject);
}

void InHouseAdSmall::loadAdImage(const InHouseAdObject& ad) {
  if (inhouseAdText) inhouseAdText->text = ad.title;
  const Ref<InHouseAdSmall> self(this);
  // The id is kept for onDestroy; the Ref guards reveal against a view destroyed in the meantime.
  picture_ = requestAdPicture(*this, ad, inhouseAdImage, [self] {
    if (self) self->reveal();
  });
}

void InHouseAdSmall::reveal() {
  log("Download has been completed.");
  // The picture is optional: without one the title alone can still show the ad.
  if (!inhouseAdImage) return;
  inhouseAdImage->color = Color(1, 1, 1, 1);
  setChildrenActive(inhouseAdImage->gameObject(), true);
}

void InHouseAdSmall::OpenURL() {
  if (!adObject) return;
  if (LinkOpener* links = Services::current().links) links->open(adObject->urlAndroid);
}

const ClassInfo& InHouseAdSmall::staticClass() {
  static const ClassInfo& info = ClassBuilder<InHouseAdSmall>("InHouseAdSmall")
                                     .field("vantorSettings", &InHouseAdSmall::vantorSettings)
                                     .field("inhouseAdImage", &InHouseAdSmall::inhouseAdImage)
                                     .field("inhouseAdText", &InHouseAdSmall::inhouseAdText)
                                     .op("LoadAd", &InHouseAdSmall::LoadAd)
                                     .op("OpenURL", &InHouseAdSmall::OpenURL)
                                     .build();
  return info;
}

}  // namespace renovo::ads
