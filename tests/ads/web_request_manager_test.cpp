// The in-house ad service client against the local example service.
#include "ads/web_request_manager.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "support/in_house_fixture.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace renovo::test {
namespace {

using ads::WebRequestManager;

// The three servers live for the whole suite, so stored ads and recorded requests carry over from
// one test to the next. Tests that count requests therefore take the count first and compare
// against it.
class WebRequestManagerTest : public InHouseTest {
 protected:
  // The ids carry meaning in the tests below: 1 and 2 answer normally, 5 is stalled so that its
  // request stays open, and 9 has 100000 spaces plus two braces, 100002 bytes, which is above the
  // 65536 byte cap. Id 404 is not stored, so asking for it gives a not-found answer.
  static void SetUpTestSuite() {
    service = new LocalAdService();
    service->putAd("1", R"({"id": 1, "title": "Small"})");
    service->putAd("2", R"({"id": 2, "title": "Full", "urlAndroid": "market://two"})");
    service->stallAd("5");
    service->putAd("9", std::string(100000, ' ') + "{}");
    stranger = new LocalAdService({.strangerSigner = true});
    elsewhere = new LocalAdService({.names = "elsewhere.invalid"});
  }
  static void TearDownTestSuite() {
    delete service;
    delete stranger;
    delete elsewhere;
  }
  // Set only between SetUpTestSuite and TearDownTestSuite, which is why the case tables that use
  // these pointers are built inside the test bodies.
  static inline LocalAdService* service = nullptr;
  static inline LocalAdService* stranger = nullptr;
  static inline LocalAdService* elsewhere = nullptr;
};

TEST_F(WebRequestManagerTest, AskingForAnAdSendsOneBodylessGetWithTheTwoHeadersAndHandsOnTheBody) {
  open(configFor(*service));
  std::optional<std::string> body;
  const auto before = service->requestsFor("/InhouseAdsAPI/getAdWithId").size();
  WebRequestManager::SharedInstance()->GetInHouseAdWebRequest("2", [&](const std::string& s) { body = s; });
  EXPECT_FALSE(body);  // never within the call
  // The callback writes to a local captured by reference, so the test has to stay in this body,
  // running frames, until the answer is in.
  ASSERT_TRUE(framesUntil([&] { return body.has_value(); }));
  EXPECT_EQ(*body, R"({"id": 2, "title": "Full", "urlAndroid": "market://two"})");
  EXPECT_EQ(Log::captured(), (std::vector<std::string>{"All OK", "Status Code: 200"}));

  const auto asked = service->requestsFor("/InhouseAdsAPI/getAdWithId");
  // Exactly one more than before rules out a resend and makes back() the request just made.
  ASSERT_EQ(asked.size(), before + 1);
  const ServedRequest& r = asked.back();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.path, "/InhouseAdsAPI/getAdWithId");  // no query string
  EXPECT_EQ(r.header("Content-Type"), "application/json");
  // Counted as well as read, since a doubled header could still show the right value.
  EXPECT_EQ(r.headerCount("id"), 1);
  EXPECT_EQ(r.header("id"), "2");
  EXPECT_EQ(r.header("Content-Length"), "");
  EXPECT_EQ(r.bodyLength, 0);
}

// The cases fail at different stages: the status, the signer, the host name, the time limit and
// the size cap. All must end alike, with a single log line holding the reason and no call to the
// callback.
TEST_F(WebRequestManagerTest, AFailedRequestLogsErroWithTheReasonAndNeverCallsBack) {
  struct Case {
    const char* what;
    LocalAdService* server;
    const char* id;
    const char* reasonHas;
  };
  const Case cases[] = {
      {"no such ad", service, "404", "404 Not Found"},
      {"an untrusted CA", stranger, "2", "certificate"},
      {"another host's certificate", elsewhere, "2", "certificate"},
      {"a server that never answers", service, "5", "timed out"},
      {"a body over the cap", service, "9", "the response is larger than 65536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(configFor(*c.server));
    // Cleared after open, so the wait below ends on a line from this request and not on one left
    // by the previous case.
    Log::clearCapture();
    bool called = false;
    WebRequestManager::SharedInstance()->GetInHouseAdWebRequest(c.id, [&](const std::string&) { called = true; });
    ASSERT_TRUE(framesUntil([&] { return !Log::captured().empty(); }));
    // Comes before the checks so that a late callback or a second log line has a chance to show
    // up.
    settle();
    const auto lines = Log::captured();
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(lines[0].rfind("Erro: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.reasonHas), std::string::npos) << lines[0];
    EXPECT_FALSE(called);
  }
}

// UTF-16 code units of `text` (ASCII and the BMP characters used below), in either order.
std::string utf16(const std::u16string& text, bool bigEndian, bool mark) {
  std::string out;
  // Splits a unit into two bytes by shifting, so the result does not depend on the byte order of
  // the host. The euro sign, 0x20ac, becomes 20 ac in big-endian order and ac 20 in little-endian
  // order.
  auto put = [&](char16_t unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xff);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  };
  // The mark goes through the same put as the text, so it comes out as fe ff or ff fe and tells a
  // decoder which order follows.
  if (mark) put(0xfeff);
  for (char16_t unit : text) put(unit);
  return out;
}

TEST_F(WebRequestManagerTest, AnAnswerInTheCharacterSetItsContentTypeNamesReachesTheCallbackAsUtf8) {
  // The literal is broken after \xbc because a hex escape takes in every hex digit that follows,
  // and the c of "che" is one.
  const std::string expected = "{\"title\": \"K\xc3\xbc" "che \xe2\x82\xac \xe2\x80\x9cneu\xe2\x80\x9d\"}";
  const std::u16string text = u"{\"title\": \"K\u00fcche \u20ac \u201cneu\u201d\"}";
  struct Case {
    const char* what;
    std::string contentType;
    std::string body;
    std::string refusal;  // empty: the callback gets `want`, or `expected` when that is empty
    std::string want;
  };
  // The windows-1252 bytes fc, 80, 93 and 94 stand for the same letters as the UTF-8 in
  // `expected`. The refused rows cover an unknown name, a name with an option suffix that must not
  // reach iconv as one, an odd byte count made by adding one "{" to two-byte units, and the byte
  // 81, which has no character in that set.
  const Case cases[] = {
      {"UTF-16 with a little-endian mark", "application/json; charset=UTF-16", utf16(text, false, true), ""},
      {"UTF-16 with a big-endian mark", "application/json; charset=utf-16", utf16(text, true, true), ""},
      {"UTF-16LE, quoted, among other parameters", "application/json; q=1; Charset=\"UTF-16LE\"",
       utf16(text, false, false), ""},
      {"windows-1252", "application/json;charset=windows-1252",
       "{\"title\": \"K\xfc" "che \x80 \x93neu\x94\"}", ""},
      {"ISO-8859-1 by a name glibc lacks", "text/plain; charset=latin-1", "{\"title\": \"caf\xe9\"}", "",
       "{\"title\": \"caf\xc3\xa9\"}"},
      {"UTF-8 named", "application/json; charset=utf-8", expected, ""},
      {"no character set named", "application/json", expected, ""},
      {"a set nobody knows", "application/json; charset=x-klingon", "{}",
       "In-house ad refused: the character set \"x-klingon\" is not known"},
      {"a name with iconv's options", "application/json; charset=UTF-16//IGNORE", utf16(text, false, true),
       "In-house ad refused: the character set \"UTF-16//IGNORE\" is not known"},
      {"UTF-16 cut inside a unit", "application/json; charset=UTF-16LE", utf16(text, false, false) + "{",
       "In-house ad refused: the text is not valid UTF-16LE"},
      {"a byte windows-1252 leaves undefined", "application/json; charset=windows-1252", "{\"title\": \"\x81\"}",
       "In-house ad refused: the text is not valid windows-1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites ad 30 with its own body and content type.
    service->putAd("30", c.body, c.contentType);
    open(configFor(*service));
    std::optional<std::string> body;
    WebRequestManager::SharedInstance()->GetInHouseAdWebRequest("30", [&](const std::string& s) { body = s; });
    // A refused answer never fills `body`, so the wait also ends once no request is in flight.
    ASSERT_TRUE(framesUntil([&] { return body.has_value() || services->http.inFlight().empty(); }));
    settle();
    if (c.refusal.empty()) {
      ASSERT_TRUE(body.has_value());
      EXPECT_EQ(*body, c.want.empty() ? expected : c.want);
      EXPECT_EQ(Log::captured(), (std::vector<std::string>{"All OK", "Status Code: 200"}));
    } else {
      EXPECT_FALSE(body.has_value());
      const auto lines = Log::captured();
      // The transfer itself succeeded, so the status is still logged before the refusal; only the
      // conversion of the text failed.
      ASSERT_EQ(lines.size(), 3u);
      EXPECT_EQ(lines[1], "Status Code: 200");
      EXPECT_EQ(lines[2].rfind(c.refusal, 0), 0u) << lines[2];
    }
    // The exact log comparisons need each case to start from an empty capture.
    Log::clearCapture();
  }
  // The service outlives this test, so the content type stored for ad 30 is taken away again.
  std::filesystem::remove(service->folder() / "ads" / "30.type");
}

// Both requests start before a frame runs, so they overlap; comparing each body shows that the
// answers are not swapped or given to the last callback only.
TEST_F(WebRequestManagerTest, TwoRequestsInOneFrameEachReachTheirOwnCallback) {
  open(configFor(*service));
  std::optional<std::string> small, full;
  WebRequestManager* manager = WebRequestManager::SharedInstance();
  manager->GetInHouseAdWebRequest("1", [&](const std::string& s) { small = s; });
  manager->GetInHouseAdWebRequest("2", [&](const std::string& s) { full = s; });
  ASSERT_TRUE(framesUntil([&] { return small && full; }));
  EXPECT_EQ(*small, R"({"id": 1, "title": "Small"})");
  EXPECT_EQ(*full, R"({"id": 2, "title": "Full", "urlAndroid": "market://two"})");
}

TEST_F(WebRequestManagerTest, ASceneChangeAbandonsARequestInFlightSilently) {
  open(configFor(*service));
  bool called = false;
  // Ad 5 never answers, which guarantees the request is still open when the scene changes.
  WebRequestManager::SharedInstance()->GetInHouseAdWebRequest("5", [&](const std::string&) { called = true; });
  world->frame();
  ASSERT_EQ(services->http.inFlight().size(), 1u);
  Log::clearCapture();
  SceneManager::loadScene(1);
  world->frame();
  world->frame();
  EXPECT_TRUE(services->http.inFlight().empty());
  // Past the time limit the abandoned request would have ended at.
  framesUntil([] { return false; }, 2.5);
  EXPECT_FALSE(called);
  EXPECT_TRUE(Log::captured().empty());
}

TEST_F(WebRequestManagerTest, TheSharedInstanceIsOnePerSceneOnAnObjectOfItsName) {
  open(configFor(*service));
  WebRequestManager* first = WebRequestManager::SharedInstance();
  EXPECT_EQ(WebRequestManager::SharedInstance(), first);
  EXPECT_EQ(first->gameObject().name(), "WebRequestManager");
  EXPECT_EQ(GameObject::find("WebRequestManager"), &first->gameObject());
  // A Ref turns false once its object is destroyed, whereas the raw pointer `first` must not be
  // followed after the scene change.
  Ref<WebRequestManager> kept(first);
  SceneManager::loadScene(1);
  // The old scene goes away during a frame, not within loadScene, so this has to run before the
  // checks.
  world->frame();
  EXPECT_FALSE(kept);
  WebRequestManager* second = WebRequestManager::SharedInstance();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->alive());
  EXPECT_EQ(GameObject::find("WebRequestManager"), &second->gameObject());
}

TEST_F(WebRequestManagerTest, WithoutAnHttpsBaseAddressNothingIsAskedAndOneLineSaysWhy) {
  struct Case {
    std::string base;
    const char* line;
  };
  const Case cases[] = {
      {"", "In-house ads are off: no inhouse_ads.base_address is configured"},
      {"http://localhost:" + std::to_string(service->port()) + "/InhouseAdsAPI/",
       "In-house ads are off: inhouse_ads.base_address is not an https address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    DeploymentConfig config = configFor(*service);
    config.inHouseAdBaseAddress = c.base;
    open(config);
    // Clearing after open means the single line checked below has to come from the requests
    // themselves.
    Log::clearCapture();
    const auto before = service->requests().size();
    bool called = false;
    WebRequestManager::SharedInstance()->GetInHouseAdWebRequest("1", [&](const std::string&) { called = true; });
    WebRequestManager::SharedInstance()->GetInHouseAdWebRequest("2", [&](const std::string&) { called = true; });
    EXPECT_TRUE(services->http.inFlight().empty());
    for (int i = 0; i < 10; ++i) world->frame();
    EXPECT_FALSE(called);
    // Two requests were made but the vector holds one line, so the second one must not repeat the
    // message.
    EXPECT_EQ(Log::captured(), std::vector<std::string>{c.line});
    EXPECT_EQ(service->requests().size(), before);
  }
}

}  // namespace
}  // namespace renovo::test
