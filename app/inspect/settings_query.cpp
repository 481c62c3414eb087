/*
 * Answers the settings commands from the store in the data directory. A missing file is dealt with
 * first, then the store is opened read-only with the log redirected to `err`, and the answer goes
 * to `out` as a JSON list or a bare value.
 */
#include "app/inspect/settings_query.hpp"

#include <filesystem>
#include <ostream>

#include <nlohmann/json.hpp>

#include "device/sqlite_settings_store.hpp"
#include "platform/log.hpp"

namespace renovo::app {

namespace {
// Keeps standard output for the answer alone: the store's own log lines go to `err`.
class StreamSink final : public LogSink {
 public:
  explicit StreamSink(std::ostream& s) : stream_(s) {}
  void write(std::string_view line) override { stream_ << line << "\n"; }

 private:
  std::ostream& stream_;
};

// Redirects the log for one scope. The destructor installs a null sink and does not bring back an
// earlier one, so scopes must not be nested.
class SinkScope {
 public:
  explicit SinkScope(LogSink* sink) { Log::setSink(sink); }
  ~SinkScope() { Log::setSink(nullptr); }
  SinkScope(const SinkScope&) = delete;
  SinkScope& operator=(const SinkScope&) = delete;
};
}  // namespace

int runSettingsCommand(const AppOptions& options, std::ostream& out, std::ostream& err) {
  const std::string path = options.dataDir + "/settings.sqlite";
  std::error_code ec;
  const bool present = std::filesystem::is_regular_file(path, ec);
  // Without a file, list succeeds with an empty array, while get has no value to print and fails
  // below.
  if (!present && options.command == AppCommand::SettingsList) {
    out << "[]\n";
    return 0;
  }
  if (!present) {
    err << "renovo: no setting \"" << options.settingKey << "\": " << path << " does not exist\n";
    return 1;
  }
  StreamSink sink(err);
  // Declared after `sink` and before the store: locals are destroyed in reverse, so the
  // redirection outlasts the store and ends before the sink is gone.
  SinkScope scope(&sink);
  // Read-only: looking at a store never converts, creates or repairs anything.
  device::SqliteStoreOptions readOnly;
  readOnly.readOnly = true;
  device::SqliteSettingsStore store(path, readOnly);
  if (!store.persistent()) {
    err << "renovo: the settings store " << path << " cannot be read (" << store.problem() << ")\n";
    return 1;
  }
  if (options.command == AppCommand::SettingsList) {
    nlohmann::json list = nlohmann::json::array();
    for (const SettingEntry& e : store.entries()) {
      const bool isInt = e.type == SettingEntry::Type::Int;
      // The value keeps its JSON type: an integer prints as 5, a string as "5", and "type" says
      // which.
      list.push_back({{"key", e.key},
                      {"type", isInt ? "int" : "string"},
                      {"value", isInt ? nlohmann::json(e.intValue) : nlohmann::json(e.stringValue)}});
    }
    // Replace, not throw, on text that is not UTF-8: a player's store may hold anything.
    out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
  }
  const auto entry = store.entry(options.settingKey);
  if (!entry) {
    err << "renovo: no setting \"" << options.settingKey << "\" in " << path << "\n";
    return 1;
  }
  // Printed bare, without JSON quotes or escapes, so a string containing line breaks spans several
  // lines.
  if (entry->type == SettingEntry::Type::Int) out << entry->intValue << "\n";
  else out << entry->stringValue << "\n";
  return 0;
}

}  // namespace renovo::app
