/*
 * Passes the two authored lists to the shared notification manager when the component starts. They
 * are registered as reflected fields, so new reminders are a matter of data and need no change
 * here.
 */
#include "frontend/menu_reminders.hpp"

#include "platform/reflection.hpp"
#include "services/local_notification_manager.hpp"

namespace renovo::frontend {

void Menu_Reminders::start() {
  studio::LocalNotificationManager::SharedInstance()->SetUpNotifications(reminderTitles, reminderTexts);
}

const ClassInfo& Menu_Reminders::staticClass() {
  static const ClassInfo& info = ClassBuilder<Menu_Reminders>("Menu_Reminders")
                                     .field("reminderTitles", &Menu_Reminders::reminderTitles)
                                     .field("reminderTexts", &Menu_Reminders::reminderTexts)
                                     .build();
  return info;
}

}  // namespace renovo::frontend
