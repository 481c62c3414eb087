/*
 * Settles the scale by the first rule that applies, so the order of the tests is the precedence; a
 * null store counts as one without the key.
 */
#include "app/render_scale_choice.hpp"

#include "engine/render/render_scale.hpp"

namespace renovo::app {

RenderScaleChoice chooseRenderScale(const AppOptions& options, SettingsStore* stored) {
  if (options.renderScaleAuto) return {engine::kMaxRenderScale, true};
  if (options.renderScale > 0) return {options.renderScale, false};
  if (stored && stored->hasKey(engine::kRenderScaleKey)) return {engine::storedRenderScale(*stored), false};
  // Zero frames counts as measured too, since -1 is the unlimited run.
  const bool measured = !options.scriptPath.empty() || !options.screenshotPath.empty() || options.frames >= 0;
  return {engine::kMaxRenderScale, !measured};
}

}  // namespace renovo::app
