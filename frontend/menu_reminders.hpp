#pragma once
// When the menu opens, hands the menu's reminder titles and texts to the local
// notifications: the old reminders go at once and these are set for the days ahead.
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace renovo::frontend {

class Menu_Reminders : public Component {
  RENOVO_COMPONENT(Menu_Reminders)

  // Entry i of both belongs to the i-th reminder.
  std::vector<std::string> reminderTitles;
  std::vector<std::string> reminderTexts;

 protected:
  void start() override;
};

}  // namespace renovo::frontend
