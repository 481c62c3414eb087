// One settings write and one read on an SQLite store in a temporary directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "device/sqlite_settings_store.hpp"

namespace {

class TemporaryStore {
 public:
  TemporaryStore() {
    std::string pattern = "/tmp/renovo-bench-XXXXXX";
    // An empty name marks the failure, which ok() reports.
    directory_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TemporaryStore() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(directory_, error);
  }
  std::string database() const { return directory_ + "/settings.sqlite"; }
  bool ok() const { return !directory_.empty(); }

 private:
  std::string directory_;
};

void BM_SettingsSetInt(benchmark::State& state) {
  TemporaryStore temporary;
  if (!temporary.ok()) return state.SkipWithError("mkdtemp failed");
  // Declared after the folder, so the store is destroyed before the folder is removed.
  renovo::device::SqliteSettingsStore store(temporary.database());
  int value = 0;
  // The value goes up on each pass, so no write repeats the one before it.
  for (auto _ : state) store.setInt("balance", ++value);
}
BENCHMARK(BM_SettingsSetInt);

void BM_SettingsGetInt(benchmark::State& state) {
  TemporaryStore temporary;
  if (!temporary.ok()) return state.SkipWithError("mkdtemp failed");
  renovo::device::SqliteSettingsStore store(temporary.database());
  // Fills the store with 100 entries, key50 among them, so the timed read finds a stored value and
  // does not fall back to -1.
  for (int i = 0; i < 100; ++i) store.setInt("key" + std::to_string(i), i);
  const std::string key = "key50";
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt(key, -1));
}
BENCHMARK(BM_SettingsGetInt);

}  // namespace
