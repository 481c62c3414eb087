#pragma once
// The render scale: the share of the window's size the 3D view is drawn at (the UI is
// always drawn at full size). Lower scales trade sharpness for fill rate on machines
// with few cores or small GPUs.
#include <optional>
#include <string>

#include "platform/settings.hpp"

namespace renovo::engine {

inline constexpr float kMinRenderScale = 0.25f;
inline constexpr float kMaxRenderScale = 1.0f;
// The settings-store key; the value is a string ("0.5") or an integer (1).
inline constexpr const char* kRenderScaleKey = "render_scale";

// "0.5" -> 0.5; none for anything that is not a plain number from 0.25 to 1.
std::optional<float> parseRenderScale(const std::string& text);

// The stored scale, 1 when none is stored. A bad value gets one log line and gives 1.
float storedRenderScale(SettingsStore& settings);

}  // namespace renovo::engine
