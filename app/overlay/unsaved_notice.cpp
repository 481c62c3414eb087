#include "app/overlay/unsaved_notice.hpp"

#include "engine/core/world.hpp"
#include "platform/ui.hpp"

namespace renovo::app {

std::string unsavedNotice(const std::string& dataDir) {
  return "Settings cannot be saved in " + dataDir + ": playing without saving this time.";
}

GameObject& showUnsavedNotice(engine::World& world, const std::string& text) {
  Scene& kept = world.persistentScene();
  GameObject& root = *world.createObject("Unsaved Notice", kept);
  // A notice: drawn with the alerts, over every canvas of the game, and never in the way.
  root.addComponent<Canvas>()->sortingLayer = SortingLayer::Alerts;
  auto* scaler = root.addComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;

  GameObject& band = *world.createObject("Band", kept, &root.transform());
  auto* layout = band.addComponent<RectLayout>();
  layout->anchorMin = {0, 1};
  layout->anchorMax = {1, 1};
  layout->pivot = {0.5f, 1};
  layout->anchoredPosition = {0, -16};
  layout->sizeDelta = {-64, 56};
  auto* shade = band.addComponent<Image>();
  shade->color = Color(0.08f, 0.08f, 0.1f, 0.85f);
  shade->raycastTarget = false;

  GameObject& line = *world.createObject("Message", kept, &band.transform());
  auto* message = line.addComponent<Text>();
  message->text = text;
  message->fontSize = 22;
  message->alignment = TextAnchor::MiddleCenter;
  message->color = Color(1, 0.9f, 0.55f, 1);
  message->raycastTarget = false;

  world.destroyLater(&root, kUnsavedNoticeSeconds);
  return root;
}

}  // namespace renovo::app
