/*
 * Sends one notification to the in-game sink in an empty scene, then checks the alert it makes and
 * runs frames until the alert is gone.
 */
#include "app/overlay/notification_notice.hpp"

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "services/alert_controller.hpp"
#include "services/classes.hpp"

namespace renovo::test {
namespace {

TEST(InGameNotificationSink, ShowsTheTitleOverTheTextAsANoticeWithoutButtonsThatGoesByItself) {
  studio::registerStudioServiceClasses();
  engine::World world(RENOVO_SOURCE_DIR "/content");
  world.newEmptyScene("menu");
  app::InGameNotificationSink sink;
  ScheduledNotification n;
  // Title and text end up in a single text view, joined by a line break.
  n.notification.title = "The house waits";
  n.notification.text = "Dust is settling";
  sink.show(n, NotificationChannel{});
  auto alerts = findObjectsOfType<studio::AlertController>(true);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->AlertTextView->text, "The house waits\nDust is settling");
  EXPECT_FALSE(alerts[0]->OKButton->gameObject().activeSelf());
  while (world.clock().gameTime < app::InGameNotificationSink::NoticeSeconds + 1.1) world.frame();
  // The loop above runs to 1.1 seconds of game time past NoticeSeconds, which leaves room for the
  // notice to go after its time is up.
  EXPECT_TRUE(findObjectsOfType<studio::AlertController>(true).empty());
}

}  // namespace
}  // namespace renovo::test
