/*
 * Tests the schedule of local notifications: its order, replacement by id, cancelling, handing out
 * what is due, and the file that keeps it all across restarts. A fake clock stands in for the wall
 * clock, so time moves only when a test changes it. Persistence is checked by opening a second
 * object on the same file, and damaged files by writing them before the object is constructed.
 */
#include "engine/services/local_notifications.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "tests/engine/services/temp_dir.h"

namespace engine {
namespace {

using testing::TempDir;

const NotificationChannel kGameChannel{"QN", "Default Channel", "Generic notifications", 3};

// The fields are filled by position: id, title, text, channel, due time. The channel matches
// kGameChannel, which a test must register itself if it wants no log message.
LocalNotification reminder(int id, std::int64_t dueAt, std::string text = "Chest unlocked!") {
  return {id, "Quorlin", std::move(text), "QN", dueAt};
}

struct FakeWallClock {
  std::int64_t now = 1'700'000'000;
  // The function reads `now` through this object, so later changes are seen at once; the clock
  // must outlive the notifications that use it and stay where it is.
  LocalNotifications::WallClock function() {
    return [this] { return now; };
  }
};

TEST(LocalNotifications, ScheduleKeepsTheEarliestFirstAndReplacesTheSameId) {
  LocalNotifications notifications;
  notifications.registerChannel(kGameChannel);
  notifications.schedule(reminder(3, 500));
  notifications.schedule(reminder(1, 100));
  notifications.schedule(reminder(2, 300));
  // Replaces the entry due at 500 and must also move it: the order by due time becomes 1 (100), 3
  // (200), 2 (300).
  notifications.schedule(reminder(3, 200, "Chest unlocked again!"));

  const auto& scheduled = notifications.scheduled();
  ASSERT_EQ(scheduled.size(), 3u);
  EXPECT_EQ(scheduled[0], reminder(1, 100));
  EXPECT_EQ(scheduled[1], reminder(3, 200, "Chest unlocked again!"));
  EXPECT_EQ(scheduled[2], reminder(2, 300));
}

TEST(LocalNotifications, CancelRemovesOnlyThatIdAndIgnoresUnknownOnes) {
  LocalNotifications notifications;
  notifications.schedule(reminder(1, 100));
  notifications.schedule(reminder(2, 200));
  notifications.cancel(1);
  notifications.cancel(42);
  ASSERT_EQ(notifications.scheduled().size(), 1u);
  EXPECT_EQ(notifications.scheduled()[0].id, 2);
}

TEST(LocalNotifications, ScheduleInCountsFromTheWallClock) {
  FakeWallClock clock;
  LocalNotifications notifications(clock.function());
  // The due time 0 in the reminder is overwritten with now plus 86,400 seconds, that is
  // 1,700,086,400.
  notifications.scheduleIn(reminder(1, 0), 24 * 3600);
  EXPECT_EQ(notifications.scheduled()[0].dueAt, clock.now + 24 * 3600);
}

TEST(LocalNotifications, TakeDueHandsOutOnlyWhatIsDueAndOnlyOnce) {
  FakeWallClock clock;
  LocalNotifications notifications(clock.function());
  notifications.scheduleIn(reminder(1, 0), 60);
  notifications.scheduleIn(reminder(2, 0), 120);
  EXPECT_TRUE(notifications.takeDue().empty());

  // Exactly the due time of the first reminder, which already counts as due; the second still has
  // 60 seconds to go.
  clock.now += 60;
  auto due = notifications.takeDue();
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].id, 1);
  EXPECT_TRUE(notifications.takeDue().empty());
  EXPECT_EQ(notifications.scheduled().size(), 1u);
}

TEST(LocalNotifications, ChannelsAndScheduleSurviveARestart) {
  TempDir dir;
  FakeWallClock clock;
  {
    LocalNotifications notifications(dir / "notifications.json", clock.function());
    notifications.registerChannel(kGameChannel);
    notifications.schedule(reminder(1, 100, "Daily prize aviable!"));
    notifications.schedule(reminder(2, 200, "Gold Chest Available! Start to fight!"));
    notifications.schedule(reminder(3, 300));
    // The cancelled entry must vanish from the file too, so the reopened schedule holds only 1 and
    // 3.
    notifications.cancel(2);
  }
  LocalNotifications reopened(dir / "notifications.json", clock.function());
  EXPECT_EQ(reopened.channels(), std::vector<NotificationChannel>{kGameChannel});
  EXPECT_EQ(reopened.scheduled(), (std::vector<LocalNotification>{
                                      reminder(1, 100, "Daily prize aviable!"), reminder(3, 300)}));

  // Handing a notification out removes it from the file as well.
  clock.now = 150;
  // At 150 only the reminder due at 100 is handed out. `reopened` is still alive when the file is
  // read again, so the removal must be saved by this call and not on destruction.
  reopened.takeDue();
  LocalNotifications again(dir / "notifications.json", clock.function());
  EXPECT_EQ(again.scheduled(), std::vector<LocalNotification>{reminder(3, 300)});
}

TEST(LocalNotifications, AnUnreadableFileIsMovedAsideAndTheScheduleStartsEmpty) {
  // The three cases fail at different depths: in parsing, on a missing list, and on a field inside
  // an entry.
  const std::vector<std::pair<const char*, std::string>> broken = {
      {"not JSON", "{\"channels\": ["},
      {"missing list", "{\"channels\": []}"},
      {"wrong field type", R"({"channels": [], "scheduled": [{"id": "one", "title": "",
        "text": "", "channel": "QN", "dueAt": 1}]})"},
  };
  for (const auto& [name, text] : broken) {
    SCOPED_TRACE(name);
    TempDir dir;
    std::ofstream(dir / "notifications.json") << text;
    // Must exist before the object below, whose constructor reads the file and logs the problem.
    log::LogCapture capture;
    LocalNotifications notifications(dir / "notifications.json");
    EXPECT_TRUE(notifications.scheduled().empty());
    // The damaged text is kept under a new name, not deleted.
    EXPECT_TRUE(std::filesystem::exists(dir / "notifications.json.broken"));
    EXPECT_TRUE(capture.contains("unreadable"));
  }
}

TEST(LocalNotifications, AnUnregisteredChannelIsLoggedButKept) {
  LocalNotifications notifications;
  log::LogCapture capture;
  // No channel has been registered, so this call logs the problem but still has to keep the
  // reminder.
  notifications.schedule(reminder(1, 100));
  EXPECT_TRUE(capture.contains("unregistered channel \"QN\""));
  EXPECT_EQ(notifications.scheduled().size(), 1u);
}

}  // namespace
}  // namespace engine
