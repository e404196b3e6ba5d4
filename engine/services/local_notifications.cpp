/*
 * Keeps notification channels and a schedule in memory and mirrors both to one JSON file when a
 * path was given. The file constructor loads that state; afterwards each change edits the vectors
 * and then rewrites the whole file through save(). The schedule stays ordered by due time, then
 * id: load() sorts it and schedule() inserts in place. takeDue() depends on that order, since it
 * cuts the due entries off the front.
 */
#include "engine/services/local_notifications.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"

namespace engine {
namespace {

using Json = nlohmann::json;

Json toJson(const NotificationChannel& c) {
  return {
      {"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}};
}

Json toJson(const LocalNotification& n) {
  return {{"id", n.id},
          {"title", n.title},
          {"text", n.text},
          {"channel", n.channel},
          {"dueAt", n.dueAt}};
}

// Throws nlohmann::json::exception on a missing field or a field of the wrong type.
NotificationChannel channelFrom(const Json& j) {
  return {j.at("id").get<std::string>(), j.at("name").get<std::string>(),
          j.at("description").get<std::string>(), j.at("importance").get<int>()};
}

LocalNotification notificationFrom(const Json& j) {
  return {j.at("id").get<int>(), j.at("title").get<std::string>(), j.at("text").get<std::string>(),
          j.at("channel").get<std::string>(), j.at("dueAt").get<std::int64_t>()};
}

// Equal due times fall back to the smaller id, so the order of two reminders due in the same
// second does not depend on which was scheduled first.
bool earlier(const LocalNotification& a, const LocalNotification& b) {
  return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.id < b.id;
}

}  // namespace

std::int64_t LocalNotifications::systemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

LocalNotifications::LocalNotifications(WallClock clock) : clock_(std::move(clock)) {}

LocalNotifications::LocalNotifications(std::filesystem::path file, WallClock clock)
    : file_(std::move(file)), clock_(std::move(clock)) {
  load();
}

void LocalNotifications::load() {
  FileRead read = readWholeFile(file_);
  // No file yet is the normal first start, so nothing is moved aside or logged.
  if (read.status == FileRead::Status::missing) return;
  std::string reason = read.error;
  if (read.status == FileRead::Status::ok) {
    try {
      Json j = Json::parse(read.text);
      for (const Json& c : j.at("channels")) channels_.push_back(channelFrom(c));
      for (const Json& n : j.at("scheduled")) scheduled_.push_back(notificationFrom(n));
      // The file's own order is not relied on; takeDue() and the insertion in schedule() both need
      // sorted entries.
      std::sort(scheduled_.begin(), scheduled_.end(), earlier);
      return;
    } catch (const Json::exception& e) {
      reason = e.what();
    }
  }
  // An exception part-way through the loops leaves the entries read so far in the vectors.
  // Dropping them makes the service start empty instead of half loaded.
  channels_.clear();
  scheduled_.clear();
  std::filesystem::path aside = moveAside(file_);
  log::warn("Local notifications: {} is unreadable ({}); moved to {}, starting empty",
            file_.string(), reason, aside.empty() ? "nowhere" : aside.string());
}

void LocalNotifications::save() const {
  if (file_.empty()) return;
  Json j = {{"channels", Json::array()}, {"scheduled", Json::array()}};
  for (const auto& c : channels_) j["channels"].push_back(toJson(c));
  for (const auto& n : scheduled_) j["scheduled"].push_back(toJson(n));
  // With the replace handler, invalid UTF-8 in a title or text is written as the Unicode
  // replacement character; the default handler would throw out of save().
  std::string error =
      writeFileAtomically(file_, j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
  if (!error.empty()) log::error("Local notifications: cannot save the schedule: {}", error);
}

void LocalNotifications::registerChannel(NotificationChannel channel) {
  auto it = std::find_if(channels_.begin(), channels_.end(),
                         [&](const NotificationChannel& c) { return c.id == channel.id; });
  if (it != channels_.end()) {
    // Registering an identical channel again, as on every start, costs no file write.
    if (*it == channel) return;
    *it = std::move(channel);
  } else {
    channels_.push_back(std::move(channel));
  }
  save();
}

void LocalNotifications::schedule(LocalNotification notification) {
  bool known = std::any_of(channels_.begin(), channels_.end(), [&](const NotificationChannel& c) {
    return c.id == notification.channel;
  });
  if (!known) {
    log::warn("Local notifications: notification {} is on the unregistered channel \"{}\"",
              notification.id, notification.channel);
  }
  // The old entry goes first: its due time may differ, so it can sit anywhere in the order, and
  // erasing after the search would invalidate the insert position.
  std::erase_if(scheduled_, [&](const LocalNotification& n) { return n.id == notification.id; });
  auto at = std::upper_bound(scheduled_.begin(), scheduled_.end(), notification, earlier);
  scheduled_.insert(at, std::move(notification));
  save();
}

void LocalNotifications::scheduleIn(LocalNotification notification, std::int64_t seconds) {
  // Replaces whatever dueAt the caller had filled in.
  notification.dueAt = now() + seconds;
  schedule(std::move(notification));
}

void LocalNotifications::cancel(int id) {
  if (std::erase_if(scheduled_, [id](const LocalNotification& n) { return n.id == id; }) > 0) {
    save();
  }
}

void LocalNotifications::cancelAll() {
  if (scheduled_.empty()) return;
  scheduled_.clear();
  save();
}

std::vector<LocalNotification> LocalNotifications::takeDue() {
  std::int64_t t = now();
  // The first entry later than t ends the due part, and one due exactly at t counts as due. With t
  // = 100 and due times 90, 100 and 101, the first two are returned.
  auto end = std::find_if(scheduled_.begin(), scheduled_.end(),
                          [t](const LocalNotification& n) { return n.dueAt > t; });
  std::vector<LocalNotification> due(scheduled_.begin(), end);
  if (!due.empty()) {
    scheduled_.erase(scheduled_.begin(), end);
    // Saved before the caller gets the list, so that a restart does not hand out the same
    // reminders again.
    save();
  }
  return due;
}

}  // namespace engine
