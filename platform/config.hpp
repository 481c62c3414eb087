#pragma once
#include <string>

namespace renovo {

// How the desktop's stand-in for the ad-mediation network behaves. Times in seconds,
// fill rates as the share of loads that bring an ad (0 to 1).
struct AdNetworkBehaviour {
  double initializationDelay = 0.5;
  double loadLatency = 0.5;
  double interstitialFillRate = 1;
  double rewardedFillRate = 1;
  double bannerFillRate = 1;
  double rewardedAdLength = 5;
};

// How the desktop's stand-in for the store's review flow answers: after `answerDelay`
// seconds, with success ("none") or the failure named here ("error_unknown",
// "play_store_not_found", "play_store_version_outdated", "client_not_available"). Like a
// phone's store it shows at most `quota` rating dialogs in any `quotaDays` days, and none
// once the player has rated.
struct InAppReviewBehaviour {
  double answerDelay = 0.25;
  std::string failure = "none";
  double quota = 3;
  double quotaDays = 365;
};

// How the HTTP client fetches the in-house ads and their pictures. Seconds and bytes.
struct HttpBehaviour {
  double connectTimeout = 10;
  double timeout = 30;                 // the whole transfer
  double maxBody = 65536;              // an ad service answer
  double maxPictureBytes = 8388608;    // a picture file (8 MiB)
  double maxPictureSide = 4096;        // pixels, width or height
  double maxKeptPicturesBytes = 67108864;  // all pictures kept on the device (64 MiB)
};

// Values of the deployment, read from the configuration file. The SDK key is a
// secret: it is never logged or shown.
struct DeploymentConfig {
  std::string adSdkKey;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string bannerAdUnitId;
  std::string inHouseAdBaseAddress;
  // Extra trusted CA certificates (PEM) beside the system's, for private deployments.
  std::string inHouseAdCaFile;
  std::string developerPageAddress;
  AdNetworkBehaviour adNetwork;
  InAppReviewBehaviour review;
  HttpBehaviour http;
};

}  // namespace renovo
