/*
 * Keeps settings as typed entries in one map. The setters replace a key's whole entry, so a key
 * holds one type at a time, and the typed getters read through entry(), which hands out a copy.
 */
#pragma once
// A settings store that lives in memory, for tests that read and write settings.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings.hpp"

namespace renovo::test {

class MemorySettings final : public SettingsStore {
 public:
  int getInt(const std::string& key, int fallback) override {
    auto e = entry(key);
    // A key stored with the other type reads as if absent: after setString("a", "5"), getInt("a",
    // 1) gives 1.
    return e && e->type == SettingEntry::Type::Int ? e->intValue : fallback;
  }
  std::string getString(const std::string& key, const std::string& fallback) override {
    auto e = entry(key);
    return e && e->type == SettingEntry::Type::String ? e->stringValue : fallback;
  }
  void setInt(const std::string& key, int value) override { map_[key] = {key, SettingEntry::Type::Int, value, {}}; }
  void setString(const std::string& key, const std::string& value) override {
    map_[key] = {key, SettingEntry::Type::String, 0, value};
  }
  bool hasKey(const std::string& key) override { return map_.count(key) != 0; }
  void deleteKey(const std::string& key) override { map_.erase(key); }
  std::optional<SettingEntry> entry(const std::string& key) override {
    auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return it->second;
  }
  std::vector<SettingEntry> entries() override {
    std::vector<SettingEntry> out;
    // The map walks its keys in order, so the list is sorted by key, not by when they were set.
    for (auto& [k, e] : map_) out.push_back(e);
    return out;
  }

 private:
  std::map<std::string, SettingEntry> map_;
};

}  // namespace renovo::test
