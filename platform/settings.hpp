#pragma once
// The persistent key-value store of integers and strings that the game keeps its
// balance, first-run flag, finishes and profile in.
#include <optional>
#include <string>
#include <vector>

namespace renovo {

struct SettingEntry {
  enum class Type { Int, String };
  std::string key;
  Type type = Type::Int;
  int intValue = 0;
  std::string stringValue;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int getInt(const std::string& key, int fallback = 0) = 0;
  virtual std::string getString(const std::string& key, const std::string& fallback = "") = 0;
  // Durable once the call returns.
  virtual void setInt(const std::string& key, int value) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  virtual bool hasKey(const std::string& key) = 0;
  virtual void deleteKey(const std::string& key) = 0;
  virtual std::optional<SettingEntry> entry(const std::string& key) = 0;
  // Every entry, ordered by key.
  virtual std::vector<SettingEntry> entries() = 0;
};

}  // namespace renovo
