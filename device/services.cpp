#include "platform/services.hpp"

#include <stdexcept>
#include <string>

namespace renovo {
// Going: the last callers move to Services::current()
namespace {

template <typename T>
T& require(T* service, const char* name) {
  if (!service) throw std::logic_error(std::string("No ") + name + " installed in renovo::Services");
  return *service;
}

}  // namespace

SettingsStore& Services::settingsStore() { return require(current().settings, "settings store"); }
Files& Services::fileSystem() { return require(current().files, "file system"); }
RandomSource& Services::randomSource() { return require(current().random, "random source"); }
LocalClock& Services::localClock() { return require(current().clock, "local clock"); }
LinkOpener& Services::linkOpener() { return require(current().links, "link opener"); }
AdNetwork& Services::adMediation() { return require(current().adNetwork, "ad network"); }
InAppReview& Services::inAppReview() { return require(current().review, "in-app review"); }
LocalNotificationService& Services::localNotifications() {
  return require(current().notifications, "local-notification service");
}
HttpClient& Services::httpClient() { return require(current().http, "HTTP client"); }
ImageDownloader& Services::imageDownloader() { return require(current().images, "image downloader"); }
TextConverter& Services::textConverter() { return require(current().text, "text converter"); }

// The configuration is a value that always exists; an empty one means an
// unconfigured deployment (no ads, no store page), which the game must handle anyway.
const DeploymentConfig& Services::deployment() { return current().config; }

Services& Services::current() {
  static Services instance;
  return instance;
}

void Services::install(const Services& services) { current() = services; }

}  // namespace renovo
