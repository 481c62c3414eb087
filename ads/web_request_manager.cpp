/*
 * Fetches one in-house ad by id over HTTP and gives the body to a callback as UTF-8 text.
 * GetInHouseAdWebRequest checks the deployment settings and starts GetRequest as a routine, which
 * sends the request, waits frame by frame on an outcome shared with the HTTP client's callback,
 * and converts the body by the character set its content type names. A request that cannot be
 * sent, fails or cannot be converted leaves the callback uncalled.
 */
#include "ads/web_request_manager.hpp"

#include <memory>
#include <optional>
#include <string_view>

#include "platform/game_object.hpp"
#include "platform/http.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/scene_faults.hpp"
#include "platform/services.hpp"

namespace renovo::ads {
namespace {

// Cancels its transfer unless released: a routine that ends early (its scene went)
// leaves nothing running and hears nothing back.
class TransferGuard {
 public:
  // An id of 0 stands for nothing to cancel, the state release() leaves behind.
  TransferGuard(HttpClient* client, HttpRequestId id) : client_(client), id_(id) {}
  TransferGuard(const TransferGuard&) = delete;
  TransferGuard& operator=(const TransferGuard&) = delete;
  ~TransferGuard() {
    // client_ is a bare pointer, so it is compared with the installed client before use: once that
    // has been swapped or removed, the old one is not called.
    if (id_ && Services::current().http == client_) client_->cancel(id_);
  }
  void release() { id_ = 0; }

 private:
  HttpClient* client_;
  HttpRequestId id_;
};

// ASCII letters only, so the result does not depend on the locale and the bytes of multi-byte
// UTF-8 stay as they are.
std::string lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// The character set a content type names ("application/json; charset=UTF-16"), without
// quotes; empty when it names none.
std::string charsetOf(std::string_view contentType) {
  std::size_t at = contentType.find(';');
  while (at != std::string_view::npos) {
    // For "application/json; charset=UTF-16" the ';' is at 16, " charset=UTF-16" remains, `at`
    // becomes npos, and the trimmed parameter splits at its '=' (7) into "charset" and "UTF-16".
    contentType.remove_prefix(at + 1);
    at = contentType.find(';');
    const std::string parameter = trimmed(contentType.substr(0, at));
    const auto equals = parameter.find('=');
    // `at` is already the next ';' or npos, so continue either moves on or ends the loop.
    if (equals == std::string::npos || lowered(trimmed(parameter.substr(0, equals))) != "charset") continue;
    std::string value = trimmed(parameter.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

// The body as UTF-8 text: as it came unless the answer names another character set,
// which the device's converter turns into UTF-8. None, and one line, when it cannot.
std::optional<std::string> bodyText(const HttpResponse& response) {
  const std::string charset = charsetOf(response.contentType);
  const std::string name = lowered(charset);
  if (name.empty() || name == "utf-8" || name == "utf8") return response.body;
  // Stands as the reason when no converter is installed; otherwise the converter is handed the
  // string for its own.
  std::string problem = "no text converter is installed";
  if (const TextConverter* converter = Services::current().text)
    if (auto text = converter->toUtf8(response.body, charset, problem)) return text;
  log("In-house ad refused: " + problem);
  return std::nullopt;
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
  // substr clamps, so an address shorter than eight characters simply fails the comparison.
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
  // Joined without a separator, so BaseURL has to end in its own slash.
  startRoutine(GetRequest(BaseURL + "getAdWithId", "id", adId, std::move(callback)));
}

// The parameters are taken by value because a coroutine keeps its own copies of them; references
// could dangle after the first wait.
Routine WebRequestManager::GetRequest(std::string uri, std::string header, std::string headerValue,
                                      WebRequestDelegate callback) {
  struct Outcome {
    bool done = false;
    HttpResponse response;
  };
  // Shared with the client's callback, which can then still write to it after this routine's frame
  // has been destroyed.
  auto outcome = std::make_shared<Outcome>();
  HttpRequest request;
  request.address = std::move(uri);
  request.headers = {{"Content-Type", "application/json"}, {std::move(header), std::move(headerValue)}};
  HttpClient* client = Services::current().http;
  if (!client) {
    reportMissing("WebRequestManager.GetRequest", "there is no HTTP client");
    co_return;
  }
  // If the answer comes before get() returns, `done` is already true and the loop below does not
  // wait.
  TransferGuard guard(client, client->get(std::move(request), [outcome](const HttpResponse& response) {
    outcome->response = response;
    outcome->done = true;
  }));
  while (!outcome->done) co_await Wait::nextFrame();
  // The answer is in, so the guard has nothing left to cancel.
  guard.release();

  const HttpResponse& response = outcome->response;
  if (!response.ok) {
    log("Erro: " + response.error);
    co_return;
  }
  log("All OK");
  log("Status Code: " + std::to_string(response.status));
  std::optional<std::string> text = bodyText(response);
  // Calling an empty std::function throws, hence the test on `callback`.
  if (text && callback) callback(*text);
}

const ClassInfo& WebRequestManager::staticClass() {
  static const ClassInfo& info = ClassBuilder<WebRequestManager>("WebRequestManager").build();
  return info;
}

}  // namespace renovo::ads
