// Scripted play of a menu with both in-house ad views, through the real executable,
// against the example in-house ad service with its shipped ads and pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/binary_support.hpp"
#include "support/local_ad_service.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

// A content folder of the fixture menu and the shipped template, sprite and an empty
// settings asset.
std::string menuContent(const ScratchDir& scratch) {
  const fs::path content = fs::path(scratch.path()) / "content";
  const fs::path shipped = fs::path(RENOVO_SOURCE_DIR) / "content";
  for (const char* folder : {"scenes", "templates", "sprites", "assets"}) fs::create_directories(content / folder);
  fs::copy_file(fs::path(RENOVO_TEST_DIR) / "fixtures/inhouse/menu.json", content / "scenes/menu.json");
  fs::copy_file(shipped / "templates/InHouseFullScreenAdCanvas.json", content / "templates/InHouseFullScreenAdCanvas.json");
  fs::copy_file(shipped / "sprites/round_button.json", content / "sprites/round_button.json");
  writeText((content / "assets/VantorSettings.json").string(), R"({ "object": { "name": "VantorSettings" } })");
  writeText((content / "build.json").string(), R"({ "scenes": ["scenes/menu.json"] })");
  return content.string();
}

TEST(InHouseAdsPlay, TheMenuRevealsBothViewsOnceTheirPicturesArrive) {
  LocalAdService service({.folder = RENOVO_SOURCE_DIR "/tools/inhouse_ad_service"});
  ScratchDir scratch;
  const ProgramRun run = runRenovo({"--headless", "--content", menuContent(scratch), "--config",
                                    (service.state() / "renovo.toml").string(), "--data-dir", scratch.file("data"),
                                    "--script", RENOVO_TEST_DIR "/fixtures/inhouse/menu_ads.play"},
                                   scratch);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Fresh Data{"), std::string::npos) << run.out;
  // Both pictures were kept for the next start.
  std::size_t kept = 0;
  for (const auto& entry : fs::directory_iterator(scratch.file("data") + "/pictures")) kept += entry.is_regular_file();
  EXPECT_EQ(kept, 2u);
}

TEST(InHouseAdsPlay, AConfiguredCaFileThatCannotBeUsedIsSaidAtStartUp) {
  ScratchDir scratch;
  writeText(scratch.file("not-pem.txt"), "no certificate here\n");
  struct Case {
    std::string file, line;
  };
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
