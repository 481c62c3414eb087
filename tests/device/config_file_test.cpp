/*
 * Checks how a TOML file becomes a DeploymentConfig and what is reported when it does not. Most
 * tests pass a text through loadText and then compare the returned config, the error string and
 * the captured log lines. A refused file gives no config and an error naming the path, with the
 * line where there is one; an unknown key only gives a log line and loading goes on. Other tests
 * call redacted, the printable form of a config, and look for values that must or must not show.
 * Many messages are compared whole, so rewording one or moving a limit in the loader has to be
 * matched here.
 */
#include "device/config_file.hpp"

#include <gtest/gtest.h>

#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::QuietLog;
using testing::TempDir;

// Its letters and digits are mixed so that no six-character piece is likely to occur in an
// ordinary message; the leak test below searches for pieces of that length.
constexpr const char* kSecret = "SK-live-7f3a9c2e41b8d605";

// Each call overwrites the same file in the given folder, so one test can load many texts in turn,
// and the expected messages can be built from a single path.
std::optional<DeploymentConfig> loadText(const TempDir& dir, const std::string& text, std::string& error) {
  const std::string path = dir.file("renovo.toml");
  testing::writeFile(path, text);
  return loadDeploymentConfig(path, error);
}

TEST(ConfigFile, ReadsEveryKey) {
  QuietLog quiet;
  TempDir dir;
  // Starts out filled so that the later comparison with "" proves that a successful load clears
  // the caller's string.
  std::string error = "stale";
  const auto config = loadText(dir,
                               "# A comment\n"
                               "[ads]\n"
                               "sdk_key = \"key-1\"\n"
                               "interstitial_unit = \"inter-2\"\n"
                               "rewarded_unit = \"reward-3\"\n"
                               "banner_unit = \"banner-4\"\n"
                               "\n"
                               "[inhouse_ads]\n"
                               "base_address = \"https://ads.example.com/v1\"\n"
                               "\n"
                               "[store]\n"
                               "developer_page = \"market://dev?id=42\"\n",
                               error);
  ASSERT_TRUE(config.has_value()) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(config->adSdkKey, "key-1");
  EXPECT_EQ(config->interstitialAdUnitId, "inter-2");
  EXPECT_EQ(config->rewardedAdUnitId, "reward-3");
  EXPECT_EQ(config->bannerAdUnitId, "banner-4");
  EXPECT_EQ(config->inHouseAdBaseAddress, "https://ads.example.com/v1");
  EXPECT_EQ(config->developerPageAddress, "market://dev?id=42");
  // An empty log means that every key in the text was recognised, since an unknown one would have
  // left a line.
  EXPECT_TRUE(Log::captured().empty());
}

TEST(ConfigFile, TheExampleFileNamesEveryKeyAndLoads) {
  QuietLog quiet;
  std::string error;
  // Reads the example from the source tree rather than a copy, so renaming a key in the loader
  // without changing the example makes this test fail.
  const auto config = loadDeploymentConfig(std::string(RENOVO_SOURCE_DIR) + "/content/renovo.example.toml", error);
  ASSERT_TRUE(config.has_value()) << error;
  // Only these six strings are checked for a value; a new key has to be added to the list to be
  // covered.
  for (const std::string* value : {&config->adSdkKey, &config->interstitialAdUnitId, &config->rewardedAdUnitId,
                                   &config->bannerAdUnitId, &config->inHouseAdBaseAddress,
                                   &config->developerPageAddress}) {
    EXPECT_FALSE(value->empty());
  }
  EXPECT_TRUE(Log::captured().empty());
}

TEST(ConfigFile, UnknownKeysAreLoggedOneLineEachAndSkipped) {
  QuietLog quiet;
  TempDir dir;
  std::string error;
  const auto config = loadText(dir,
                               "colour = \"blue\"\n"
                               "[ads]\n"
                               "banner_unit = \"b\"\n"
                               "banner_size = 3\n"
                               "[weather]\n"
                               "rain = true\n"
                               "snow = false\n",
                               error);
  ASSERT_TRUE(config.has_value()) << error;
  EXPECT_EQ(config->bannerAdUnitId, "b");
  const auto lines = Log::captured();
  ASSERT_EQ(lines.size(), 3u);
  const std::string prefix = "Unknown key in configuration file " + dir.file("renovo.toml");
  EXPECT_EQ(lines, (std::vector<std::string>{prefix + ":1: colour", prefix + ":4: ads.banner_size",
                                             prefix + ":5: weather"}));
}

TEST(ConfigFile, BrokenFilesAreRejectedNamingTheFileAndLine) {
  QuietLog quiet;
  TempDir dir;
  // Each second part is joined directly to the path when searched for, so it begins with the colon
  // and the line number. For syntax errors only the line is pinned and the parser's own wording is
  // left open; for wrong types the text after it is checked too.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[ads]\nbanner_unit = \"b\"\n[store\n", ":3"},
      {"[ads]\nbanner_unit = \"unterminated\n", ":2"},
      {"[ads]\nbanner_unit = 5\n", ":2: ads.banner_unit must be a string"},
      {"[store]\n\ndeveloper_page = [\"a\", \"b\"]\n", ":3: store.developer_page must be a string"},
      {"ads = \"everything\"\n", ":1: ads must be a table"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(loadText(dir, text, error).has_value());
    EXPECT_NE(error.find(dir.file("renovo.toml") + expected), std::string::npos) << error;
  }

  std::string error;
  EXPECT_FALSE(loadDeploymentConfig(dir.file("missing.toml"), error).has_value());
  // There is no line to name when the file cannot be opened, so the path alone must appear.
  EXPECT_NE(error.find(dir.file("missing.toml")), std::string::npos) << error;
}

// Keys and tables nested past the bound are refused before toml++ sees them (a dotted
// key of 40,000 parts overflows its stack); up to the bound they load as usual.
TEST(ConfigFile, NestingPastTheBoundIsRefusedNamingTheLine) {
  QuietLog quiet;
  TempDir dir;
  // Builds a dotted key with count parts in all: parts(3) is "ads.k.k".
  auto parts = [](int count, const char* first = "ads") {
    std::string key = first;
    for (int i = 1; i < count; ++i) key += ".k";
    return key;
  };
  // The limit is 32 levels. parts(33) is one too many, and the two inline keys of 20 parts are
  // each within it but add up to 40, so depth has to be counted across values and not key by key.
  // The other texts put the long key in an assignment, a table header and an array-of-tables
  // header.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"[ads]\nbanner_unit = \"b\"\n" + parts(40000) + " = 1\n", ":3"},
      {"[" + parts(40000) + "]\n", ":1"},
      {"\n[[" + parts(40000) + "]]\n", ":2"},
      {"x = { " + parts(20) + " = { " + parts(20) + " = 1 } }\n", ":1"},
      {parts(33) + " = 1\n", ":1"},
  };
  for (const auto& [text, line] : refused) {
    // The longest texts run to some 80000 characters, which would drown a failure message.
    SCOPED_TRACE(text.substr(0, 80));
    std::string error;
    EXPECT_FALSE(loadText(dir, text, error).has_value());
    EXPECT_EQ(error, "Configuration file " + dir.file("renovo.toml") + line +
                         " nests tables, keys or values deeper than 32 levels");
  }

  std::string error;
  // The [ads] header is one level and the key adds 31, which makes exactly 32. The key itself is
  // unknown, and that does not stop the load, so banner_unit is still read.
  const auto config = loadText(dir, "[ads]\nbanner_unit = \"b\"\n" + parts(31, "deep") + " = 1\n", error);
  ASSERT_TRUE(config.has_value()) << error;
  EXPECT_EQ(config->bannerAdUnitId, "b");
}

// However the key is written, correctly or not, no piece of it reaches the log or
// an error message.
TEST(ConfigFile, TheSdkKeyNeverAppearsInTheLogOrAnError) {
  QuietLog quiet;
  TempDir dir;
  const std::string key = kSecret;
  // A key of digits only: toml++ quotes a number too large for 64 bits whole.
  const std::string digits = "918273645546372819283746";
  // The texts place the key in wrong types, unclosed quotes, duplicates, tables and numbers,
  // because each of these can lead to a different message, some of them worded by the parser,
  // which may quote the input. A few are valid for the key and wrong elsewhere, so that an error
  // about a neighbouring line is covered as well.
  const std::vector<std::string> files = {
      "[ads]\nsdk_key = " + digits + "\n",
      "[ads]\nsdk_key = 0x" + digits + "\n",
      "[ads]\nsdk_key = \"" + key + "\"\nsdk_kee = \"typo\"\n[extra]\nx = 1\n",
      "[ads]\nsdk_key = " + key + "\n",
      "[ads]\nsdk_key = \"" + key + "\n",
      "[ads]\nsdk_key = '" + key + "\n",
      "[ads]\nsdk_key = \"\"\"" + key + "\nmore\n",
      "[ads]\nsdk_key = 1" + key + "\n",
      "[ads]\nsdk_key = [\"" + key + "\"]\n",
      "[ads]\nsdk_key = { value = \"" + key + "\" }\n",
      "[ads]\nsdk_key = \"" + key + "\"\nsdk_key = \"" + key + "\"\n",
      "[ads]\nsdk_key = \"" + key + "\" banner_unit = \"b\"\n",
      "[ads]\nsdk_key = \"" + key + "\"\nbanner_unit = 5\n",
      "ads = { sdk_key = \"" + key + "\", banner_unit = 5 }\n",
      "ads.sdk_key = \"" + key + "\"\nads = 3\n",
  };
  for (const std::string& text : files) {
    SCOPED_TRACE(text);
    // Each text is judged by its own log lines only, and a failure then points at the text that
    // caused it.
    Log::clearCapture();
    std::string error;
    const auto config = loadText(dir, text, error);
    // Gathers everything a reader could get to see: the error, the redacted config if the load
    // succeeded, and below that each log line.
    std::string shown = error + "\n" + (config ? redacted(*config) : "");
    for (const auto& line : Log::captured()) shown += "\n" + line;
    for (const std::string& secret : {key, digits}) {
      // Looks for every run of six characters, so a shortened or partly masked key is caught as
      // well as a whole one. The 24 digits, for example, give 19 overlapping pieces, starting at 0
      // to 18.
      for (size_t at = 0; at + 6 <= secret.size(); ++at) {
        ASSERT_EQ(shown.find(secret.substr(at, 6)), std::string::npos) << shown;
      }
    }
  }
}

TEST(ConfigFile, RedactedShowsWhetherTheKeyIsSetButNeverTheKey) {
  DeploymentConfig config;
  config.bannerAdUnitId = "00000000000000b4";
  // The unset state is checked before the key is filled in, since a fixed "<set>" would otherwise
  // pass.
  EXPECT_NE(redacted(config).find("ads.sdk_key=<unset>"), std::string::npos);
  config.adSdkKey = kSecret;
  const std::string shown = redacted(config);
  EXPECT_NE(shown.find("ads.sdk_key=<set>"), std::string::npos) << shown;
  // Hiding is limited to the key: an ad unit of the expected shape stays readable in full.
  EXPECT_NE(shown.find("00000000000000b4"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(kSecret), std::string::npos) << shown;
}

TEST(ConfigFile, RedactedHidesAKeyPastedIntoAnAdUnit) {
  DeploymentConfig config;
  // Someone may paste the key into the wrong field. An ad unit that does not look like one is
  // therefore shown as malformed instead of being printed, while the sixteen hex digits below
  // appear as they are.
  config.rewardedAdUnitId = kSecret;
  config.interstitialAdUnitId = "0123456789abcdef";
  const std::string shown = redacted(config);
  EXPECT_NE(shown.find("ads.rewarded_unit=<malformed>"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ads.interstitial_unit=\"0123456789abcdef\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("ads.banner_unit=\"\""), std::string::npos) << "empty is not malformed: " << shown;
  EXPECT_EQ(shown.find(kSecret), std::string::npos) << shown;
}

TEST(ConfigFile, TheReviewTableNamesAFailureFromItsList) {
  QuietLog quiet;
  TempDir dir;
  std::string error;
  auto config = loadText(dir, "[in_app_review]\nanswer_delay = 1.5\nfailure = \"play_store_not_found\"\n", error);
  ASSERT_TRUE(config.has_value()) << error;
  EXPECT_EQ(config->review.answerDelay, 1.5);
  EXPECT_EQ(config->review.failure, "play_store_not_found");
  EXPECT_NE(redacted(*config).find("in_app_review.failure=\"play_store_not_found\""), std::string::npos);

  // The same folder and error string are used again, so this load also shows that a good one
  // before it does not linger in the result.
  config = loadText(dir, "[in_app_review]\nfailure = \"sometimes\"\n", error);
  EXPECT_FALSE(config.has_value());
  // The message lists each accepted word in order, so adding a failure to the loader changes this
  // text.
  EXPECT_EQ(error, "Configuration file " + dir.file("renovo.toml") +
                       ":2: in_app_review.failure must be one of \"none\", \"error_unknown\", \"play_store_not_found\", "
                       "\"play_store_version_outdated\", \"client_not_available\"");
}

TEST(ConfigFile, TheReviewTableSetsTheStoresQuotaAsAWholeCountOverDays) {
  QuietLog quiet;
  TempDir dir;
  std::string error;
  // quota_days takes a fraction while quota does not, which the first of the bad lines below
  // confirms.
  auto config = loadText(dir, "[in_app_review]\nquota = 1\nquota_days = 30.5\n", error);
  ASSERT_TRUE(config.has_value()) << error;
  EXPECT_EQ(config->review.quota, 1);
  EXPECT_EQ(config->review.quotaDays, 30.5);
  // Pins the two entries next to each other, in this order and with one space between them.
  EXPECT_NE(redacted(*config).find("in_app_review.quota=1 in_app_review.quota_days=30.5"), std::string::npos)
      << redacted(*config);
  // Compared with a freshly made struct rather than with literal numbers, so changing a default
  // does not break the test; what is checked is that an absent key leaves it alone.
  const InAppReviewBehaviour defaults;
  config = loadText(dir, "[in_app_review]\n", error);
  ASSERT_TRUE(config.has_value()) << error;
  EXPECT_EQ(config->review.quota, defaults.quota);
  EXPECT_EQ(config->review.quotaDays, defaults.quotaDays);

  struct Bad {
    const char* line;
    const char* error;
  };
  for (const Bad& bad : {Bad{"quota = 2.5", "in_app_review.quota must be a whole number from 0 to 1000"},
                         Bad{"quota = 1001", "in_app_review.quota must be a whole number from 0 to 1000"},
                         Bad{"quota = \"3\"", "in_app_review.quota must be a whole number from 0 to 1000"},
                         Bad{"quota_days = 0", "in_app_review.quota_days must be a number from 1 to 36500"}}) {
    config = loadText(dir, std::string("[in_app_review]\n") + bad.line + "\n", error);
    EXPECT_FALSE(config.has_value()) << bad.line;
    EXPECT_EQ(error, "Configuration file " + dir.file("renovo.toml") + ":2: " + bad.error) << bad.line;
  }
}

TEST(ConfigFile, TheAdNetworkTableTakesNumbersInTheirRanges) {
  QuietLog quiet;
  TempDir dir;
  std::string error;
  // Whole numbers are accepted where a fraction would be, and the fill rates 0 and 1 show that
  // both ends of the range belong to it.
  auto config = loadText(dir,
                         "[ad_network]\n"
                         "initialization_delay = 2\n"
                         "load_latency = 0.125\n"
                         "interstitial_fill_rate = 0.5\n"
                         "rewarded_fill_rate = 0\n"
                         "banner_fill_rate = 1\n"
                         "rewarded_ad_length = 15\n",
                         error);
  ASSERT_TRUE(config.has_value()) << error;
  EXPECT_EQ(config->adNetwork.initializationDelay, 2);
  EXPECT_EQ(config->adNetwork.loadLatency, 0.125);
  EXPECT_EQ(config->adNetwork.interstitialFillRate, 0.5);
  EXPECT_EQ(config->adNetwork.rewardedFillRate, 0);
  EXPECT_EQ(config->adNetwork.bannerFillRate, 1);
  EXPECT_EQ(config->adNetwork.rewardedAdLength, 15);

  const AdNetworkBehaviour defaults;
  config = loadText(dir, "[ad_network]\n", error);
  ASSERT_TRUE(config.has_value()) << error;
  EXPECT_EQ(config->adNetwork.loadLatency, defaults.loadLatency) << "absent keys keep their defaults";

  struct Bad {
    const char* line;
    const char* error;
  };
  // nan needs its own case because each ordering comparison with it is false: a check that rejects
  // only what is below 0 or above 1 would let it through.
  for (const Bad& bad : {Bad{"interstitial_fill_rate = 1.5", "ad_network.interstitial_fill_rate must be a number from 0 to 1"},
                         Bad{"load_latency = -1", "ad_network.load_latency must be a number from 0 to 3600"},
                         Bad{"rewarded_ad_length = \"long\"", "ad_network.rewarded_ad_length must be a number from 0 to 3600"},
                         Bad{"banner_fill_rate = nan", "ad_network.banner_fill_rate must be a number from 0 to 1"}}) {
    config = loadText(dir, std::string("[ad_network]\n") + bad.line + "\n", error);
    EXPECT_FALSE(config.has_value()) << bad.line;
    EXPECT_EQ(error, "Configuration file " + dir.file("renovo.toml") + ":2: " + bad.error) << bad.line;
  }
}

TEST(ConfigFile, TheInHouseAdsTableTakesTheCaFileAndTheHttpLimitsInTheirRanges) {
  QuietLog quiet;
  TempDir dir;
  std::string error;
  // Every value differs from the others, so two limits read into each other's field would be
  // noticed.
  auto config = loadText(dir,
                         "[inhouse_ads]\n"
                         "base_address = \"https://ads.example.com/InhouseAdsAPI/\"\n"
                         "ca_file = \"/etc/renovo/ca.pem\"\n"
                         "connect_timeout = 2.5\n"
                         "timeout = 7\n"
                         "max_body = 1000\n"
                         "max_picture_bytes = 2000\n"
                         "max_picture_side = 64\n"
                         "max_kept_pictures_bytes = 30000\n",
                         error);
  ASSERT_TRUE(config.has_value()) << error;
  EXPECT_EQ(config->inHouseAdCaFile, "/etc/renovo/ca.pem");
  EXPECT_EQ(config->http.connectTimeout, 2.5);
  EXPECT_EQ(config->http.timeout, 7);
  EXPECT_EQ(config->http.maxBody, 1000);
  EXPECT_EQ(config->http.maxPictureBytes, 2000);
  EXPECT_EQ(config->http.maxPictureSide, 64);
  EXPECT_EQ(config->http.maxKeptPicturesBytes, 30000);
  EXPECT_TRUE(Log::captured().empty());

  const HttpBehaviour defaults;
  config = loadText(dir, "[inhouse_ads]\n", error);
  ASSERT_TRUE(config.has_value()) << error;
  EXPECT_EQ(config->http.timeout, defaults.timeout);
  EXPECT_EQ(config->http.maxBody, defaults.maxBody);

  struct Bad {
    const char* line;
    const char* error;
  };
  // The two timeouts have different upper ends: 5000 is past the 3600 for the whole request,
  // whereas the connect timeout stops at 600 and is tried from below, with 0 against a minimum of
  // 0.1. The top for max_body, 1073741824, is 2 to the power of 30, and that for the picture side,
  // 16384, is 2 to the power of 14.
  for (const Bad& bad : {Bad{"connect_timeout = 0", "inhouse_ads.connect_timeout must be a number from 0.1 to 600"},
                         Bad{"timeout = 5000", "inhouse_ads.timeout must be a number from 0.1 to 3600"},
                         Bad{"max_body = 0", "inhouse_ads.max_body must be a number from 1 to 1073741824"},
                         Bad{"max_picture_side = 20000", "inhouse_ads.max_picture_side must be a number from 1 to 16384"},
                         Bad{"ca_file = 3", "inhouse_ads.ca_file must be a string"}}) {
    // The table holds only the bad line, so the whole message can be compared and no other key can
    // be the cause.
    config = loadText(dir, std::string("[inhouse_ads]\n") + bad.line + "\n", error);
    EXPECT_FALSE(config.has_value()) << bad.line;
    EXPECT_EQ(error, "Configuration file " + dir.file("renovo.toml") + ":2: " + bad.error) << bad.line;
  }
}

}  // namespace
}  // namespace renovo::device
