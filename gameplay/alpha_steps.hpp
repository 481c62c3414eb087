#pragma once
// What the two fade applicators share: a colour in 8-bit channels, the material they
// fade (the item's own copy, so that others sharing the material keep their look) and the
// fade itself.
#include <cstdint>
#include <memory>

#include "platform/material.hpp"
#include "platform/reflection.hpp"

namespace renovo::gameplay {

struct Rgba32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba32&, const Rgba32&) = default;
};

// Each channel clamped to 0..1, times 255, rounded to the nearest integer, halves to even.
Rgba32 toRgba32(const Color& c);
Color fromRgba32(const Rgba32& c);

// The material instance of the mesh renderer on `item`; null when there is no item or no
// mesh renderer with a material.
std::shared_ptr<Material> ownMaterialOf(GameObject* item);

// The fading component's fields, read again at every step so that a change the scene makes
// meanwhile counts. The routine ends with its component, which keeps them alive.
struct FadeFields {
  const Ref<GameObject>& item;  // carries a mesh renderer whose material has "_Color"
  const float& time;            // seconds after each step
  const std::uint8_t& step;     // 0 to 255 per step
};

// Steps the alpha of the item's "_Color" toward `bound` by `step` every `time` seconds of
// game time, logging "temp.a==" with the alpha before each step. The colour is read once:
// changes others make to it meanwhile are overwritten. Without a material at the start it
// says so once (through `reported`) under `operation`; losing it later ends the fade.
Routine fadeAlphaTo(std::uint8_t bound, FadeFields fields, bool& reported, const char* operation);

}  // namespace renovo::gameplay
