// Notifications.h — the platform's local notifications: register a channel, schedule a one-time
// notification (title, text, fire time) on a channel. The desktop backend keeps what is
// scheduled in the save database (a table the save store keeps beside its values, written in
// its frames) and delivers what falls due while the game runs; the recording backend only keeps
// the list (tests, the headless runner).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"

namespace mv {

class SaveStore;

struct NotificationChannel {
  std::string id;           ///< e.g. "channel_id"
  std::string name;
  std::string description;
  int importance = 3;       ///< Android's scale: 3 default, 4 high
  bool bypassDnd = false;
  bool showBadge = false;
  bool lights = false;
  bool vibration = false;
  int lockscreenVisibility = 0;  ///< 0 private
};

struct ScheduledNotification {
  int64_t id = 0;
  std::string title;
  std::string text;
  Clock::LocalTime fire;
  std::string channel;
};

class Notifications {
 public:
  virtual ~Notifications() = default;
  /// Registers (or updates) a channel.
  virtual void registerChannel(const NotificationChannel& channel) = 0;
  /// Schedules a one-time notification; returns its identifier.
  virtual int64_t schedule(const std::string& title, const std::string& text, Clock::LocalTime fire,
                           const std::string& channel) = 0;
  /// Delivers every notification due at `now` (the engine calls this once per frame).
  virtual void deliverDue(Clock::LocalTime now) = 0;
  /// The notifications scheduled and not yet delivered, in scheduling order.
  virtual const std::vector<ScheduledNotification>& pending() const = 0;
  /// The channels registered.
  virtual const std::vector<NotificationChannel>& channels() const = 0;

  /// Whether scheduled notifications reach the player (the settings panel's "Erinnerungen").
  /// Off, scheduling goes on exactly as before (the identifiers, pending()), but nothing is
  /// handed to the device: the desktop keeps no row for it, a page sets no timer, and what falls
  /// due is dropped unshown.
  void setDelivering(bool on) { delivering_ = on; }
  bool delivering() const { return delivering_; }

  /// Keeps everything in memory; due notifications are delivered to `deliver` (or dropped).
  static std::unique_ptr<Notifications> recording(std::function<void(const ScheduledNotification&)> deliver = {});
  /// Keeps the scheduled notifications in the save file of `store` (a table of its own there,
  /// written with the store's frames; none for a store without a file or on another game's save)
  /// and delivers due ones through the desktop's notification service when one is there
  /// (libnotify), else as a line through `log`. Made at the game's start, which is the player's
  /// return: the reminders still pending from before (due or not) are dropped, not delivered,
  /// and `log` is told how many. `store` must outlive the backend.
  static std::unique_ptr<Notifications> desktop(SaveStore& store, std::function<void(std::string_view)> log);

 protected:
  bool delivering_ = true;
};

}  // namespace mv
