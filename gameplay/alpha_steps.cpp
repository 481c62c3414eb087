/*
 * Moves a material's alpha to a bound in 8-bit steps, as a coroutine that waits after each one.
 * The colour is turned into bytes once and stepped there, so the loop can test for the bound
 * exactly, and it is turned back into floats for each write.
 */
#include "gameplay/alpha_steps.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.hpp"
#include "platform/rendering.hpp"
#include "platform/scene_faults.hpp"

namespace renovo::gameplay {
namespace {

// NaN is replaced first because clamping does not remove it and it has no byte value. A channel of
// 0.5 scales to 127.5 and rounds to 128.
std::uint8_t toByte(float channel) {
  // nearbyint rounds in the default mode: to nearest, halves to even.
  const float scaled = std::clamp(std::isnan(channel) ? 0.0f : channel, 0.0f, 1.0f) * 255.0f;
  return static_cast<std::uint8_t>(std::nearbyint(scaled));
}

}  // namespace

Rgba32 toRgba32(const Color& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Color fromRgba32(const Rgba32& c) { return Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

std::shared_ptr<Material> ownMaterialOf(GameObject* item) {
  if (!item) return nullptr;
  auto* renderer = item->getComponent<MeshRenderer>();
  if (!renderer || !renderer->sharedMaterial()) return nullptr;
  return renderer->material();
}

Routine fadeAlphaTo(std::uint8_t bound, FadeFields fields, bool& reported, const char* operation) {
  std::shared_ptr<Material> material = ownMaterialOf(fields.item.get());
  if (!material) {
    reportMissingOnce(reported, operation, "item has no mesh renderer with a material");
    co_return;
  }
  Rgba32 temp = toRgba32(material->getColor("_Color"));
  while (temp.a != bound) {
    log("temp.a==" + std::to_string(temp.a));
    // The sum is done in int and cut at the bound, so a byte cannot wrap: 250 plus a step of 10
    // gives 255, not 4.
    temp.a = static_cast<std::uint8_t>(temp.a < bound ? std::min<int>(bound, temp.a + fields.step)
                                                      : std::max<int>(bound, temp.a - fields.step));
    // Looked up again: the item may have lost its renderer while the routine waited.
    material = ownMaterialOf(fields.item.get());
    if (!material) co_return;
    material->setColor("_Color", fromRgba32(temp));
    co_await Wait::seconds(fields.time);
  }
}

}  // namespace renovo::gameplay
