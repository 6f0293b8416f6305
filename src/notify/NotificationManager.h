// NotificationManager.h — the return reminders: one channel and five one-time notifications,
// from about half an hour to a month after they are scheduled. Keeps no state; the scene binds
// its operations to its events.
#pragma once

#include "platform/Platform.h"

namespace mv {

class NotificationManager final : public Component {
 public:
  void CreateNotificationChannel();
  void SendNotification1() { send(0); }
  void SendNotification2() { send(1); }
  void SendNotification3() { send(2); }
  void SendNotification4() { send(3); }
  void SendNotification5() { send(4); }

  /// `now` plus one calendar month: the same day and time, or the next month's last day.
  static Clock::LocalTime plusOneMonth(Clock::LocalTime now);

  static void describe(TypeBuilder<NotificationManager>& t);

 private:
  void send(std::size_t row);
};

}  // namespace mv
