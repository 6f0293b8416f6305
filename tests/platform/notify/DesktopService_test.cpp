// The desktop reminders reach the desktop's notification service over the session bus: a bus of
// the test's own (dbus-daemon, scripts/install-deps.sh) with a stand-in for the service, which
// takes what is shown, refuses, or is not there. Whatever it does not take goes to the debug log.
#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/notify/Notifications.h"
#include "platform/save/SaveStore.h"
#include "support/Files.h"

// Declared by hand because POSIX leaves that to the program. The bus daemon is started with this
// environment.
extern char** environ;

namespace mv {
namespace {

using Lines = std::vector<std::string>;

// The result is used without a check, so the text must be one that Clock::parse() accepts.
Clock::LocalTime at(const char* text) { return *Clock::parse(text); }

// GDBus checks incoming calls against this description, so a Notify with other argument types is
// turned down before it gets to call().
const char* const kIntrospection =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='u' direction='out'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "</interface></node>";

/// A session bus of its own, with a stand-in for the notification service on it, served from a
/// thread of its own. `refuse` makes it answer every Notify with an error.
class FakeService {
 public:
  // Starts the daemon, waits for its socket, then connects from the service thread and returns
  // once that attempt is over. On failure the object is still usable, but running() is false.
  explicit FakeService(const std::filesystem::path& dir) : socket_(dir / "bus") {
    const auto config = dir / "bus.conf";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the daemon reads it.
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:path=" << socket_.string()
                          << "</listen><auth>EXTERNAL</auth><policy context='default'>"
                             "<allow send_destination='*' eavesdrop='true'/><allow eavesdrop='true'/>"
                             "<allow own='*'/></policy></busconfig>";
    // Needs a name of its own, since argv keeps a pointer into it until the daemon is started.
    const std::string configArg = "--config-file=" + config.string();
    // Without forking, the daemon keeps the process id that the destructor later signals and waits
    // for.
    const char* argv[] = {"dbus-daemon", configArg.c_str(), "--nofork", "--nopidfile", nullptr};
    posix_spawn_file_actions_t quiet;  // its complaints about limits it may not raise are no news
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&daemon_, "dbus-daemon", &quiet, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
      // The id is not to be relied on after a failed start; zero tells the destructor that there
      // is nothing to stop.
      daemon_ = 0;
      return;
    }
    // Waits at most 200 times 10 ms, about two seconds. If the socket never appears, the
    // connection below fails and running() says so.
    for (int i = 0; i < 200 && !std::filesystem::exists(socket_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    address_ = "unix:path=" + socket_.string();
    // A context of its own lets the service answer from its thread while the test thread is
    // blocked in a call to it.
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread([this] {
      // Must come before the object is registered, because GDBus delivers its calls to the context
      // that is the thread's default at that moment.
      g_main_context_push_thread_default(context_);
      GError* error = nullptr;
      conn_ = g_dbus_connection_new_for_address_sync(
          address_.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, &error);
      if (conn_) {
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        // Only the method handler is set, as the interface describes no properties.
        static const GDBusInterfaceVTable vtable = {&FakeService::call, nullptr, nullptr, {}};
        g_dbus_connection_register_object(conn_, "/org/freedesktop/Notifications", info->interfaces[0], &vtable,
                                          this, nullptr, nullptr);
        g_dbus_node_info_unref(info);
      }
      if (error) g_error_free(error);
      {
        // Set even when the connection failed, or the constructor would wait for ever. conn_ is
        // written before this lock is taken, so the constructor's thread sees it once it reads
        // ready_.
        std::lock_guard lock(mutex_);
        ready_ = true;
      }
      g_main_loop_run(loop_);
      if (conn_) g_object_unref(conn_);
      g_main_context_pop_thread_default(context_);
    });
    while (true) {
      std::lock_guard lock(mutex_);
      if (ready_) break;
    }
  }
  // The loop is stopped and the thread joined before the loop and context are freed, since the
  // thread uses both until it ends. The daemon goes last.
  ~FakeService() {
    if (loop_) {
      g_main_loop_quit(loop_);
      thread_.join();
      g_main_loop_unref(loop_);
      g_main_context_unref(context_);
    }
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      // Collects the child so that no zombie stays, and makes sure it has ended before the test's
      // directory is removed.
      waitpid(daemon_, nullptr, 0);
    }
  }

  bool running() const { return conn_ != nullptr; }
  const std::string& address() const { return address_; }
  void refuse(bool on) { refuse_ = on; }
  /// Takes the service's name on the bus (the bus starts without it).
  void own() {
    // Waits for the bus to answer, so a Notify sent afterwards can reach the service. The name is
    // not given back, and asking again while holding it changes nothing.
    GVariant* reply = g_dbus_connection_call_sync(conn_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
  }
  /// "APP | TITLE | TEXT" of every Notify taken.
  Lines shown() {
    // Returns a copy made under the lock, since the service thread may be adding to the list.
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  // Static because GDBus takes a plain function; the object arrives as the last argument. Each
  // path answers the invocation once, or the caller would wait until its timeout.
  static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                   GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
    auto* s = static_cast<FakeService*>(self);
    const std::string m = method;
    if (m == "Notify") {
      // Checked before anything is recorded, so a refused reminder does not appear in shown().
      if (s->refuse_) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.Notifications.Refused", "refused");
        return;
      }
      // The "&s" format hands out pointers into params without copying, so the strings must be
      // used before the invocation is answered.
      const gchar *app = nullptr, *icon = nullptr, *title = nullptr, *text = nullptr;
      guint32 replaces = 0;
      g_variant_get_child(params, 0, "&s", &app);
      g_variant_get_child(params, 1, "u", &replaces);
      g_variant_get_child(params, 2, "&s", &icon);
      g_variant_get_child(params, 3, "&s", &title);
      g_variant_get_child(params, 4, "&s", &text);
      {
        // Recorded before the reply is sent: once the caller has its answer, shown() already holds
        // the entry.
        std::lock_guard lock(s->mutex_);
        s->shown_.push_back(std::string(app) + " | " + title + " | " + text);
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
    } else if (m == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "stand-in", "tests", "1", "1.2"));
    } else if (m == "GetCapabilities") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new_parsed("(@as ['body'],)"));
    } else {
      // CloseNotification has no result, so an empty reply is enough.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  std::filesystem::path socket_;
  std::string address_;
  pid_t daemon_ = 0;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* conn_ = nullptr;
  std::thread thread_;
  // Guards ready_ and shown_, which both threads use.
  std::mutex mutex_;
  bool ready_ = false;
  // Set by the test's thread and read by the service's, outside the lock.
  std::atomic<bool> refuse_ = false;
  Lines shown_;
};

// One bus for every case: the session bus a process has once connected to stays its bus.
TEST(DesktopService, ADueReminderGoesToTheServiceAndOnlyWhatItDoesNotTakeToTheLog) {
  // Declared before the service, so it is removed only after the daemon using its files has
  // stopped.
  test::TempDir dir;
  FakeService service(dir.path());
  ASSERT_TRUE(service.running()) << "dbus-daemon (scripts/install-deps.sh) did not give a bus";
  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied because the pointer from getenv() may no longer be good after setenv(). Later `before`
  // is only compared with null.
  const std::string saved = before ? before : "";
  // Has to be set before the reminders first reach for the session bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", service.address().c_str(), 1);

  Lines log;
  auto store = SaveStore::open(dir.path() / "save.db", {});
  auto d = Notifications::desktop(*store, [&](std::string_view l) { log.emplace_back(l); });
  // Drops what was logged on opening, so each case can compare the whole log.
  log.clear();
  struct Case {
    const char* what;
    bool refuse, owned;
    Lines shown, logged;
  };
  // The order matters: own() is never undone, so the case without the service has to come first.
  const Case cases[] = {
      {"a bus without the service", false, false, {}, {"Benachrichtigung: Titel \"eins\"; rm -rf / — Text — zwei"}},
      {"taken by the service, under the game's name, the title as written (no shell sees it)", false, true,
       {"Morvalon | Titel \"eins\"; rm -rf / | Text — zwei"}, {}},
      {"refused by the service", true, true, {}, {"Benachrichtigung: Titel \"eins\"; rm -rf / — Text — zwei"}},
      {"taken again after a refusal", false, true, {"Morvalon | Titel \"eins\"; rm -rf / | Text — zwei"}, {}},
  };
  int hour = 10;
  for (const Case& c : cases) {
    service.refuse(c.refuse);
    if (c.owned) service.own();
    const Lines shownBefore = service.shown();
    // Each case has an hour to itself: scheduled for 10:00 and delivered at 10:30, the next for
    // 11:00 and 11:30.
    d->schedule("Titel \"eins\"; rm -rf /", "Text — zwei", at(("2027-01-01T" + std::to_string(hour) + ":00:00").c_str()),
                "channel_id");
    d->deliverDue(at(("2027-01-01T" + std::to_string(hour) + ":30:00").c_str()));
    ++hour;
    Lines shown = service.shown();
    // The service's list grows over the cases, so what was there before is cut off. In the last
    // case there is one old entry and one new, and only the new one is compared.
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shownBefore.size()));
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(log, c.logged) << c.what;
    log.clear();
  }
  // The reminders write through the store, so they are closed while it is still open.
  d.reset();
  if (before) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace mv
