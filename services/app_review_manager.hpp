#pragma once
// Asks the store to show its rating dialog inside the game. A failed request ends
// silently; what the player does with the dialog is not reported.
#include "platform/component.hpp"

namespace renovo::studio {

class AppReviewManager : public Component {
  RENOVO_COMPONENT(AppReviewManager)

  // Returns at once; each call runs its own request.
  static void Request();
};

}  // namespace renovo::studio
