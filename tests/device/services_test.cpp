/*
 * Checks that the bundle of device services registers its own members as the current ones and that
 * they are unregistered when it is destroyed. The bundle must therefore outlive any use of the
 * current services. The default data folder is tested by changing environment variables for the
 * length of a scope.
 */
#include "platform/services.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "device/default_services.hpp"
#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::QuietLog;
using testing::TempDir;

TEST(DeviceServices, DeviceServicesInstallEveryServiceAndUninstallWhenGone) {
  QuietLog quiet;
  TempDir dir;
  DeploymentConfig deployment;
  deployment.bannerAdUnitId = "banner";
  {
    DeviceServices device(dir.file("data"), deployment);
    device.install();
    EXPECT_EQ(Services::current().settings, &device.settings);
    EXPECT_EQ(Services::current().files, &device.files);
    EXPECT_EQ(Services::current().random, &device.random);
    EXPECT_EQ(Services::current().clock, &device.clock);
    EXPECT_EQ(Services::current().links, &device.links);
    EXPECT_EQ(Services::current().text, &device.text);
    EXPECT_EQ(Services::deployment().bannerAdUnitId, "banner");

    EXPECT_EQ(Services::current().files->dataPath(), dir.file("data"));
    Services::current().settings->setInt("coins", 3);
    EXPECT_TRUE(device.settings.persistent());
    EXPECT_EQ(device.settings.path(), dir.file("data/settings.sqlite"));
    // Storing one setting is enough to create the data folder and the database in it.
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/settings.sqlite")));
  }
  EXPECT_EQ(Services::current().settings, nullptr);
  EXPECT_EQ(Services::current().links, nullptr);
  EXPECT_EQ(Services::current().text, nullptr);
  EXPECT_TRUE(Log::captured().empty());
}

// Sets a variable, or removes it when the value is null, and puts the earlier state back on
// destruction. Copying is ruled out because each copy would restore again.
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
  // Only the pointer is kept, so the name must outlive the object, as a literal does.
  const char* name_;
  // Empty means the variable was not set, which differs from being set to an empty string.
  std::optional<std::string> previous_;
};

TEST(DeviceServices, DefaultDataDirFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* dataHome;
    const char* home;
    std::string expected;
  };
  // An empty or relative data home counts as unset and falls back to the home folder, whose
  // trailing slash must not be doubled.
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
