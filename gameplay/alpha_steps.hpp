#pragma once
// What the two fade applicators share: a colour in 8-bit channels, and the material they
// fade, the item's own copy so that others sharing the material keep their look.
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

}  // namespace renovo::gameplay
