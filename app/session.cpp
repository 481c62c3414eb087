#include "app/session.hpp"

#include <ostream>

#include "app/unsaved_notice.hpp"
#include "device/config_file.hpp"
#include "device/default_services.hpp"
#include "device/file_log_sink.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"

namespace renovo::app {

std::unique_ptr<AppSession> AppSession::open(const AppOptions& options, bool simulatedClock, std::ostream& err) {
  std::unique_ptr<AppSession> s(new AppSession());
  if (!options.logPath.empty()) {
    s->logFile_ = std::make_unique<device::FileLogSink>(options.logPath);
    if (!s->logFile_->isOpen()) {
      err << "renovo: cannot write the log to " << options.logPath << "\n";
      return nullptr;
    }
    Log::setSink(s->logFile_.get());
  }
  DeploymentConfig config;
  if (!options.configPath.empty()) {
    std::string error;
    auto loaded = device::loadDeploymentConfig(options.configPath, error);
    if (!loaded) {
      err << "renovo: " << error << "\n";
      return nullptr;
    }
    config = std::move(*loaded);
    log("Deployment configuration: " + device::redacted(config));
  }
  s->services_ = std::make_unique<device::DeviceServices>(options.dataDir, std::move(config));
  s->services_->install();
  // The world reads the build list, once; the game cannot run without one.
  try {
    s->world_ = std::make_unique<engine::World>(options.contentDir, simulatedClock);
  } catch (const std::exception& e) {
    err << "renovo: no usable content: " << e.what() << "\n";
    return nullptr;
  }
  if (!s->world_->missingBuildList().empty()) {
    err << "renovo: no usable content: " << s->world_->missingBuildList() << "\n";
    return nullptr;
  }
  // The game goes on with a store in memory; the player must know nothing is kept.
  if (!s->services_->settings.persistent()) {
    s->storageNotice_ = unsavedNotice(options.dataDir);
    err << "renovo: " << s->storageNotice_ << "\n";
  }
  return s;
}

AppSession::~AppSession() {
  // Components may still use the services as they are destroyed, and everything logs.
  world_.reset();
  services_.reset();
  if (logFile_) Log::setSink(nullptr);
}

}  // namespace renovo::app
