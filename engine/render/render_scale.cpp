/*
 * Turns the stored render scale into a checked number: an integer entry is written out as text
 * first, so both kinds pass the same parser and range test, and a refused value falls back to 1.
 */
#include "engine/render/render_scale.hpp"

#include <charconv>
#include <cmath>

#include "platform/log.hpp"

namespace renovo::engine {

std::optional<float> parseRenderScale(const std::string& text) {
  float v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // from_chars stops early at "0.5x", which ptr shows, and accepts "nan", which would slip through
  // both comparisons below.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  if (v < kMinRenderScale || v > kMaxRenderScale) return std::nullopt;
  return v;
}

float storedRenderScale(SettingsStore& settings) {
  const auto entry = settings.entry(kRenderScaleKey);
  if (!entry) return 1;
  const std::string text =
      entry->type == SettingEntry::Type::Int ? std::to_string(entry->intValue) : entry->stringValue;
  if (auto v = parseRenderScale(text)) return *v;
  log(std::string("Setting ") + kRenderScaleKey + " is \"" + text + "\", not a number from 0.25 to 1; drawing at full size");
  return 1;
}

}  // namespace renovo::engine
