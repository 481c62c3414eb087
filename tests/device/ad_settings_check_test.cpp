/*
 * Checks the text that adSettingsProblem gives for a set of ad settings: empty when they are
 * accepted, otherwise a message naming each faulty setting. Every case starts from the same good
 * settings and applies one change function, so the expected message can be traced to that change.
 * The message is compared in full and then searched for pieces of the key, because it must tell
 * what is wrong without repeating the secret.
 */
#include "device/ad_settings_check.hpp"

#include <gtest/gtest.h>

namespace renovo::device {
namespace {

const std::string kKey = "Qx7_vR2-mN9pLk4TzW8yBcE1fHj6uIo3aSdGhJkLzXcVbNm0QwErTyUiOpAsDfGhJk-_1234567890abcdefgh";

// The three unit ids are all different and each has 16 lowercase hex digits. Two equal ids here
// would add a problem to every case.
DeploymentConfig good() {
  DeploymentConfig c;
  c.adSdkKey = kKey;
  c.interstitialAdUnitId = "0123456789abcdef";
  c.rewardedAdUnitId = "abcdef0123456789";
  c.bannerAdUnitId = "a1b2c3d4e5f60718";
  return c;
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct Case {
  const char* name;
  std::function<void(DeploymentConfig&)> change;
  const char* problem;  // empty: accepted
};

class AdSettingsCheck : public ::testing::TestWithParam<Case> {};

TEST_P(AdSettingsCheck, NamesWhatIsWrongAndNeverShowsTheKey) {
  // The cases depend on this length: index 85 has to be the last character, and removing or adding
  // one has to give 85 or 87.
  ASSERT_EQ(kKey.size(), 86u);
  DeploymentConfig config = good();
  GetParam().change(config);
  const std::string problem = adSettingsProblem(config);
  // Both the original key and the changed one are searched below, in overlapping pieces of six
  // characters. The original matters when a case replaces the key or copies it into another field.
  // A key shorter than six, such as "short" or a cleared one, has no pieces, and writing the bound
  // as at + 6 keeps the unsigned size from wrapping below zero.
  EXPECT_EQ(problem, GetParam().problem);
  // Not the key, nor any piece of it long enough to mean something.
  for (const std::string* secret : {&kKey, static_cast<const std::string*>(&config.adSdkKey)})
    for (std::size_t at = 0; at + 6 <= secret->size(); ++at)
      ASSERT_EQ(problem.find(secret->substr(at, 6)), std::string::npos) << problem;
}

// A missing value has its own message and is not reported as a wrong length or form. The character
// cases keep the length at 86, so the character rule alone is at fault. For equal ids the message
// names the interstitial unit first, although the case changes the banner. A key pasted into a
// unit field must be reported by the field's name, without quoting what it holds.
INSTANTIATE_TEST_SUITE_P(
    Forms, AdSettingsCheck,
    ::testing::Values(
        Case{"Good", [](DeploymentConfig&) {}, ""},
        Case{"KeyMissing", [](DeploymentConfig& c) { c.adSdkKey.clear(); }, "ads.sdk_key is missing"},
        Case{"KeyTooShort", [](DeploymentConfig& c) { c.adSdkKey.pop_back(); },
             "ads.sdk_key is not 86 characters long"},
        Case{"KeyTooLong", [](DeploymentConfig& c) { c.adSdkKey += "A"; }, "ads.sdk_key is not 86 characters long"},
        Case{"KeyWithPlainBase64Plus", [](DeploymentConfig& c) { c.adSdkKey[10] = '+'; },
             "ads.sdk_key holds characters outside letters, digits, '-' and '_'"},
        Case{"KeyWithSlash", [](DeploymentConfig& c) { c.adSdkKey[0] = '/'; },
             "ads.sdk_key holds characters outside letters, digits, '-' and '_'"},
        Case{"KeyWithPadding", [](DeploymentConfig& c) { c.adSdkKey[85] = '='; },
             "ads.sdk_key holds characters outside letters, digits, '-' and '_'"},
        Case{"KeyWithBlank", [](DeploymentConfig& c) { c.adSdkKey[40] = ' '; },
             "ads.sdk_key holds characters outside letters, digits, '-' and '_'"},
        Case{"UnitUppercase", [](DeploymentConfig& c) { c.rewardedAdUnitId = "ABCDEF0123456789"; },
             "ads.rewarded_unit is not 16 lowercase hexadecimal digits"},
        Case{"UnitTooShort", [](DeploymentConfig& c) { c.bannerAdUnitId.pop_back(); },
             "ads.banner_unit is not 16 lowercase hexadecimal digits"},
        Case{"UnitNotHex", [](DeploymentConfig& c) { c.interstitialAdUnitId[3] = 'g'; },
             "ads.interstitial_unit is not 16 lowercase hexadecimal digits"},
        Case{"UnitMissing", [](DeploymentConfig& c) { c.bannerAdUnitId.clear(); }, "ads.banner_unit is missing"},
        Case{"UnitsEqual", [](DeploymentConfig& c) { c.bannerAdUnitId = c.interstitialAdUnitId; },
             "ads.interstitial_unit and ads.banner_unit are the same id"},
        Case{"KeyPastedIntoAUnit", [](DeploymentConfig& c) { c.rewardedAdUnitId = kKey; },
             "ads.rewarded_unit is not 16 lowercase hexadecimal digits"},
        Case{"SeveralAtOnce",
             [](DeploymentConfig& c) {
               // Five allowed characters, so the length is the one complaint about the key.
               c.adSdkKey = "short";
               // A second, independent fault: both have to appear in one message, the key first,
               // joined by a semicolon.
               c.rewardedAdUnitId = c.interstitialAdUnitId;
             },
             "ads.sdk_key is not 86 characters long; ads.interstitial_unit and ads.rewarded_unit are the same id"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace renovo::device
