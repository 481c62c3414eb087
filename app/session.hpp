#pragma once
// What every way of playing sets up first, in this order: where the log goes, the
// deployment configuration, the device services for the data directory, the engine
// world over the content folder. Torn down in reverse.
#include <iosfwd>
#include <memory>
#include <string>

#include "app/options.hpp"

namespace renovo::device {
class FileLogSink;
class NotificationSink;
struct DeviceServices;
}  // namespace renovo::device
namespace renovo::engine {
class World;
}

namespace renovo::app {

class AppSession {
 public:
  // Null, after one line on `err` saying why, when the log file, the configuration or
  // the content's build list cannot be used. The SDK key never reaches the log or `err`.
  static std::unique_ptr<AppSession> open(const AppOptions& options, bool simulatedClock, std::ostream& err);
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  engine::World& world() { return *world_; }
  device::DeviceServices& services() { return *services_; }
  // Empty, or the line (already on `err`) saying that this run keeps no settings.
  const std::string& storageNotice() const { return storageNotice_; }

 private:
  AppSession() = default;
  std::unique_ptr<device::FileLogSink> logFile_;
  std::unique_ptr<device::NotificationSink> notificationSink_;  // window mode; outlives the services
  std::unique_ptr<device::DeviceServices> services_;
  std::unique_ptr<engine::World> world_;
  std::string storageNotice_;
};

}  // namespace renovo::app
