// Notifications.cpp — the recording backend and the desktop backend.
#include "platform/notify/Notifications.h"

#include <sqlite3.h>  // Required for: the table of scheduled notifications

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <libnotify/notify.h>  // Required for: the desktop's notification service (over D-Bus)
#endif

namespace mv {

namespace {

#ifdef __EMSCRIPTEN__
// In a page, reminders go through the browser's Notification API by way of the page's
// `Module.notifications` (show(id, title, text): 1 shown, 0 not allowed, -1 no such API;
// later(id, title, text, ms): shown then unless the game showed it first, also after the game
// ended while the tab stays open). A page without it has none.
EM_JS(int, mv_browser_notify, (double id, const char* title, const char* text), {
  var n = Module["notifications"];
  return n ? n.show(id, UTF8ToString(title), UTF8ToString(text)) : -1;
});
EM_JS(void, mv_browser_notify_later, (double id, const char* title, const char* text, double ms), {
  var n = Module["notifications"];
  if (n) n.later(id, UTF8ToString(title), UTF8ToString(text), ms);
});
#endif

class Recording : public Notifications {
 public:
  explicit Recording(std::function<void(const ScheduledNotification&)> deliver) : deliver_(std::move(deliver)) {}
  void registerChannel(const NotificationChannel& c) override {
    for (auto& existing : channels_)
      if (existing.id == c.id) {
        existing = c;
        return;
      }
    channels_.push_back(c);
  }
  int64_t schedule(const std::string& title, const std::string& text, Clock::LocalTime fire,
                   const std::string& channel) override {
    pending_.push_back({nextId_++, title, text, fire, channel});
    onScheduled(pending_.back());
    return pending_.back().id;
  }
  void deliverDue(Clock::LocalTime now) override {
    now_ = now;
    if (pending_.empty()) return;
    for (std::size_t i = 0; i < pending_.size();) {
      if (pending_[i].fire > now) {
        ++i;
        continue;
      }
      ScheduledNotification n = pending_[i];
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      onDelivered(n);
      if (deliver_ && delivering_) deliver_(n);
    }
  }
  const std::vector<ScheduledNotification>& pending() const override { return pending_; }
  const std::vector<NotificationChannel>& channels() const override { return channels_; }

 protected:
  virtual void onScheduled(const ScheduledNotification&) {}
  virtual void onDelivered(const ScheduledNotification&) {}
  std::function<void(const ScheduledNotification&)> deliver_;
  std::vector<ScheduledNotification> pending_;
  std::vector<NotificationChannel> channels_;
  int64_t nextId_ = 1;
  Clock::LocalTime now_{};  // as of the last deliverDue(): the game's clock at its last frame
};

#ifndef __EMSCRIPTEN__
/// Hands one notification to the desktop's notification service; false when there is none (no
/// session bus, nobody owning the service's name) or it refused.
bool showOnDesktop(const ScheduledNotification& n) {
  // The name the service shows the notification under; set once for the process.
  if (!notify_is_initted() && !notify_init("Morvalon")) return false;
  NotifyNotification* shown = notify_notification_new(n.title.c_str(), n.text.c_str(), nullptr);
  GError* error = nullptr;
  const bool ok = notify_notification_show(shown, &error);
  if (error) g_error_free(error);
  g_object_unref(shown);
  return ok;
}
#endif

class Desktop : public Recording {
 public:
  Desktop(const std::filesystem::path& file, std::function<void(std::string_view)> log)
      : Recording({}), log_(std::move(log)) {
    deliver_ = [this](const ScheduledNotification& n) { show(n); };
    if (file.empty()) return;
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
      log_("Notifications: cannot open " + file.string() + " (" + sqlite3_errmsg(db_) + "); reminders stay in memory");
      sqlite3_close(db_);
      db_ = nullptr;
      return;
    }
    sqlite3_busy_timeout(db_, 200);
    if (sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS notifications (id INTEGER PRIMARY KEY, title TEXT NOT NULL, "
                     "text TEXT NOT NULL, fire INTEGER NOT NULL, channel TEXT NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
      log_(std::string("Notifications: cannot keep reminders in the save file (") + sqlite3_errmsg(db_) + ")");
      sqlite3_close(db_);
      db_ = nullptr;
      return;
    }
    dropFromBefore();
  }
  ~Desktop() override {
    if (db_) sqlite3_close(db_);
  }

 protected:
  void onScheduled(const ScheduledNotification& n) override {
    if (!delivering_) return;  // the player turned reminders off: nothing for the device to show later
#ifdef __EMSCRIPTEN__
    // the page keeps its own timer, for a reminder that falls due after the game has ended
    const double ms = std::chrono::duration<double, std::milli>(n.fire - now_).count();
    mv_browser_notify_later(static_cast<double>(n.id), n.title.c_str(), n.text.c_str(), std::max(0.0, ms));
#endif
    if (!db_) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT INTO notifications (id, title, text, fire, channel) VALUES (?, ?, ?, ?, ?)",
                           -1, &st, nullptr) != SQLITE_OK)
      return;
    sqlite3_bind_int64(st, 1, n.id);
    sqlite3_bind_text(st, 2, n.title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, n.text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 4, std::chrono::floor<std::chrono::seconds>(n.fire).time_since_epoch().count());
    sqlite3_bind_text(st, 5, n.channel.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) log_(std::string("Notifications: cannot store a reminder (") + sqlite3_errmsg(db_) + ")");
    sqlite3_finalize(st);
  }
  void onDelivered(const ScheduledNotification& n) override {
    if (!db_) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM notifications WHERE id = ?", -1, &st, nullptr) != SQLITE_OK) return;
    sqlite3_bind_int64(st, 1, n.id);
    sqlite3_step(st);
    sqlite3_finalize(st);
  }

 private:
  void show(const ScheduledNotification& n) {
#ifndef __EMSCRIPTEN__
    // Without a notification service the debug log is where it is shown.
    if (showOnDesktop(n)) return;
#else
    const int shown = mv_browser_notify(static_cast<double>(n.id), n.title.c_str(), n.text.c_str());
    if (shown == 1) return;
    if (!browserRefusalSaid_) {
      browserRefusalSaid_ = true;
      log_(shown == 0 ? "Notifications: the player has not allowed the browser's notifications; reminders are not shown"
                      : "Notifications: this browser has no notifications; reminders are not shown");
    }
    return;
#endif
    log_("Benachrichtigung: " + n.title + " — " + n.text);
  }
#ifdef __EMSCRIPTEN__
  bool browserRefusalSaid_ = false;
#endif

  /// The game's start is the player's return: the reminders scheduled for their absence have had
  /// their time (delivering them now would hand a pile to someone who is already back), and the
  /// quit that ends this session schedules five anew. So whatever is still pending, due or not,
  /// goes; only this session's reminders are delivered while it runs.
  void dropFromBefore() {
    sqlite3_stmt* st = nullptr;
    int64_t pending = 0, lastId = 0;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*), COALESCE(MAX(id), 0) FROM notifications", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      pending = sqlite3_column_int64(st, 0);
      lastId = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    // New identifiers follow the old ones, so a row that could not be dropped never collides.
    nextId_ = lastId + 1;
    const auto reminders = [](int64_t n) { return std::to_string(n) + (n == 1 ? " pending reminder" : " pending reminders"); };
    if (sqlite3_exec(db_, "DELETE FROM notifications", nullptr, nullptr, nullptr) != SQLITE_OK) {
      log_("Notifications: cannot drop the " + reminders(pending) + " from before this start (" + sqlite3_errmsg(db_) +
           "); none of them is delivered, the next start tries again");
      return;
    }
    log_("Notifications: the player is back; dropped " + reminders(sqlite3_changes64(db_)) + " from before this start");
  }

  std::function<void(std::string_view)> log_;
  sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Notifications> Notifications::recording(std::function<void(const ScheduledNotification&)> deliver) {
  return std::make_unique<Recording>(std::move(deliver));
}

std::unique_ptr<Notifications> Notifications::desktop(const std::filesystem::path& file,
                                                      std::function<void(std::string_view)> log) {
  return std::make_unique<Desktop>(file, std::move(log));
}

}  // namespace mv
