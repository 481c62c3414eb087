/*
 * Checks the form of the ad settings in a deployment config and sums up the faults in one line of
 * text. adSettingsProblem looks at the SDK key, then at each unit id, then compares the ids with
 * one another, and joins the messages at the end. The tests look at length and characters only, so
 * a well-formed value may still be unknown to the network.
 */
#include "device/ad_settings_check.hpp"

#include <algorithm>
#include <vector>

namespace renovo::device {

namespace {

constexpr std::size_t kSdkKeyLength = 86;
constexpr std::size_t kAdUnitIdLength = 16;

bool isUrlSafeBase64(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool isValidSdkKey(std::string_view key) {
  return key.size() == kSdkKeyLength && std::all_of(key.begin(), key.end(), isUrlSafeBase64);
}

bool isValidAdUnitId(std::string_view id) {
  return id.size() == kAdUnitIdLength && std::all_of(id.begin(), id.end(), isLowerHex);
}

std::string adSettingsProblem(const DeploymentConfig& config) {
  std::vector<std::string> problems;
  const std::string& key = config.adSdkKey;
  if (key.empty()) {
    problems.push_back("ads.sdk_key is missing");
  } else if (key.size() != kSdkKeyLength) {
    problems.push_back("ads.sdk_key is not 86 characters long");
  } else if (!isValidSdkKey(key)) {
    // The length has already matched, so only the characters can have failed the test.
    problems.push_back("ads.sdk_key holds characters outside letters, digits, '-' and '_'");
  }
  struct Unit {
    const char* name;
    const std::string* id;
  };
  const Unit units[] = {{"ads.interstitial_unit", &config.interstitialAdUnitId},
                        {"ads.rewarded_unit", &config.rewardedAdUnitId},
                        {"ads.banner_unit", &config.bannerAdUnitId}};
  for (const Unit& unit : units) {
    if (unit.id->empty()) problems.push_back(std::string(unit.name) + " is missing");
    else if (!isValidAdUnitId(*unit.id))
      problems.push_back(std::string(unit.name) + " is not 16 lowercase hexadecimal digits");
  }
  // Compares the pairs 0-1, 0-2 and 1-2. Two empty ids are not called equal, since each is already
  // reported as missing.
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = i + 1; j < 3; ++j)
      if (!units[i].id->empty() && *units[i].id == *units[j].id)
        problems.push_back(std::string(units[i].name) + " and " + units[j].name + " are the same id");
  std::string line;
  // Puts the separator before every message but the first, so no problems give an empty line.
  for (const std::string& p : problems) line += (line.empty() ? "" : "; ") + p;
  return line;
}

}  // namespace renovo::device
