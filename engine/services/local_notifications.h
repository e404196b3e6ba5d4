// Local notifications: reminders the game schedules for a wall-clock time ("Chest unlocked!"
// in so many minutes). Channels are registered first (the game's is "QN"); a notification
// has an id, a title, a text, a channel and the time it is due, in seconds since the Unix
// epoch. Scheduling an id that is already scheduled replaces it; cancelling an unknown id
// does nothing.
//
// With a file (in the data directory) channels and the schedule survive restarts: every
// change is written at once, crash-safely. A file that cannot be read is moved aside
// (".broken") and the service starts empty; a failed write is logged and the schedule in
// memory is kept. The window polls takeDue() and shows what it returns; headless runs leave
// them scheduled. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/app.h"

namespace engine {

struct NotificationChannel {
  std::string id;           // "QN"
  std::string name;         // "Default Channel"
  std::string description;  // "Generic notifications"
  int importance = 3;
  friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

struct LocalNotification {
  int id = 0;
  std::string title;
  std::string text;
  std::string channel;
  std::int64_t dueAt = 0;  // seconds since the Unix epoch
  friend bool operator==(const LocalNotification&, const LocalNotification&) = default;
};

class LocalNotifications : public Service {
 public:
  // Wall-clock time in seconds since the Unix epoch; tests pass their own.
  using WallClock = std::function<std::int64_t()>;
  static std::int64_t systemNow();

  // Kept in memory only.
  explicit LocalNotifications(WallClock clock = systemNow);
  // Kept in `file`, read now if it exists.
  explicit LocalNotifications(std::filesystem::path file, WallClock clock = systemNow);

  // Registers or updates a channel.
  void registerChannel(NotificationChannel channel);
  const std::vector<NotificationChannel>& channels() const { return channels_; }

  // Schedules (or replaces) notification.id. A channel that was never registered is logged;
  // the notification is kept anyway, as the platform would.
  void schedule(LocalNotification notification);
  // Schedules notification.id for now() + seconds.
  void scheduleIn(LocalNotification notification, std::int64_t seconds);
  void cancel(int id);
  void cancelAll();

  // Scheduled notifications, earliest first.
  const std::vector<LocalNotification>& scheduled() const { return scheduled_; }
  // Removes and returns the notifications due at now() (earliest first).
  std::vector<LocalNotification> takeDue();

  std::int64_t now() const { return clock_(); }
  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  void save() const;

  std::filesystem::path file_;
  WallClock clock_;
  std::vector<NotificationChannel> channels_;
  std::vector<LocalNotification> scheduled_;
};

inline LocalNotifications& notifications() { return app().get<LocalNotifications>(); }

}  // namespace engine
