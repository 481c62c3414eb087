#pragma once
// Where game code finds the device services. app/ (or a test) installs them at start-up.
// A service that was never installed is null; code checks the field before use, and where
// the game needs the service, says so in one `reportMissing` line (platform/scene_faults.hpp).
#include "platform/ad_network.hpp"
#include "platform/config.hpp"
#include "platform/files.hpp"
#include "platform/http.hpp"
#include "platform/image_downloads.hpp"
#include "platform/in_app_review.hpp"
#include "platform/links.hpp"
#include "platform/local_notifications.hpp"
#include "platform/local_time.hpp"
#include "platform/random.hpp"
#include "platform/settings.hpp"
#include "platform/text_conversion.hpp"

namespace renovo {

struct Services {
  SettingsStore* settings = nullptr;
  Files* files = nullptr;
  RandomSource* random = nullptr;
  LocalClock* clock = nullptr;
  LinkOpener* links = nullptr;
  AdNetwork* adNetwork = nullptr;
  InAppReview* review = nullptr;
  LocalNotificationService* notifications = nullptr;
  HttpClient* http = nullptr;
  ImageDownloader* images = nullptr;
  TextConverter* text = nullptr;
  DeploymentConfig config;

  // The deployment configuration always exists (empty until one is read).
  static const DeploymentConfig& deployment();

  static Services& current();
  static void install(const Services& services);
};

}  // namespace renovo
