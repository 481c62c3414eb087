#pragma once
// The client of the studio's in-house ad service: asks for one ad by id and hands the
// answer's body to a callback. One manager per scene, made on the scene's first request;
// a request still running when the scene goes ends with it, silently.
#include <string>

#include "ads/web_request_delegate.hpp"
#include "platform/component.hpp"
#include "platform/object.hpp"

namespace renovo::ads {

class WebRequestManager : public Component {
  RENOVO_COMPONENT(WebRequestManager)

  WebRequestManager();

  static WebRequestManager* SharedInstance();

  // Returns at once; `callback` runs later with the body, only if the request succeeds.
  // `adId` is the ad's id as decimal text, sent in the header "id".
  void GetInHouseAdWebRequest(const std::string& adId, WebRequestDelegate callback);

  // Why no request can be sent (no usable base address); empty when they can.
  static std::string unavailableReason();

 private:
  Routine GetRequest(std::string uri, std::string header, std::string headerValue, WebRequestDelegate callback);

  // The service's address up to and including "InhouseAdsAPI/", from the deployment.
  std::string BaseURL;
  bool toldUnavailable_ = false;
  static Ref<WebRequestManager> sharedInstance;
};

}  // namespace renovo::ads
