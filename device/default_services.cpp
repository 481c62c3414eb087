/*
 * Builds the services of one data directory and ties them together. services() collects their
 * addresses, install() publishes that set, and advance() then moves the time-driven ones on. The
 * set points into the object, so the destructor takes back whichever pointers are still the
 * installed ones.
 */
#include "device/default_services.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace renovo::device {

// Members are built in the header's order, not this list's: clock before notifications, config
// before the members that read it. The review's time callback asks localClock() at each call, so
// it follows a clock simulated later.
DeviceServices::DeviceServices(const std::string& dataDirectory, DeploymentConfig deployment,
                               [[maybe_unused]] std::string linkProgram)
    : files(dataDirectory),
      settings(files.dataPath() + "/settings.sqlite"),
      notifications(files.dataPath() + "/notifications.sqlite", clock),
#ifndef __EMSCRIPTEN__
      links(std::move(linkProgram)),
#endif
      config(std::move(deployment)),
      adNetwork(config),
      review(config.review, files.dataPath() + "/store-review-quota.txt",
             [this] { return secondsSinceEpoch(localClock().now()); }),
      http(config),
      images(http, files.dataPath(), config.http) {
  // The store's dialog does not come up over an ad; it waits for the ad to go.
  review.setWaitWhile([this] { return adNetwork.adOnScreen().has_value(); });
}

DeviceServices::~DeviceServices() {
  Services& current = Services::current();
  if (current.settings == &settings) current.settings = nullptr;
  if (current.files == &files) current.files = nullptr;
  if (current.random == &random) current.random = nullptr;
  if (current.clock == &clock) current.clock = nullptr;
  if (current.links == &links || current.links == &recordedLinks) current.links = nullptr;
  if (current.adNetwork == &adNetwork) current.adNetwork = nullptr;
  if (current.review == &review) current.review = nullptr;
  if (current.notifications == &notifications) current.notifications = nullptr;
  // With no simulated clock get() is null, so this matches only a clock that is already null.
  if (current.clock == simulatedClock_.get()) current.clock = nullptr;
  if (current.http == &http) current.http = nullptr;
  if (current.images == &images) current.images = nullptr;
  if (current.text == &text) current.text = nullptr;
}

Services DeviceServices::services() {
  Services services;
  services.settings = &settings;
  services.files = &files;
  services.random = &random;
  // Chosen at this moment: a later useSimulatedClock() or recordLinks change does not reach a set
  // already handed out.
  services.clock = &localClock();
  services.links = recordLinks ? static_cast<LinkOpener*>(&recordedLinks) : &links;
  services.adNetwork = &adNetwork;
  services.review = &review;
  services.notifications = &notifications;
  services.http = &http;
  services.images = &images;
  services.text = &text;
  services.config = config;
  return services;
}

void DeviceServices::install() { Services::install(services()); }

void DeviceServices::advance(double realNow) {
  adNetwork.advance(realNow);
  review.advance(realNow);
  http.advance();
  images.advance(realNow);
  notifications.deliverDue();
}

SimulatedLocalClock& DeviceServices::useSimulatedClock(std::function<double()> elapsedSeconds) {
  simulatedClock_ = std::make_unique<SimulatedLocalClock>(clock.now(), std::move(elapsedSeconds));
  // notifications keeps its own clock pointer, so it has to be switched separately.
  notifications.setClock(*simulatedClock_);
  return *simulatedClock_;
}

std::string defaultDataDir() {
  // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && dataHome[0] == '/') {
    return std::string(dataHome) + "/renovo";
  }
  std::string home;
  if (const char* fromEnvironment = std::getenv("HOME"); fromEnvironment && fromEnvironment[0] != '\0') {
    home = fromEnvironment;
  } else {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // A user without an entry gives 0 with found null; pw_dir points into buffer, so it is copied
    // before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
      home = found->pw_dir;
    }
  }
  if (home.empty()) return ".local/share/renovo";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // "/srv/play//" has been trimmed to "/srv/play"; a bare "/" is dropped so that the path does not
  // start with "//".
  return (home == "/" ? "" : home) + "/.local/share/renovo";
}

}  // namespace renovo::device
