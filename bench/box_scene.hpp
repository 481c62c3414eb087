#pragma once
// The 2,000-box scene the render benchmark and the boxes-in-a-window program draw: 2,000
// boxes of 1 m on a 50 x 40 grid in 8 lit colour materials, one sun, the camera looking
// over them, and a UI of 20 rows (a half-transparent button, a label and a radial fill).
// The Godot project under bench/peer/boxes/ builds the same scene for the side-by-side.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "platform/camera.hpp"
#include "platform/rendering.hpp"
#include "platform/ui.hpp"

namespace renovo::bench {

inline void buildUi(engine::World& world, int rows) {
  Scene& scene = *world.activeScene();
  GameObject* canvas = world.createObject("Canvas", scene);
  canvas->addComponent<Canvas>();
  canvas->addComponent<CanvasHitTester>();
  auto* scaler = canvas->addComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  for (int i = 0; i < rows; ++i) {
    GameObject* panel = world.createObject("Row" + std::to_string(i), scene, &canvas->transform());
    auto* l = panel->addComponent<RectLayout>();
    l->anchorMin = {0, 1};
    l->anchorMax = {0.3f, 1};
    l->pivot = {0, 1};
    l->anchoredPosition = {10, -10.0f - 34.0f * static_cast<float>(i % 20)};
    l->sizeDelta = {0, 30};
    panel->addComponent<Image>()->color = Color(0, 0, 0, 0.4f);
    panel->addComponent<Button>();
    GameObject* label = world.createObject("Label", scene, &panel->transform());
    label->addComponent<RectLayout>()->stretchToParent();
    auto* t = label->addComponent<Text>();
    t->text = "Item " + std::to_string(i % 20);
    t->fontSize = 20;
    t->color = Color::white();
    GameObject* fill = world.createObject("Fill", scene, &panel->transform());
    auto* fl = fill->addComponent<RectLayout>();
    fl->anchorMin = fl->anchorMax = {1, 0.5f};
    fl->sizeDelta = {24, 24};
    auto* img = fill->addComponent<Image>();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->setFillAmount(0.1f + 0.04f * static_cast<float>(i % 20));
  }
}

// The boxes, the sun and the camera in a new empty scene, then the 20-row UI.
inline void buildBoxScene(engine::World& world) {
  Scene& scene = world.newEmptyScene("bench");
  GameObject* cam = world.createObject("Camera", scene);
  cam->setTag("MainCamera");
  cam->addComponent<Camera>();
  cam->transform().setPosition({0, 12, -40});
  cam->transform().setLocalEulerAngles({20, 0, 0});
  world.createObject("Sun", scene)->addComponent<Light>()->transform().setLocalEulerAngles({50, -30, 0});
  auto box = Mesh::primitive("box");
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 8; ++i) {
    mats.push_back(std::make_shared<Material>(Shader::find("Standard")));
    mats.back()->setColor(Color(0.2f + 0.1f * static_cast<float>(i), 0.5f, 0.9f - 0.1f * static_cast<float>(i), 1));
  }
  for (int i = 0; i < 2000; ++i) {
    GameObject* o = world.createObject("Box" + std::to_string(i), scene);
    o->transform().setPosition({static_cast<float>(i % 50) * 1.6f - 40, 0.5f, static_cast<float>(i / 50) * 1.6f});
    auto* r = o->addComponent<MeshRenderer>();
    r->setMesh(box);
    r->setSharedMaterial(mats[static_cast<std::size_t>(i) % mats.size()]);
  }
  buildUi(world, 20);
}

}  // namespace renovo::bench
