// Scripted play of the shipped main menu with both in-house ad views, through the real
// executable, against the example in-house ad service with its shipped ads and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/binary_support.hpp"
#include "support/local_ad_service.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

const std::string kGameContent = RENOVO_SOURCE_DIR "/content";

// Counts matches that do not overlap; the part must not be empty, or the search would stay in
// place.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The service has to be up before the game starts, since the configuration the game is given lies
// in the service's state folder. Its record of requests is read after the game has ended.
TEST(InHouseAdsPlay, TheShippedMenuRevealsBothViewsOnceTheirPicturesArrive) {
  LocalAdService service({.folder = RENOVO_SOURCE_DIR "/tools/inhouse_ad_service"});
  ScratchDir scratch;
  const ProgramRun run = runRenovo({"--headless", "--content", kGameContent, "--config",
                                    (service.state() / "renovo.toml").string(), "--data-dir", scratch.file("data"),
                                    "--script", RENOVO_TEST_DIR "/fixtures/inhouse/menu_ads.play"},
                                   scratch);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Fresh Data{"), std::string::npos) << run.out;
  // One request each, by the ids of the shipped settings.
  std::vector<std::string> ids;
  for (const ServedRequest& r : service.requestsFor("/InhouseAdsAPI/getAdWithId")) ids.push_back(r.header("id"));
  // The two views ask independently and their requests may arrive in either order, so the ids are
  // sorted before they are compared.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2"}));
  // Both pictures were kept for the next start.
  std::size_t kept = 0;
  // Adds 1 for a regular file and 0 for anything else. If the pictures folder is missing the
  // iterator throws, which also fails the test.
  for (const auto& entry : fs::directory_iterator(scratch.file("data") + "/pictures")) kept += entry.is_regular_file();
  EXPECT_EQ(kept, 2u);
}

// The configuration is valid but has no inhouse_ads table, so the ads are off because nothing is
// configured and not because the file was refused.
TEST(InHouseAdsPlay, WithNoServiceTheShippedMenuAsksForNothingAndSaysSoOnce) {
  ScratchDir scratch;
  writeText(scratch.file("renovo.toml"), "[store]\ndeveloper_page = \"https://example.com/dev\"\n");
  const ProgramRun run = runRenovo({"--headless", "--content", kGameContent, "--config", scratch.file("renovo.toml"),
                                    "--data-dir", scratch.file("data"), "--script",
                                    RENOVO_TEST_DIR "/fixtures/inhouse/menu_no_service.play"},
                                   scratch);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // The first count wants the full line and the second just its beginning. Together they rule out
  // a second message that starts alike but gives another reason.
  EXPECT_EQ(occurrences(run.out, "In-house ads are off: no inhouse_ads.base_address is configured\n"), 1u) << run.out;
  EXPECT_EQ(occurrences(run.out, "In-house ads are off"), 1u) << run.out;
  EXPECT_EQ(run.out.find("Fresh Data"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(scratch.file("data") + "/pictures"));
}

// A bad CA file is reported in the log and does not stop the game, hence status 0. Two frames are
// enough because the message is due at start-up, without any answer from the address.
TEST(InHouseAdsPlay, AConfiguredCaFileThatCannotBeUsedIsSaidAtStartUp) {
  ScratchDir scratch;
  writeText(scratch.file("not-pem.txt"), "no certificate here\n");
  struct Case {
    std::string file, line;
  };
  // One file does not exist and the other can be read but holds plain text, and each has to be
  // told apart by its own message.
  const Case cases[] = {
      {scratch.file("missing.pem"), "In-house ads: the CA file " + scratch.file("missing.pem") + " cannot be read"},
      {scratch.file("not-pem.txt"), "In-house ads: the CA file " + scratch.file("not-pem.txt") + " holds no PEM certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    writeText(scratch.file("renovo.toml"),
              "[inhouse_ads]\nbase_address = \"https://localhost:1/InhouseAdsAPI/\"\nca_file = \"" + c.file + "\"\n");
    const ProgramRun run = runRenovo(
        {"--headless", "--frames", "2", "--config", scratch.file("renovo.toml"), "--data-dir", scratch.file("data")},
        scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.line + "\n"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace renovo::test
