#pragma once
#include <string>

namespace renovo {

// Values of the deployment, read from the configuration file. The SDK key is a
// secret: it is never logged or shown.
struct DeploymentConfig {
  std::string adSdkKey;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string bannerAdUnitId;
  std::string inHouseAdBaseAddress;
  std::string developerPageAddress;
};

}  // namespace renovo
