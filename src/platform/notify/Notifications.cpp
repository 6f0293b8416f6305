// Notifications.cpp — the recording backend and the desktop backend.
#include "platform/notify/Notifications.h"

#include <algorithm>
#include <set>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <libnotify/notify.h>  // Required for: the desktop's notification service (over D-Bus)
#endif

#include "platform/save/SaveStore.h"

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

/// The table of scheduled reminders in the save file, beside the store's values; older games
/// made the same one through a connection of their own, so every game on a save shares them.
const SaveTable& reminderTable() {
  using T = SaveColumn::Type;
  static const SaveTable table{
      "notifications", {{"title", T::Text}, {"text", T::Text}, {"fire", T::Integer}, {"channel", T::Text}}};
  return table;
}

class Desktop : public Recording {
 public:
  Desktop(SaveStore& store, std::function<void(std::string_view)> log)
      : Recording({}), log_(std::move(log)) {
    deliver_ = [this](const ScheduledNotification& n) { show(n); };
    const SaveTableOpened opened = store.keepTable(reminderTable());
    if (opened.state == SaveTableOpened::State::Refused) {
      log_("Notifications: cannot keep reminders in the save file (" + opened.why + ")");
      return;
    }
    // Without a file (memory only, another game's save) the store keeps the rows for a file it
    // may get later, which then holds them; another game's save never gets them.
    store_ = &store;
    table_ = opened.table;
    if (opened.state == SaveTableOpened::State::Kept) dropFromBefore(opened);
  }

 protected:
  void onScheduled(const ScheduledNotification& n) override {
    if (!delivering_) return;  // the player turned reminders off: nothing for the device to show later
#ifdef __EMSCRIPTEN__
    // the page keeps its own timer, for a reminder that falls due after the game has ended
    const double ms = std::chrono::duration<double, std::milli>(n.fire - now_).count();
    mv_browser_notify_later(static_cast<double>(n.id), n.title.c_str(), n.text.c_str(), std::max(0.0, ms));
#endif
    // Into this frame's changes: written with the frame's values, off the game thread.
    if (!store_) return;
    const int64_t fire = std::chrono::floor<std::chrono::seconds>(n.fire).time_since_epoch().count();
    store_->putRow(table_, SaveRow{n.id, {n.title, n.text, fire, n.channel}});
    inFile_.insert(n.id);
  }
  void onDelivered(const ScheduledNotification& n) override {
    if (store_ && inFile_.erase(n.id) > 0) store_->removeRow(table_, n.id);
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
  /// goes (the store cleared the table as it kept it); only this session's reminders are
  /// delivered while it runs.
  void dropFromBefore(const SaveTableOpened& opened) {
    int64_t lastId = 0;
    for (const SaveRow& row : opened.found) lastId = std::max(lastId, row.id);
    // New identifiers follow the old ones, so a row that could not be dropped never collides.
    nextId_ = lastId + 1;
    const auto reminders = [](std::size_t n) {
      return std::to_string(n) + (n == 1 ? " pending reminder" : " pending reminders");
    };
    if (!opened.cleared) {
      log_("Notifications: cannot drop the " + reminders(opened.found.size()) + " from before this start (" +
           opened.why + "); none of them is delivered, the next start tries again");
      return;
    }
    log_("Notifications: the player is back; dropped " + reminders(opened.found.size()) + " from before this start");
  }

  std::function<void(std::string_view)> log_;
  SaveStore* store_ = nullptr;  // null: the file refused the table, the reminders stay in memory
  uint32_t table_ = 0;
  std::set<int64_t> inFile_;  // this session's rows in the table
};

}  // namespace

std::unique_ptr<Notifications> Notifications::recording(std::function<void(const ScheduledNotification&)> deliver) {
  return std::make_unique<Recording>(std::move(deliver));
}

std::unique_ptr<Notifications> Notifications::desktop(SaveStore& store, std::function<void(std::string_view)> log) {
  return std::make_unique<Desktop>(store, std::move(log));
}

}  // namespace mv
