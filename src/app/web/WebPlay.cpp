// WebPlay.cpp — the game in a web page. The page (page/morvalon-page.js) mounts the browser's
// storage under the home folder before the program starts, so the save store, the reminders'
// table and the window's remembered mute switch are the desktop's files in the desktop's places;
// this file tells the page when they must reach the storage (the page writes them to IndexedDB
// in that same call, page/morvalon-save.js):
//   - in the frame of a change the player must never lose: a durable key changed (a purchase, a
//     reward, a selection, a level unlocked, a code redeemed), a button was pressed, a scene was
//     loaded, or time stopped (a game over, the pause) — and in the two frames after it, where
//     the wallet writes the Monde such a press changed;
//   - after frames that changed only counts, at most every second;
//   - when the page is hidden or left (the page asks: morvalon_page_hidden), after the run is
//     paused and the store flushed;
//   - when the game ends (the quit button), after its clean quit.
// What the desktop saves, and when, is the same: only the page's copy to the browser's storage
// is timed here. The browser paces the frames (requestAnimationFrame); each one is the
// window's step().
#include "app/web/WebPlay.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>  // Required for: std::sort, std::min, std::none_of
#include <iostream>   // Required for: std::cerr
#include <memory>     // Required for: std::unique_ptr
#include <sstream>    // Required for: std::ostringstream
#include <string>
#include <vector>

#include <SDL.h>

#include "app/Demo.h"
#include "app/Game.h"
#include "app/desktop/SdlAudio.h"
#include "app/desktop/Window.h"
#include "platform/Platform.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace mv {
namespace {

// The page's side (Module.page in page/morvalon-page.js); each is a no-op without a page.
EM_JS(void, mv_page_sync, (const char* why, double commits), {
  if (Module["page"]) Module["page"].sync(UTF8ToString(why), commits);
});
EM_JS(void, mv_page_first_frame, (), {
  if (Module["page"]) Module["page"].firstFrame();
});
EM_JS(void, mv_page_ended, (), {
  if (Module["page"]) Module["page"].ended();
});
EM_JS(void, mv_page_ask_notifications, (), {
  if (Module["page"]) Module["page"].askNotifications();
});
// 1: the browser may show notifications (or will ask), 0: the player refused them, -1: it has none
EM_JS(int, mv_page_notifications_possible, (), {
  if (!("Notification" in window)) return -1;
  return Notification.permission === "denied" ? 0 : 1;
});

/// Counts-only frames reach the storage at most this often.
constexpr double kSyncEveryMs = 1000.0;
/// After a press, a scene load or time stopping, the changes of this many more frames reach the
/// storage at once: a shop's operation changes the wallet's field, which the wallet writes to
/// the store in its own update, in that frame or the next.
constexpr int kFramesAfterAnEvent = 2;
/// The frame times kept for the page's figures (about ten seconds of the current scene).
constexpr std::size_t kFrameTimes = 600;

/// Escapes `s` for a JSON string.
std::string jsonText(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", c);
          out += b;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

struct Page {
  std::unique_ptr<Sounds> sounds;
  std::unique_ptr<Game> game;
  std::unique_ptr<GameWindow> window;
  std::vector<float> frameMs;  // the last kFrameTimes frames' simulation and drawing, a ring
  std::size_t nextTime = 0;
  std::string timesOf;        // the scene whose frames frameMs holds
  uint64_t frames = 0;
  bool firstFrameSaid = false;
  bool askedNotifications = false;
  bool remindersSeen = true;  // the reminders switch at the last frame
  bool ended = false;
  bool stopped = false;  // another tab plays the game now: no frame, no press, no save from here
  uint64_t syncedSeen = 0;  // the store's synced transactions at the last sync
  uint64_t savedSeen = 0;   // its saved commit then
  double lastSync = 0;
  // what the last frame showed, to tell the frames in which the player did something
  uint64_t pressesSeen = 0;   // the presses of every button in the scene
  std::string sceneSeen;
  bool timeRanSeen = true;    // time scale above 0
  int urgentFrames = 0;       // frames left whose changes reach the storage at once
};

Page* page = nullptr;  // lives as long as the page: the browser's frames call into it

/// The presses of every button shown in the scene: a change from one frame to the next is a
/// press (or a new scene, whose buttons start at none).
uint64_t buttonPresses(World& w) {
  uint64_t n = 0;
  for (GameObject* o : w.objectsOfType(w.registry().find<Button>()))
    if (const Button* b = o->getComponent<Button>()) n += b->presses();
  return n;
}

/// What happened in this frame that must reach the storage at once, or null: a press, a scene
/// loaded, time stopped (a game over, the pause).
const char* eventOfThisFrame() {
  World& w = page->game->world();
  const char* why = nullptr;
  if (const uint64_t presses = buttonPresses(w); presses != page->pressesSeen) {
    page->pressesSeen = presses;
    why = "a press";
  }
  if (w.sceneName() != page->sceneSeen) {
    page->sceneSeen = w.sceneName();
    why = "a scene loaded";
  }
  if (const bool runs = w.time().timeScale() > 0.0f; runs != page->timeRanSeen) {
    page->timeRanSeen = runs;
    if (!runs) why = "time stopped";
  }
  return why;
}

/// Tells the page to put the files on its storage: now after a durable frame or an event (and
/// the frames just after it), else when the last sync is a second old.
void keepSaved(bool now, const char* why) {
  if (!page->game->running()) return;
  const char* event = eventOfThisFrame();
  if (event) page->urgentFrames = kFramesAfterAnEvent + 1;
  const SaveFigures f = page->game->store().figures();
  const double t = emscripten_get_now();
  const bool durable = f.syncedTransactions != page->syncedSeen;
  const bool changed = f.savedCommit != page->savedSeen;
  const bool urgent = changed && page->urgentFrames > 0;
  if (page->urgentFrames > 0) --page->urgentFrames;
  const bool counts = changed && t - page->lastSync >= kSyncEveryMs;
  if (!now && !durable && !urgent && !counts) return;
  page->syncedSeen = f.syncedTransactions;
  page->savedSeen = f.savedCommit;
  page->lastSync = t;
  // the page commits a hidden page's write at once: its reason stays "hidden" whatever changed
  mv_page_sync(now ? why : durable ? "durable" : urgent ? (event ? event : "after an event") : why,
               static_cast<double>(page->game->store().commitCount()));
}

void askNotificationsOnce() {
  if (page->askedNotifications) return;
  page->askedNotifications = true;
  mv_page_ask_notifications();  // the page asks the browser (once ever) while the press counts as the player's
}

/// The settings panel's "Erinnerungen" turned on is what asks the browser for its notifications
/// (in the frame of the player's press, which the browser counts as theirs); a press on any
/// other button never does.
void askWhenRemindersTurnOn() {
  const bool on = page->game->preferences().values().reminders;
  if (on && !page->remindersSeen) {
    askNotificationsOnce();
    // the switch says "an", but a browser that will not show them must be said so
    const int possible = mv_page_notifications_possible();
    if (possible <= 0) {
      const char* why = possible < 0 ? "Dieser Browser kann keine Erinnerungen zeigen."
                                     : "Dein Browser zeigt keine Erinnerungen: du hast sie ihm nicht erlaubt.";
      page->game->world().say(why);
      std::cerr << "morvalon: " << why << "\n";
    }
  }
  page->remindersSeen = on;
}

/// The game asked to end (its quit button): it quits cleanly, its files reach the storage and
/// the page says goodbye with a way to play on.
void end() {
  page->ended = true;
  emscripten_cancel_main_loop();
  // reminders on and the browser never asked: "Beenden", the player's own press, asks it
  if (page->game->preferences().values().reminders) askNotificationsOnce();
  const double commits = static_cast<double>(page->game->store().commitCount());
  page->game->quit();  // commits, closes the store, schedules the reminders
  mv_page_sync("quit", commits + 1);
  mv_page_ended();
}

void frame() {
  if (!page || page->ended || page->stopped) return;
  const double t0 = emscripten_get_now();
  const bool alive = page->window->step();
  const double ms = emscripten_get_now() - t0;
  if (!alive) {
    end();
    return;
  }
  askWhenRemindersTurnOn();
  // the figures are the scene's: a run's frames are not averaged with the menu's
  if (const std::string& scene = page->game->world().sceneName(); scene != page->timesOf) {
    page->timesOf = scene;
    page->frameMs.clear();
    page->nextTime = 0;
  }
  if (page->frameMs.size() < kFrameTimes) page->frameMs.push_back(static_cast<float>(ms));
  else page->frameMs[page->nextTime] = static_cast<float>(ms);
  page->nextTime = (page->nextTime + 1) % kFrameTimes;
  ++page->frames;
  if (!page->firstFrameSaid && page->window->presentedFrames() > 0) {
    page->firstFrameSaid = true;
    mv_page_first_frame();
  }
  keepSaved(false, "every second");
}

}  // namespace

int playInPage(const ProgramOptions& options, std::ostream& out) {
  page = new Page;
  page->sounds = openSdlAudio([](std::string_view line) { std::cerr << line << "\n"; });
  GameOptions go = playOptions(options);
  go.sounds = page->sounds.get();
  page->game = std::make_unique<Game>(go);
  std::string error;
  if (!page->game->boot("Mainmenu", error)) {
    std::cerr << "morvalon: cannot start: " << error << "\n";
    return 2;
  }
  page->window = GameWindow::open(*page->game, out);
  if (!page->window) {
    out << "\n";
    page->game->quit();
    std::cerr << "morvalon: the page cannot show the game; it ends\n";
    return 2;
  }
  page->window->setPaced(false);  // the browser's frames are the pace
  page->remindersSeen = page->game->preferences().values().reminders;
  const SaveFigures f = page->game->store().figures();
  page->syncedSeen = f.syncedTransactions;
  page->savedSeen = f.savedCommit;
  page->lastSync = emscripten_get_now();
  page->pressesSeen = buttonPresses(page->game->world());
  page->sceneSeen = page->game->world().sceneName();
  page->timeRanSeen = page->game->world().time().timeScale() > 0.0f;
  // requestAnimationFrame; this never returns (main() is unwound, the page lives on)
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}

}  // namespace mv

using mv::page;

extern "C" {

/// The browser's back (a phone's back gesture, the back button): as Escape. 0 when there was
/// nowhere to go back to (the main panel): then the browser's back is the browser's.
EMSCRIPTEN_KEEPALIVE int morvalon_page_back() {
  if (!page || page->ended || page->stopped || !page->game->running()) return 0;
  return page->window->back() ? 1 : 0;
}

/// The page was hidden (1: another tab, the phone's home screen, closing) or shown again (0).
/// Hidden: what is held is let go, a run pauses, and the store has written everything, so the
/// page's sync that follows takes it all.
EMSCRIPTEN_KEEPALIVE void morvalon_page_hidden(int hidden) {
  if (!page || page->ended || page->stopped || !page->game->running()) return;
  if (!hidden) {
    page->window->redraw();
    return;
  }
  page->window->letGo();
  page->window->pauseRun();
  page->game->store().commit();
  page->game->store().flush();
  mv::keepSaved(true, "hidden");
}

/// Another tab of the game takes over: what is held is let go, a run pauses, the store has
/// written everything, and no frame runs from now on (the browser's frames still come and return
/// at once: with the loop paused or cancelled, Emscripten would end the program and tear down
/// what the page still shows). The page then writes the files to the storage one last time and
/// lets the other tab have them; this tab's game never goes on (the page reloads to take it
/// back, from what the other tab saved).
EMSCRIPTEN_KEEPALIVE void morvalon_page_stop() {
  if (!page || page->ended || page->stopped || !page->game->running()) return;
  page->window->letGo();
  page->window->pauseRun();
  page->game->store().commit();
  page->game->store().flush();
  page->stopped = true;
}

/// A finger lifted at (x, y), CSS pixels of the canvas: whether a text entry lies there, and its
/// text — {"entry":true,"text":"…"} or {"entry":false}. The page then opens the phone's keyboard
/// in that same touch (browsers open it only within one).
EMSCRIPTEN_KEEPALIVE const char* morvalon_page_entry_at(float x, float y) {
  static std::string out;
  mv::GameObject* o =
      page && !page->ended && !page->stopped && page->game->running() ? page->window->textEntryAt({x, y}) : nullptr;
  const mv::Text* t = o ? o->getComponent<mv::Text>() : nullptr;
  out = t ? "{\"entry\":true,\"text\":" + mv::jsonText(t->text) + "}" : "{\"entry\":false}";
  return out.c_str();
}

/// What the phone's keyboard has typed into the entry that has the keyboard, all of it.
EMSCRIPTEN_KEEPALIVE void morvalon_page_entry_text(const char* text) {
  if (page && !page->ended && !page->stopped && page->game->running()) page->window->replaceTyped(text ? text : "");
}

/// Enter on the phone's keyboard: what Enter does in the entry that has the keyboard (its own
/// button, the code's "Einlösen").
EMSCRIPTEN_KEEPALIVE void morvalon_page_entry_submit() {
  if (page && !page->ended && !page->stopped && page->game->running()) page->window->submitTyped();
}

/// What the page's tests read: the scene, the frames and their times, where the player, the
/// steering pads, every showing button and text entry are and where the play area lies ("play":
/// its left, top, right and bottom; all in CSS pixels of the canvas), the label texts of
/// `labels`, the stored values of `keys` (both comma-separated names) and how many of the store's
/// commits carried a change ("commits"). Boxes
/// are [centre x, centre y, width, height]: each showing button's as laid out ("buttons" by
/// name; "shown" one by one with its path, whether it is locked and whether it is below a
/// modal panel, where no press reaches it), the pads' as a finger presses them ("padBoxes"),
/// the sound switch's ("speaker", with "muted"); "panels" are the names of the panels that show.
/// The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* morvalon_page_probe(const char* keys, const char* labels) {
  static std::string out;
  if (!page || !page->game->running()) {
    out = "{\"running\":false}";
    return out.c_str();
  }
  mv::World& w = page->game->world();
  std::ostringstream j;
  j << "{\"running\":true,\"scene\":" << mv::jsonText(w.sceneName()) << ",\"frames\":" << page->frames
    << ",\"presented\":" << page->window->presentedFrames() << ",\"commits\":" << page->game->store().commitCount();
  const mv::Vec2 topLeft = page->window->windowPoint({-mv::kReferenceWidth / 2, mv::kReferenceHeight / 2});
  const mv::Vec2 bottomRight = page->window->windowPoint({mv::kReferenceWidth / 2, -mv::kReferenceHeight / 2});
  j << ",\"play\":[" << topLeft.x << "," << topLeft.y << "," << bottomRight.x << "," << bottomRight.y << "]";
  std::vector<float> t = page->frameMs;
  std::sort(t.begin(), t.end());
  auto at = [&](double q) { return t.empty() ? 0.0 : t[std::min(t.size() - 1, static_cast<std::size_t>(q * t.size()))]; };
  double sum = 0;
  for (float x : t) sum += x;
  j << ",\"frameMs\":{\"count\":" << t.size() << ",\"mean\":" << (t.empty() ? 0.0 : sum / t.size())
    << ",\"p50\":" << at(0.5) << ",\"p95\":" << at(0.95) << ",\"max\":" << (t.empty() ? 0.0 : t.back()) << "}";
  if (mv::GameObject* p = w.findWithTag("Spieler"); p && p->activeInHierarchy()) {
    const mv::Vec2 at = page->window->windowPointOfWorld(p->transform().position().xy());
    j << ",\"player\":[" << at.x << "," << at.y << "]";
  } else {
    j << ",\"player\":null";
  }
  // a box of the reference canvas in CSS pixels: [centre x, centre y, width, height]
  auto box = [&](const mv::UiBox& b) {
    const mv::Vec2 a = page->window->windowPoint({b.cx - b.hw, b.cy + b.hh});
    const mv::Vec2 z = page->window->windowPoint({b.cx + b.hw, b.cy - b.hh});
    std::ostringstream s;
    s << "[" << (a.x + z.x) * 0.5f << "," << (a.y + z.y) * 0.5f << "," << z.x - a.x << "," << z.y - a.y << "]";
    return s.str();
  };
  if (mv::Renderer::hasPads(w)) {
    const mv::Vec2 l = page->window->windowPoint({mv::Renderer::leftPad().cx, mv::Renderer::leftPad().cy});
    const mv::Vec2 r = page->window->windowPoint({mv::Renderer::rightPad().cx, mv::Renderer::rightPad().cy});
    j << ",\"pads\":[[" << l.x << "," << l.y << "],[" << r.x << "," << r.y << "]]";
    j << ",\"padBoxes\":[" << box(page->window->steeringPad(-1)) << "," << box(page->window->steeringPad(+1)) << "]";
  } else {
    j << ",\"pads\":null,\"padBoxes\":null";
  }
  j << ",\"speaker\":" << box(mv::UiLayout::speakerBox())
    << ",\"muted\":" << (page->game->preferences().values().muted ? "true" : "false");
  j << ",\"buttons\":{";
  bool first = true;
  std::ostringstream shown;  // the same buttons one by one, by path: two of a name are two
  mv::Renderer& drawing = page->window->renderer();
  const auto reachable = drawing.pressableButtons(w);
  for (const auto& [o, b] : drawing.shownButtons(w)) {
    j << (first ? "" : ",") << mv::jsonText(o->name()) << ":" << box(b);
    std::string path = o->name();
    for (const mv::GameObject* a = o->parent(); a; a = a->parent()) path = a->name() + "/" + path;
    const bool below = std::none_of(reachable.begin(), reachable.end(), [&, o = o](const auto& r) { return r.first == o; });
    shown << (first ? "" : ",") << "{\"path\":" << mv::jsonText(path) << ",\"box\":" << box(b)
          << ",\"locked\":" << (o->getComponent<mv::Button>()->interactable ? "false" : "true")
          << ",\"below\":" << (below ? "true" : "false") << "}";
    first = false;
  }
  j << "},\"shown\":[" << shown.str() << "],\"panels\":[";
  first = true;
  for (mv::GameObject* o : w.objectsOfType(w.registry().find<mv::Panel>())) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    j << (first ? "" : ",") << mv::jsonText(o->name());
    first = false;
  }
  j << "],\"entries\":{";
  first = true;
  for (mv::GameObject* o : w.objectsOfType(w.registry().find<mv::TextInput>())) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    const mv::Vec2 at = page->window->windowPoint(o->transform().position().xy());
    j << (first ? "" : ",") << mv::jsonText(o->name()) << ":[" << at.x << "," << at.y << "]";
    first = false;
  }
  j << "}";
  auto each = [](const char* list, auto&& fn) {
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      fn(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  };
  j << ",\"labels\":{";
  first = true;
  each(labels, [&](std::string_view name) {
    const mv::GameObject* o = w.find(name);
    const mv::Text* text = o ? o->getComponent<mv::Text>() : nullptr;
    j << (first ? "" : ",") << mv::jsonText(name) << ":" << (text ? mv::jsonText(text->text) : std::string("null"));
    first = false;
  });
  j << "},\"store\":{";
  first = true;
  each(keys, [&](std::string_view key) {
    const mv::SaveStore& s = page->game->store();
    j << (first ? "" : ",") << mv::jsonText(key) << ":" << (s.has(key) ? std::to_string(s.read(key, 0)) : "null");
    first = false;
  });
  j << "}}";
  out = j.str();
  return out.c_str();
}

}  // extern "C"
