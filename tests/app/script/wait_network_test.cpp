// The script runner's wait for the network, against the local example service.
#include <gtest/gtest.h>

#include <optional>

#include "ads/web_request_manager.hpp"
#include "app/script/script_runner.hpp"
#include "support/in_house_fixture.hpp"

namespace renovo::test {
namespace {

// One service is shared by the tests of this suite and has to outlive them, so it is made and
// deleted at suite level. Each test points its own world at it through configFor.
class WaitNetworkTest : public InHouseTest {
 protected:
  static void SetUpTestSuite() {
    service = new LocalAdService();
    // Ad 1 gets an answer, while ad 5 is held back so that its request stays in flight.
    service->putAd("1", R"({"id": 1})");
    service->stallAd("5");
  }
  static void TearDownTestSuite() { delete service; }
  static inline LocalAdService* service = nullptr;
};

TEST_F(WaitNetworkTest, ItReturnsOnceTheAnswersAreInAndFailsNamingWhatIsStillInFlight) {
  open(configFor(*service));
  app::ScriptRunner runner(*world);
  EXPECT_TRUE(runner.runText("wait-network 0\n").passed());  // nothing in flight

  std::optional<std::string> body;
  // The callback writes to body by reference, so body must live until the wait has returned.
  ads::WebRequestManager::SharedInstance()->GetInHouseAdWebRequest("1", [&](const std::string& s) { body = s; });
  const app::ScriptResult answered = runner.runText("wait-network 30\n");
  EXPECT_TRUE(answered.passed()) << answered.message;
  EXPECT_EQ(body, R"({"id": 1})");

  // The callback captures nothing, since this request is still open when the wait gives up.
  ads::WebRequestManager::SharedInstance()->GetInHouseAdWebRequest("5", [](const std::string&) {});
  const app::ScriptResult stalled = runner.runText("wait-network 0.3\n");
  EXPECT_FALSE(stalled.passed());
  // Only the start of the request's address is compared, up to the endpoint name.
  EXPECT_NE(stalled.message.find("still in flight after 0.3 s: request " + service->baseAddress() + "getAdWithId"),
            std::string::npos)
      << stalled.message;
}

TEST_F(WaitNetworkTest, ItWantsASecondsCount) {
  open(configFor(*service));
  app::ScriptRunner runner(*world);
  // The rows are no count, a negative one, a word, and a number above the longest wait allowed; 30
  // was accepted in the test above.
  for (const char* bad : {"wait-network\n", "wait-network -1\n", "wait-network soon\n", "wait-network 4000\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(runner.runText(bad).passed());
  }
}

}  // namespace
}  // namespace renovo::test
