#include "ads/web_request_manager.hpp"

#include <memory>

#include "platform/game_object.hpp"
#include "platform/http.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/services.hpp"

namespace renovo::ads {
namespace {

// Cancels its transfer unless released: a routine that ends early (its scene went)
// leaves nothing running and hears nothing back.
class TransferGuard {
 public:
  TransferGuard(HttpClient* client, HttpRequestId id) : client_(client), id_(id) {}
  TransferGuard(const TransferGuard&) = delete;
  TransferGuard& operator=(const TransferGuard&) = delete;
  ~TransferGuard() {
    if (id_ && Services::current().http == client_) client_->cancel(id_);
  }
  void release() { id_ = 0; }

 private:
  HttpClient* client_;
  HttpRequestId id_;
};

std::string lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The body as UTF-8 text: a Latin-1 answer (named so in its content type) is converted,
// anything else is taken as UTF-8 already.
std::string bodyText(const HttpResponse& response) {
  const std::string type = lowered(response.contentType);
  const auto at = type.find("charset=");
  if (at == std::string::npos) return response.body;
  std::string charset = type.substr(at + 8);
  charset = charset.substr(0, charset.find_first_of("; "));
  if (!charset.empty() && charset.front() == '"') charset = charset.substr(1, charset.find('"', 1) - 1);
  if (charset != "iso-8859-1" && charset != "latin1" && charset != "latin-1") return response.body;
  std::string out;
  out.reserve(response.body.size());
  for (unsigned char c : response.body) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xc0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
  }
  return out;
}

}  // namespace

Ref<WebRequestManager> WebRequestManager::sharedInstance;

WebRequestManager::WebRequestManager() : BaseURL(Services::deployment().inHouseAdBaseAddress) {}

WebRequestManager* WebRequestManager::SharedInstance() {
  if (!sharedInstance) {
    GameObject* holder = GameObject::create("WebRequestManager");
    sharedInstance = holder->addComponent<WebRequestManager>();
  }
  return sharedInstance.get();
}

std::string WebRequestManager::unavailableReason() {
  const std::string& base = Services::deployment().inHouseAdBaseAddress;
  if (base.empty()) return "no inhouse_ads.base_address is configured";
  if (lowered(base.substr(0, 8)) != "https://") return "inhouse_ads.base_address is not an https address";
  if (!Services::current().http) return "no HTTP client is installed";
  return {};
}

void WebRequestManager::GetInHouseAdWebRequest(const std::string& adId, WebRequestDelegate callback) {
  if (const std::string reason = unavailableReason(); !reason.empty()) {
    // Once per scene's manager: both views of a scene ask, the player needs one line.
    if (!toldUnavailable_) log("In-house ads are off: " + reason);
    toldUnavailable_ = true;
    return;
  }
  startRoutine(GetRequest(BaseURL + "getAdWithId", "id", adId, std::move(callback)));
}

Routine WebRequestManager::GetRequest(std::string uri, std::string header, std::string headerValue,
                                      WebRequestDelegate callback) {
  struct Outcome {
    bool done = false;
    HttpResponse response;
  };
  auto outcome = std::make_shared<Outcome>();
  HttpRequest request;
  request.address = std::move(uri);
  request.headers = {{"Content-Type", "application/json"}, {std::move(header), std::move(headerValue)}};
  HttpClient* client = &Services::httpClient();
  TransferGuard guard(client, client->get(std::move(request), [outcome](const HttpResponse& response) {
    outcome->response = response;
    outcome->done = true;
  }));
  while (!outcome->done) co_await Wait::nextFrame();
  guard.release();

  const HttpResponse& response = outcome->response;
  if (!response.ok) {
    log("Erro: " + response.error);
    co_return;
  }
  log("All OK");
  log("Status Code: " + std::to_string(response.status));
  if (callback) callback(bodyText(response));
}

const ClassInfo& WebRequestManager::staticClass() {
  static const ClassInfo& info = ClassBuilder<WebRequestManager>("WebRequestManager").build();
  return info;
}

}  // namespace renovo::ads
