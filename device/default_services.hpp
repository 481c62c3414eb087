#pragma once
#include <functional>
#include <memory>
#include <string>

#include "device/desktop_notifications.hpp"
#include "device/cached_image_downloader.hpp"
#ifdef __EMSCRIPTEN__
#include "device/web/fetch_http_client.hpp"
#include "device/web/window_link_opener.hpp"
#else
#include "device/curl_http_client.hpp"
#endif
#include "device/iconv_text_converter.hpp"
#include "device/local_files.hpp"
#include "device/recording_link_opener.hpp"
#include "device/simulated_ad_network.hpp"
#include "device/simulated_in_app_review.hpp"
#include "device/simulated_local_clock.hpp"
#include "device/sqlite_settings_store.hpp"
#include "device/std_random.hpp"
#include "device/system_clock.hpp"
#include "device/xdg_link_opener.hpp"
#include "platform/services.hpp"

namespace renovo::device {

// What the desktop gets from Linux, a browser gets from the page.
#ifdef __EMSCRIPTEN__
using HostLinkOpener = web::WindowLinkOpener;
using HostHttpClient = web::FetchHttpClient;
#else
using HostLinkOpener = XdgLinkOpener;
using HostHttpClient = CurlHttpClient;
#endif

// The desktop's device services for one data directory: settings in
// DIR/settings.sqlite, files rooted at DIR.
struct DeviceServices {
  explicit DeviceServices(const std::string& dataDirectory, DeploymentConfig deployment = {},
                          std::string linkProgram = "xdg-open");
  // Uninstalls them when they are still the installed ones, so nothing keeps a
  // pointer to a destroyed service.
  ~DeviceServices();
  DeviceServices(const DeviceServices&) = delete;
  DeviceServices& operator=(const DeviceServices&) = delete;

  Services services();
  void install();

  LocalFiles files;  // First: it creates the directory the settings database lives in.
  SqliteSettingsStore settings;
  StdRandom random;
  SystemLocalClock clock;
  // The phone's local notifications, in DIR/notifications.sqlite; due ones reach its sink
  // in advance().
  DesktopNotifications notifications;
  HostLinkOpener links;
  // Without a display nothing is opened: addresses are recorded instead (set before install).
  RecordingLinkOpener recordedLinks;
  bool recordLinks = false;
  DeploymentConfig config;
  // Stand-ins for the phone's ad-mediation SDK and the store's review flow; their events
  // wait for advance() on the main thread.
  SimulatedAdNetwork adNetwork;
  SimulatedInAppReview review;
  // HTTPS for the in-house ads, and their pictures (kept in DIR/pictures).
  HostHttpClient http;
  CachedImageDownloader images;
  IconvTextConverter text;

  void advance(double realNow);

  // Headless play: the local clock becomes the system's time now, moved on by
  // `elapsedSeconds` (the world's simulated time) and by jumps. Call before install().
  SimulatedLocalClock& useSimulatedClock(std::function<double()> elapsedSeconds);
  // The clock installed: the system's, or the simulated one.
  LocalClock& localClock() { return simulatedClock_ ? static_cast<LocalClock&>(*simulatedClock_) : clock; }
  SimulatedLocalClock* simulatedClock() { return simulatedClock_.get(); }

 private:
  std::unique_ptr<SimulatedLocalClock> simulatedClock_;
};

// $XDG_DATA_HOME/renovo, else ~/.local/share/renovo.
std::string defaultDataDir();

}  // namespace renovo::device
