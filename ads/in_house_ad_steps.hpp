#pragma once
// What the two in-house ad views share: the picture request with its five log lines.
#include <functional>
#include <memory>
#include <string>

#include "ads/in_house_ad_object.hpp"
#include "platform/image_downloads.hpp"
#include "platform/resources.hpp"

namespace renovo {
class Component;
class GameObject;
}  // namespace renovo

namespace renovo::ads {

// Asks for the ad's picture into `target`, faded in over 2 seconds and kept on the
// device; `reveal` runs once the picture is in hand. Events that arrive while `view`
// is gone or inactive change nothing. 0 when no picture service is installed.
ImageRequestId requestAdPicture(Component& view, const InHouseAdObject& ad, Ref<Image> target,
                                std::function<void()> reveal);

// Every direct child of `parent`, on or off.
void setChildrenActive(GameObject& parent, bool active);

}  // namespace renovo::ads
