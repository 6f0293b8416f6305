// NotificationManager.cpp
#include "notify/NotificationManager.h"

#include "platform/notify/Notifications.h"

namespace mv {

namespace {

// Turns a row of a fixed table into a scheduled notification: the public operations each pass a
// row number to send(), which works out the firing time from the row's delay kind, hands the texts
// to the platform's notification service and logs the row's line. Registering the channel is a
// separate operation, tied to the scheduling by a shared channel id.
enum class Delay : uint8_t { RandomMinutes, RandomHours, OneDay, SevenDays, OneMonth };

struct Reminder {
  const char* title;
  const char* text;
  Delay delay;
  const char* line;
};

// The order matters: send() indexes this table directly and SendNotification1 passes 0, so moving
// a row changes what an operation sends. There is no range check, so a new operation needs its row
// here.
const Reminder kReminders[] = {
    {"Neue Winter Items jetzt verfügbar!", "Wusstest du schon das es jetzt ein Winter Planeten gibt?",
     Delay::RandomMinutes, "Notification1 wurde erstellt!"},
    {"Neue Planeten in Morvalon!", "Es gibt jetzt 6 neue Planeten! Zögere nicht Vorbei zu schauen.",
     Delay::RandomHours, "Notification2 wurde erstellt!"},
    {"Neue Particle und PowerUps!",
     "Kennst du schon die neuen Particle und PowerUps, welche jetzt im Shop verfügbar sind?", Delay::OneDay,
     "Notification3 wurde erstellt!"},
    {"Bist du noch da?", "Schaue dir die vielen Neuerungen in Morvalon an.", Delay::SevenDays,
     "Notification4 wurde erstellt!"},
    {"Zeit zum Zocken!", "Du warst ziemlich lange inaktiv! Wir hoffen das dir das Spiel weiterhin Spaß macht.",
     Delay::OneMonth, "Notification5 wurde erstellt!"},
};

// Used both to register the channel and to schedule on it, so the two cannot drift apart.
constexpr const char* kChannel = "channel_id";

}  // namespace

Clock::LocalTime NotificationManager::plusOneMonth(Clock::LocalTime now) {
  using namespace std::chrono;
  const auto day = floor<days>(now);
  // Set aside because the calendar step below works on whole dates; it is added back at the end.
  const auto timeOfDay = now - day;
  year_month_day ymd{local_days{day}};
  // Only the month moves, rolling over the year where needed: 31 December becomes 31 January. The
  // day number stays, so the result may be a date that does not exist.
  year_month_day next = ymd + months{1};
  if (!next.ok()) next = next.year() / next.month() / last;  // 31 January -> last day of February
  return Clock::LocalTime(local_days{next} + timeOfDay);
}

void NotificationManager::CreateNotificationChannel() {
  Notifications* n = world().notifications();
  if (!n) return;
  NotificationChannel c;
  c.id = kChannel;
  c.name = "Default Channel";
  c.description = "Generic notifications";
  c.importance = 4;
  n->registerChannel(c);
}

void NotificationManager::send(std::size_t row) {
  const Reminder& r = kReminders[row];
  using namespace std::chrono;
  const Clock::LocalTime now = world().clock().now();
  Clock::LocalTime fire = now;
  Random& random = world().random();
  switch (r.delay) {
    case Delay::RandomMinutes: fire += minutes(random.range(30, 90)); break;
    case Delay::RandomHours: fire += hours(random.range(3, 6)); break;
    case Delay::OneDay: fire += days(1); break;
    case Delay::SevenDays: fire += days(7); break;
    // Goes through the calendar because a chrono month used as a duration is an average length,
    // about 30.44 days, and would shift the time of day.
    case Delay::OneMonth: fire = plusOneMonth(now); break;
  }
  if (Notifications* n = world().notifications()) n->schedule(r.title, r.text, fire, kChannel);
  log(r.line);
}

void NotificationManager::describe(TypeBuilder<NotificationManager>& t) {
  t.op("CreateNotificationChannel", &NotificationManager::CreateNotificationChannel)
      .op("SendNotification1", &NotificationManager::SendNotification1)
      .op("SendNotification2", &NotificationManager::SendNotification2)
      .op("SendNotification3", &NotificationManager::SendNotification3)
      .op("SendNotification4", &NotificationManager::SendNotification4)
      .op("SendNotification5", &NotificationManager::SendNotification5);
}

}  // namespace mv
