#include "app/session.hpp"

#include <filesystem>
#include <ostream>

#include "ads/classes.hpp"
#include "app/overlay/notification_notice.hpp"
#include "app/overlay/unsaved_notice.hpp"
#include "device/atomic_replace.hpp"
#include "device/config_file.hpp"
#include "device/data_file.hpp"
#include "device/default_services.hpp"
#include "device/file_log_sink.hpp"
#include "engine/core/world.hpp"
#include "frontend/classes.hpp"
#include "gameplay/classes.hpp"
#include "platform/log.hpp"
#include "services/classes.hpp"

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
  // Without a configuration of its own the game plays on the content's demo one, so that
  // ads show; content without one (a test's) plays unconfigured, without ads.
  const bool demo = options.configPath.empty();
  const std::string configPath = demo ? options.contentDir + "/renovo.demo.toml" : options.configPath;
  std::error_code noFile;
  const bool configured = !demo || std::filesystem::is_regular_file(configPath, noFile);
  if (configured) {
    std::string error;
    auto loaded = device::loadDeploymentConfig(configPath, error);
    if (!loaded) {
      err << "renovo: " << error << "\n";
      return nullptr;
    }
    config = std::move(*loaded);
    if (demo)
      log("No --config given: using the demo configuration " + configPath +
          " (its ad key and units work only with the simulated ad network)");
    log("Deployment configuration: " + device::redacted(config));
  }
  s->services_ = std::make_unique<device::DeviceServices>(options.dataDir, std::move(config));
  // Each kill during a save leaves its temporary file; without this they pile up.
  if (const std::size_t removed = device::removeStaleReplaceFiles(options.dataDir); removed > 0)
    log("Removed " + std::to_string(removed) + " temporary files that interrupted saves left in " +
        device::quotedPath(options.dataDir));
  s->services_->recordLinks = simulatedClock;
  AppSession* session = s.get();
  if (simulatedClock)
    s->services_->useSimulatedClock([session] { return session->world_ ? session->world_->clock().realTime : 0.0; });
  else s->services_->notifications.setSink((s->notificationSink_ = desktopNotificationSink()).get());
  s->services_->install();
  // Every class a scene may name is known before the first scene loads.
  gameplay::registerGameplayClasses();
  ads::registerAdsClasses();
  studio::registerStudioServiceClasses();
  frontend::registerFrontendClasses();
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
  if (const std::string& problem = s->services_->adNetwork.startupProblem(); configured && !problem.empty())
    log("Ads are off: " + problem);
  if (const std::string& problem = s->services_->http.caProblem(); !problem.empty()) log("In-house ads: " + problem);
  // The device stand-ins answer on the main thread, before each frame's input.
  engine::World* world = s->world_.get();
  device::DeviceServices* services = s->services_.get();
  world->addStageHook(engine::Stage::Input, [world, services] { services->advance(world->clock().realTime); });
  ads::installAdsStartupHook();
  return s;
}

AppSession::~AppSession() {
  // Components may still use the services as they are destroyed, and everything logs.
  world_.reset();
  services_.reset();
  if (logFile_) Log::setSink(nullptr);
}

}  // namespace renovo::app
