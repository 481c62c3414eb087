/*
 * Words the warning and shows it as a canvas of its own, which is handed to the world for timed
 * removal as soon as it is built, so the caller has nothing to clean up.
 */
#include "app/overlay/unsaved_notice.hpp"

#include "app/overlay/overlay_parts.hpp"
#include "engine/core/world.hpp"

namespace renovo::app {

std::string unsavedNotice(const std::string& dataDir) {
  return "Settings cannot be saved in " + dataDir + ": playing without saving this time.";
}

GameObject& showUnsavedNotice(engine::World& world, const std::string& text) {
  // A notice: drawn with the alerts, over every canvas of the game, and never in the way.
  GameObject& root = *overlay::canvas(world, "Unsaved Notice", SortingLayer::Alerts);
  auto* scaler = root.addComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  // Stretched along the top edge: 64 less than the full width leaves 32 free at each side, and the
  // band, 56 high, starts 16 below the top.
  GameObject& band = *overlay::child(root, "Band", {0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {-64, 56});
  overlay::image(band, Color(0.08f, 0.08f, 0.1f, 0.85f), false);
  overlay::text(*overlay::object(band, "Message"), text, 22, Color(1, 0.9f, 0.55f, 1), TextAnchor::MiddleCenter);
  world.destroyLater(&root, kUnsavedNoticeSeconds);
  return root;
}

}  // namespace renovo::app
