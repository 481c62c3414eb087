#include "platform/services.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "device/default_services.hpp"
#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::QuietLog;
using testing::TempDir;

TEST(DeviceServices, EachMissingServiceThrowsNamingIt) {
  Services::install(Services{});
  const std::vector<std::pair<std::string, std::function<void()>>> accessors = {
      {"settings store", [] { Services::settingsStore(); }},
      {"file system", [] { Services::fileSystem(); }},
      {"random source", [] { Services::randomSource(); }},
      {"local clock", [] { Services::localClock(); }},
      {"link opener", [] { Services::linkOpener(); }},
      {"text converter", [] { Services::textConverter(); }},
  };
  for (const auto& [name, access] : accessors) {
    try {
      access();
      ADD_FAILURE() << name << " did not throw";
    } catch (const std::logic_error& error) {
      EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
    }
  }
}

TEST(DeviceServices, DeviceServicesInstallEveryServiceAndUninstallWhenGone) {
  QuietLog quiet;
  TempDir dir;
  DeploymentConfig deployment;
  deployment.bannerAdUnitId = "banner";
  {
    DeviceServices device(dir.file("data"), deployment);
    device.install();
    EXPECT_EQ(&Services::settingsStore(), &device.settings);
    EXPECT_EQ(&Services::fileSystem(), &device.files);
    EXPECT_EQ(&Services::randomSource(), &device.random);
    EXPECT_EQ(&Services::localClock(), &device.clock);
    EXPECT_EQ(&Services::linkOpener(), &device.links);
    EXPECT_EQ(&Services::textConverter(), &device.text);
    EXPECT_EQ(Services::deployment().bannerAdUnitId, "banner");

    EXPECT_EQ(Services::fileSystem().dataPath(), dir.file("data"));
    Services::settingsStore().setInt("coins", 3);
    EXPECT_TRUE(device.settings.persistent());
    EXPECT_EQ(device.settings.path(), dir.file("data/settings.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/settings.sqlite")));
  }
  EXPECT_THROW(Services::settingsStore(), std::logic_error);
  EXPECT_THROW(Services::linkOpener(), std::logic_error);
  EXPECT_THROW(Services::textConverter(), std::logic_error);
  EXPECT_TRUE(Log::captured().empty());
}

class Environment {
 public:
  Environment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Environment() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(DeviceServices, DefaultDataDirFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* dataHome;
    const char* home;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"/x/share", "/home/ada", "/x/share/renovo"},
      {nullptr, "/home/ada", "/home/ada/.local/share/renovo"},
      {"", "/home/ada/", "/home/ada/.local/share/renovo"},
      {"relative/share", "/home/ada", "/home/ada/.local/share/renovo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Environment dataHome("XDG_DATA_HOME", c.dataHome);
    Environment home("HOME", c.home);
    EXPECT_EQ(defaultDataDir(), c.expected);
  }
}

}  // namespace
}  // namespace renovo::device
