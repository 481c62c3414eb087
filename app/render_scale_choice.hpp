#pragma once
// What a window draws its 3D view at: a fixed share of the window, or the automatic scale.
#include "app/options.hpp"
#include "platform/settings.hpp"

namespace renovo::app {

struct RenderScaleChoice {
  float scale = 1;         // the scale to start at
  bool automatic = false;  // the governor moves it from there
};

// --render-scale S, or else a stored "render_scale", fixes the scale (a bad stored one
// fixes it at 1, with its log line); --render-scale auto asks for the automatic one. With
// neither, play is automatic, while a run with --script, --screenshot or --frames draws
// at 1, so that what it shows and how long it takes do not follow the machine's pace.
RenderScaleChoice chooseRenderScale(const AppOptions& options, SettingsStore* stored);

}  // namespace renovo::app
