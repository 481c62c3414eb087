#include "app/session.hpp"

#include <ostream>

#include "device/config_file.hpp"
#include "device/default_services.hpp"
#include "device/file_log_sink.hpp"
#include "engine/core/build_list.hpp"
#include "engine/core/world.hpp"
#include "gameplay/classes.hpp"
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
  try {
    engine::BuildList::read(options.contentDir);
  } catch (const std::exception& e) {
    err << "renovo: no usable content: " << e.what() << "\n";
    return nullptr;
  }
  s->services_ = std::make_unique<device::DeviceServices>(options.dataDir, std::move(config));
  s->services_->install();
  gameplay::registerGameplayClasses();
  s->world_ = std::make_unique<engine::World>(options.contentDir, simulatedClock);
  return s;
}

AppSession::~AppSession() {
  // Components may still use the services as they are destroyed, and everything logs.
  world_.reset();
  services_.reset();
  if (logFile_) Log::setSink(nullptr);
}

}  // namespace renovo::app
