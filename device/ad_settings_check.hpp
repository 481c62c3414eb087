#pragma once
// The forms the ad-mediation network accepts: an SDK key of 86 URL-safe Base64
// characters and three different ad unit ids of 16 lowercase hexadecimal digits.
#include <string>
#include <string_view>

#include "platform/config.hpp"

namespace renovo::device {

bool isValidSdkKey(std::string_view key);
bool isValidAdUnitId(std::string_view id);

// Empty when the key and the unit ids have their forms; otherwise one line saying what is
// wrong with each. It names the keys at fault but shows no value: a key pasted into the
// wrong place must not reach the log either.
std::string adSettingsProblem(const DeploymentConfig& config);

}  // namespace renovo::device
