// What reaches the data folder is counted (device/data_writes.hpp): where the folder lives in
// memory, a browser's, the count is what makes it copy the folder to lasting storage, so a
// write that is not counted is a save lost on the next reload.
#include "device/data_writes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "device/local_files.hpp"
#include "device/sqlite_notification_store.hpp"
#include "device/sqlite_settings_store.hpp"
#include "device_test_support.hpp"

namespace renovo::device {
namespace {

using testing::TempDir;

TEST(DataWrites, EveryWriteThatLandsCountsAndARefusedOneDoesNot) {
  TempDir dir;
  LocalFiles files(dir.path());
  SqliteSettingsStore settings(dir.path() + "/settings.sqlite");
  ASSERT_TRUE(settings.persistent());
  SqliteNotificationStore notifications(dir.path() + "/notifications.sqlite");
  std::filesystem::create_directory(dir.path() + "/a folder");
  const struct {
    const char* what;
    std::function<void()> write;
    bool counts;
  } cases[] = {
      {"a replaced file", [&] { EXPECT_TRUE(files.replace("gamesave.save", "bytes")); }, true},
      {"a replaced file again", [&] { EXPECT_TRUE(files.replace("gamesave.save", "other bytes")); }, true},
      {"a setting", [&] { settings.setInt("Coins", 140); }, true},
      {"a text setting", [&] { settings.setString("Name", "Ada"); }, true},
      {"a setting removed", [&] { settings.deleteKey("Name"); }, true},
      // The first writes go into the file as it is made, later ones in a commit of their own.
      {"the first notification channel",
       [&] {
         notifications.putChannel({.id = "daily", .name = "Daily"});
         notifications.commit();
       },
       true},
      {"another channel",
       [&] {
         notifications.putChannel({.id = "weekly", .name = "Weekly"});
         notifications.commit();
       },
       true},
      {"a commit of nothing", [&] { notifications.commit(); }, false},
      {"a refused replace", [&] { EXPECT_FALSE(files.replace("a folder", "bytes")); }, false},
      {"a read", [&] { EXPECT_EQ(settings.getInt("Coins"), 140); }, false},
  };
  for (const auto& c : cases) {
    const std::uint64_t before = dataWriteCount();
    c.write();
    EXPECT_EQ(dataWriteCount() > before, c.counts) << c.what;
  }
}

}  // namespace
}  // namespace renovo::device
