// The HTTPS client against the local example ad service.
#include "device/curl_http_client.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "support/local_ad_service.hpp"
#include "support/network_wait.hpp"

namespace renovo::device {
namespace {

using test::LocalAdService;

// Three services run for the whole suite, since starting them per test would repeat the setup. Ads
// put by one test therefore stay for the later ones, and tests that add ads use ids of their own
// (11 to 14). The client makes progress when advance() is called, so each test pumps it until the
// callback has run.
class CurlHttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    trusted = new LocalAdService();
    trusted->putAd("2", R"({"id": 2, "title": "Two"})");
    // 100000 spaces and "{}" make 100002 bytes, well over the 65536 named in the expected error.
    trusted->putAd("9", std::string(100000, ' ') + "{}");
    // Two tests lean on this ad: one waits for the client's own timeout, the other cancels the
    // request before that.
    trusted->stallAd("5");
    stranger = new LocalAdService({.names = "localhost,127.0.0.1", .strangerSigner = true});
    elsewhere = new LocalAdService({.names = "elsewhere.invalid", .strangerSigner = false});
  }
  static void TearDownTestSuite() {
    delete trusted;
    delete stranger;
    delete elsewhere;
  }

  // The client is given the CA file of the service it will talk to, so a good certificate passes
  // without touching the system's roots. The timeout of 2 bounds how long the stalled ad holds up
  // its test.
  static DeploymentConfig configFor(const LocalAdService& service) {
    DeploymentConfig config;
    config.inHouseAdCaFile = service.caFile();
    config.http.timeout = 2;
    return config;
  }

  // One GET for ad `id`, run to its end.
  static HttpResponse fetch(CurlHttpClient& client, const std::string& address, const std::string& id) {
    std::optional<HttpResponse> got;
    client.get({address, {{"Content-Type", "application/json"}, {"id", id}}, 0},
               [&](const HttpResponse& r) { got = r; });
    // The callback writes to a local, so the wait has to end before this returns. EXPECT is needed
    // because ASSERT cannot be used in a function that returns a value; if no answer comes, the
    // caller gets a default HttpResponse and its own checks go on.
    EXPECT_TRUE(test::pumpUntil([&] { client.advance(); }, [&] { return got.has_value(); }));
    return got.value_or(HttpResponse{});
  }

  static inline LocalAdService* trusted = nullptr;
  static inline LocalAdService* stranger = nullptr;
  static inline LocalAdService* elsewhere = nullptr;
};

TEST_F(CurlHttpClientTest, AGoodAnswerBringsItsStatusTypeAndBodyAndTheHeadersGoAsGiven) {
  CurlHttpClient client(configFor(*trusted));
  const HttpResponse r = fetch(client, trusted->baseAddress() + "getAdWithId", "2");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"id": 2, "title": "Two"})");
  EXPECT_EQ(r.contentType, "application/json; charset=utf-8");
  EXPECT_TRUE(r.error.empty());
  const auto asked = trusted->requestsFor("/InhouseAdsAPI/getAdWithId");
  ASSERT_FALSE(asked.empty());
  // The service is shared, so its list may hold requests from earlier tests. The last entry is the
  // one just made.
  EXPECT_EQ(asked.back().method, "GET");
  EXPECT_EQ(asked.back().header("id"), "2");
  EXPECT_EQ(asked.back().header("Content-Type"), "application/json");
  EXPECT_EQ(asked.back().bodyLength, 0);
  EXPECT_TRUE(client.inFlight().empty());
}

// Each failure ends with ok false, no body and a reason; nothing is left in flight.
TEST_F(CurlHttpClientTest, FailuresReportAReasonAndNoBody) {
  struct Case {
    const char* what;
    LocalAdService* service;
    std::string address;
    std::string id;
    std::string reasonHas;
    long status;
  };
  // The status column tells how far each exchange got. A 404 and an oversized body still report
  // the server's status, because the response had begun; a refused certificate, a timeout and
  // plain http end without one and report 0.
  const Case cases[] = {
      {"no such ad", trusted, trusted->baseAddress() + "getAdWithId", "77", "404 Not Found", 404},
      {"a CA the client does not trust", stranger, stranger->baseAddress() + "getAdWithId", "2", "certificate", 0},
      {"a certificate for another host", elsewhere, elsewhere->baseAddress() + "getAdWithId", "2", "certificate", 0},
      {"a body over the cap", trusted, trusted->baseAddress() + "getAdWithId", "9", "larger than 65536 bytes", 200},
      {"a server that never answers", trusted, trusted->baseAddress() + "getAdWithId", "5", "timed out", 0},
      {"plain http", trusted, "http://localhost:" + std::to_string(trusted->port()) + "/InhouseAdsAPI/getAdWithId",
       "2", "http", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new client for each case, so the check that nothing is in flight speaks of this request
    // alone.
    CurlHttpClient client(configFor(*c.service));
    const HttpResponse r = fetch(client, c.address, c.id);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find(c.reasonHas), std::string::npos) << r.error;
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(client.inFlight().empty());
  }
}

TEST_F(CurlHttpClientTest, WithoutTheExtraCaTheTestServiceIsNotTrusted) {
  DeploymentConfig config = configFor(*trusted);
  // Address and ad are those of the successful test. Only the missing CA can make the difference.
  config.inHouseAdCaFile.clear();
  CurlHttpClient client(config);
  const HttpResponse r = fetch(client, trusted->baseAddress() + "getAdWithId", "2");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
}

TEST_F(CurlHttpClientTest, AnUnreadableOrEmptyCaFileIsReportedAndTrustsNothingExtra) {
  // The two paths fail in different ways: the first does not exist, while the second is in the
  // service's state folder but is expected to yield no certificate.
  const std::string notPem = (trusted->state() / "server.ext").string();
  for (const std::string& file : {std::string("/nonexistent/ca.pem"), notPem}) {
    SCOPED_TRACE(file);
    DeploymentConfig config = configFor(*trusted);
    config.inHouseAdCaFile = file;
    CurlHttpClient client(config);
    // Asked before any request, so the problem has to be known without a failed fetch to reveal
    // it. The text must name the file.
    EXPECT_NE(client.caProblem().find(file), std::string::npos);
    EXPECT_FALSE(fetch(client, trusted->baseAddress() + "getAdWithId", "2").ok);
  }
}

// The roots are loaded once and shared; nothing else is. Each request comes on a
// connection of its own, every one still checked against the roots of its own client.
TEST_F(CurlHttpClientTest, EachRequestMakesItsOwnConnectionAndEachClientKeepsItsOwnRoots) {
  trusted->putAd("14", R"({"id": 14})");
  const std::string address = trusted->baseAddress() + "getAdWithId";
  CurlHttpClient client(configFor(*trusted));
  // The client's port identifies a connection. Had the second request reused the first one's
  // connection, the same port would be inserted twice and the set would hold 2 entries, not 3.
  std::set<int> ports;
  for (int i = 0; i < 3; ++i) {
    const HttpResponse r = fetch(client, address, "14");
    ASSERT_TRUE(r.ok) << r.error;
    ports.insert(trusted->requestsFor("/InhouseAdsAPI/getAdWithId").back().clientPort);
  }
  EXPECT_EQ(ports.size(), 3u);

  DeploymentConfig systemOnly = configFor(*trusted);
  systemOnly.inHouseAdCaFile.clear();
  // Made while the first client is still alive and has just succeeded. If the extra CA leaked into
  // roots shared between clients, this one would be accepted too.
  CurlHttpClient other(systemOnly);
  const HttpResponse refused = fetch(other, address, "14");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("certificate"), std::string::npos) << refused.error;
  // The other direction: a client without the CA must not have taken it away from the first.
  EXPECT_TRUE(fetch(client, address, "14").ok);
}

TEST_F(CurlHttpClientTest, TwoRequestsAtOnceEachReachTheirOwnCallback) {
  trusted->putAd("11", R"({"id": 11})");
  trusted->putAd("12", R"({"id": 12})");
  CurlHttpClient client(configFor(*trusted));
  // Optionals keep "not answered yet" apart from an answer with an empty body.
  std::optional<std::string> first, second;
  const std::string address = trusted->baseAddress() + "getAdWithId";
  client.get({address, {{"id", "11"}}, 0}, [&](const HttpResponse& r) { first = r.body; });
  client.get({address, {{"id", "12"}}, 0}, [&](const HttpResponse& r) { second = r.body; });
  // Nothing has been pumped yet, so both must still be pending: get() only starts a request and
  // may not call back by itself.
  EXPECT_EQ(client.inFlight().size(), 2u);
  // Waits for both, in whichever order they finish.
  ASSERT_TRUE(test::pumpUntil([&] { client.advance(); }, [&] { return first && second; }));
  EXPECT_EQ(*first, R"({"id": 11})");
  EXPECT_EQ(*second, R"({"id": 12})");
}

TEST_F(CurlHttpClientTest, ACancelledRequestNeverCallsBackAndLeavesNothingInFlight) {
  trusted->putAd("13", R"({"id": 13})");
  CurlHttpClient client(configFor(*trusted));
  const std::string address = trusted->baseAddress() + "getAdWithId";
  bool cancelledCalled = false;
  std::optional<HttpResponse> control;
  // The same flag serves both cancelled requests: one that would hang, and one that the service
  // would have answered.
  const HttpRequestId stalled = client.get({address, {{"id", "5"}}, 0}, [&](const HttpResponse&) { cancelledCalled = true; });
  const HttpRequestId answered = client.get({address, {{"id", "13"}}, 0}, [&](const HttpResponse&) { cancelledCalled = true; });
  // The control asks for the same ad as the cancelled request, and starts after it. Pumping until
  // it answers gives a wrongly surviving callback its chance to run; without that, the flag would
  // stay false whatever cancel() did.
  client.get({address, {{"id", "13"}}, 0}, [&](const HttpResponse& r) { control = r; });
  client.cancel(stalled);
  client.cancel(answered);
  client.cancel(answered);  // twice, and an unknown id: both ignored
  client.cancel(9999);
  ASSERT_TRUE(test::pumpUntil([&] { client.advance(); }, [&] { return control.has_value(); }));
  EXPECT_TRUE(control->ok);
  EXPECT_FALSE(cancelledCalled);
  EXPECT_TRUE(client.inFlight().empty());
}

}  // namespace
}  // namespace renovo::device
