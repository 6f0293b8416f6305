// The reminders' delays: whole minutes in 30..89, whole hours in 3..5, one day, seven days and a
// calendar month that ends on the next month's last day when that month is shorter; the channel.
#include <gtest/gtest.h>

#include <set>

#include "notify/NotificationManager.h"
#include "platform/notify/Notifications.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

// The parse result is dereferenced unchecked, so the text must be a valid local time.
Clock::LocalTime at(const char* text) { return *Clock::parse(text); }

class Reminders : public ::testing::Test {
 protected:
  // The recorder is attached and the clock set before a test sends anything, so fire times can be
  // compared with a known start. The 31st at 12:00:30 also shows whether the seconds survive.
  void SetUp() override {
    notes = Notifications::recording();
    tw.world().setNotifications(notes.get());
    GameObject& o = tw.world().createObject("NotificationManager");
    nm = &tw.world().addComponent<NotificationManager>(o);
    tw.world().clock().set(at("2027-01-31T12:00:30"));
  }
  test::TestWorld tw;
  std::unique_ptr<Notifications> notes;
  NotificationManager* nm = nullptr;
};

TEST_F(Reminders, RandomDelaysAreWholeMinutesOrHoursInTheirRanges) {
  std::set<long> minutesSeen, hoursSeen;
  // The draws are random, so many rounds are needed for each possible delay to turn up.
  for (int i = 0; i < 400; ++i) {
    nm->SendNotification1();
    nm->SendNotification2();
  }
  const auto start = at("2027-01-31T12:00:30");
  // No frame runs between the sends, so every delay is measured from the one start time. The title
  // tells the minute reminders from the hour ones.
  for (const auto& n : notes->pending()) {
    const auto delay = std::chrono::duration_cast<std::chrono::seconds>(n.fire - start).count();
    if (n.title == "Neue Winter Items jetzt verfügbar!") {
      ASSERT_EQ(delay % 60, 0);
      minutesSeen.insert(delay / 60);
    } else {
      ASSERT_EQ(delay % 3600, 0);
      hoursSeen.insert(delay / 3600);
    }
  }
  EXPECT_EQ(*minutesSeen.begin(), 30);
  EXPECT_EQ(*minutesSeen.rbegin(), 89);
  // With whole minutes from 30 to 89, 60 distinct values mean that none in the range was missed
  // (89 - 30 + 1 = 60).
  EXPECT_EQ(minutesSeen.size(), 60u);
  EXPECT_EQ(hoursSeen, (std::set<long>{3, 4, 5}));
}

TEST(NotificationManager, AMonthLaterKeepsTheDayOrTakesTheLastDayOfTheNextMonth) {
  // January 31 is cut to February 28, or to 29 in the leap year 2028; December 31 keeps its day
  // and moves into the next year.
  const std::pair<const char*, const char*> cases[] = {
      {"2027-01-31T12:00:30", "2027-02-28T12:00:30"}, {"2028-01-31T23:59:59", "2028-02-29T23:59:59"},
      {"2027-03-31T08:00:00", "2027-04-30T08:00:00"}, {"2027-12-31T10:00:00", "2028-01-31T10:00:00"},
      {"2027-02-15T00:00:00", "2027-03-15T00:00:00"}};
  for (auto [from, to] : cases)
    EXPECT_EQ(Clock::format(NotificationManager::plusOneMonth(at(from))), to) << from;
}

TEST_F(Reminders, TheChannelHasItsSettingsAndEveryReminderUsesIt) {
  nm->CreateNotificationChannel();
  ASSERT_EQ(notes->channels().size(), 1u);
  const NotificationChannel& c = notes->channels()[0];
  EXPECT_EQ(c.id, "channel_id");
  EXPECT_EQ(c.name, "Default Channel");
  EXPECT_EQ(c.description, "Generic notifications");
  EXPECT_EQ(c.importance, 4);
  // The flags are joined with or, so a single one that is set fails the check.
  EXPECT_FALSE(c.bypassDnd || c.showBadge || c.lights || c.vibration);
  nm->SendNotification4();
  EXPECT_EQ(notes->pending().back().channel, "channel_id");
  // Seven days after January 31 is February 7, at the same time of day.
  EXPECT_EQ(Clock::format(notes->pending().back().fire), "2027-02-07T12:00:30");
}

}  // namespace
}  // namespace mv
