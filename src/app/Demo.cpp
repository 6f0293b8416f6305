// Demo.cpp
#include "app/Demo.h"

#include <stdlib.h>  // Required for: mkdtemp()

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ostream>
#include <system_error>
#include <vector>

#include "inventory/MoneyUI.h"
#include "platform/render/Canvas.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "run/LevelManager.h"
#include "run/PlayerMove.h"
#include "run/UIManager.h"

namespace mv {

namespace {

/// A simple pilot for the demo: of a few lanes, the one whose nearest hazard ahead is farthest.
float steer(World& w, const GameObject& planet) {
  const Vec3 p = planet.transform().position();
  static constexpr float kLanes[] = {-3.6f, -2.4f, -1.2f, 0.0f, 1.2f, 2.4f, 3.6f};
  float bestLane = p.x, bestClear = -1.0f;
  std::vector<Vec3> ahead;
  for (GameObject* o : w.liveObjects()) {
    if (!o->getComponent<Collider2D>() || o->tag() == "Spieler" || o->name().rfind("Rand", 0) == 0) continue;
    const Vec3 h = o->transform().position();
    if (h.y > p.y - 1.0f && h.y < p.y + 14.0f) ahead.push_back(h);
  }
  for (float lane : kLanes) {
    float clear = 100.0f;
    for (const Vec3& h : ahead) {
      const float dx = std::fabs(h.x - lane);
      if (dx < 1.8f) clear = std::min(clear, h.y - p.y);
    }
    clear -= 0.15f * std::fabs(lane - p.x);  // prefer lanes close by
    if (clear > bestClear) {
      bestClear = clear;
      bestLane = lane;
    }
  }
  const float d = bestLane - p.x;
  return d > 0.2f ? 1.0f : (d < -0.2f ? -1.0f : d * 5.0f);
}

}  // namespace

namespace {

/// A folder of the system's temporary ones, removed with all it holds when this goes.
class TempFolder {
 public:
  TempFolder() {
    std::error_code ec;
    std::string name = (std::filesystem::temp_directory_path(ec) / "morvalon-demo-XXXXXX").string();
    if (ec) {
      error_ = ec.message();
    } else if (::mkdtemp(name.data()) == nullptr) {
      error_ = std::generic_category().message(errno);
    } else {
      path_ = name;
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  /// Empty when it could not be made; then error() says why.
  const std::filesystem::path& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::string error_;
};

/// Copies the save (with its write-ahead log, which may hold its last frames) to `copy`.
/// Returns what the demo says about it; `copy` is left unmade when there is nothing to copy.
std::string copySave(const std::filesystem::path& save, const std::filesystem::path& copy) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(save, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    return "demo: cannot look at your save " + save.string() + " (" + ec.message() + "); playing on a fresh one in " +
           copy.parent_path().string() + ", removed afterwards; your save is left as it was";
  }
  if (!fs::exists(status)) {
    return "demo: you have no save at " + save.string() + " yet; playing on a fresh one in " +
           copy.parent_path().string() + ", removed afterwards";
  }
  if (!fs::is_regular_file(status)) {
    return "demo: " + save.string() + " is not a save file; playing on a fresh one in " +
           copy.parent_path().string() + ", removed afterwards; " + save.string() + " is left as it was";
  }
  fs::path wal = save, walCopy = copy;
  wal += "-wal";
  walCopy += "-wal";
  if (!fs::copy_file(save, copy, ec) || (fs::is_regular_file(wal, ec) && !fs::copy_file(wal, walCopy, ec))) {
    const std::string why = ec ? ec.message() : "its log cannot be read";
    fs::remove(copy, ec);
    fs::remove(walCopy, ec);
    return "demo: cannot copy your save " + save.string() + " (" + why + "); playing on a fresh one in " +
           copy.parent_path().string() + ", removed afterwards; your save is left as it was";
  }
  return "demo: playing on a copy of your save (" + copy.string() + "); your save is left as it was";
}

/// Where the demo leaves its pictures: beside the save, in "screenshots".
std::filesystem::path screenshotFolder(const std::filesystem::path& save) {
  return save.parent_path().empty() ? std::filesystem::path("screenshots") : save.parent_path() / "screenshots";
}

/// Draws the current frame into `folder/name`; says so, or why not.
void snapshot(World& w, Renderer& r, const std::filesystem::path& folder, const char* name, std::ostream& out) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  Canvas canvas(static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight));
  r.draw(w, canvas, 0.0f);
  std::string err;
  if (writePng(canvas, folder / name, err)) out << "picture: " << (folder / name).string() << "\n";
  else out << "no picture: " << err << "\n";
}

}  // namespace

GameOptions playOptions(const ProgramOptions& options) {
  GameOptions go;
  go.assets = options.assets;
  go.save = options.save ? *options.save : SaveStore::defaultLocation();
  if (options.seed) go.seed = *options.seed;
  go.logFile = options.logFile;
  go.userSettings = defaultUserSettings();
  go.desktopNotifications = true;
  return go;
}

int runDemo(const ProgramOptions& options, std::ostream& out) {
  GameOptions go = playOptions(options);
  const std::filesystem::path save = *go.save;
  out << "Morvalon (headless demo: no display for the window)\n";
  out << "save: " << save.string() << "\n";
  // A bot's run must not end up in the player's save (its highscore, XP and purchases would
  // greet the player's first real game), so it plays on a copy that goes away afterwards.
  TempFolder scratch;
  if (scratch.path().empty()) {
    out << "demo: cannot make a temporary folder (" << scratch.error()
        << "); playing in memory only; your save is left as it was\n";
    go.save.reset();
  } else {
    go.save = scratch.path() / "save.db";
    out << copySave(save, *go.save) << "\n";
  }
  // The copy holds the player's scheduled notifications too; the real game delivers them.
  go.desktopNotifications = false;
  Game game(go);
  std::string error;
  if (!game.boot("Mainmenu", error)) {
    out << "cannot start: " << error << "\n";
    return 2;
  }
  World& w = game.world();
  Renderer renderer;
  const std::filesystem::path pictures = screenshotFolder(save);
  FixedRateClock clock(60);
  w.frame(clock.next());
  snapshot(w, renderer, pictures, "demo-mainmenu.png", out);
  if (MoneyUI* m = w.findObjectOfType<MoneyUI>())
    out << "Mainmenu: Monde " << m->monde() << ", XP " << m->xp() << ", Level " << m->level() << "\n";
  w.loadScene("EndlessSpace");
  w.frame(clock.next());
  out << "scene " << w.sceneName() << "\n";
  int runs = 1;
  for (int second = 1; second <= 60; ++second) {
    for (int f = 0; f < 60; ++f) {
      if (GameObject* planet = w.findWithTag("Spieler")) w.input().holdAxis(Axis::Keyboard, steer(w, *planet));
      w.frame(clock.next());
    }
    LevelManager* lm = w.findObjectOfType<LevelManager>();
    MoneyUI* m = w.findObjectOfType<MoneyUI>();
    GameObject* p = w.findWithTag("Spieler");
    if (!p) {
      out << "t=" << second << "s  run " << runs << " ends: Game Over, score " << (lm ? lm->Score : 0)
          << "  (restart)\n";
      if (UIManager* ui = w.findObjectOfType<UIManager>()) ui->RestartButton();
      ++runs;
      continue;
    }
    if (second == 5) snapshot(w, renderer, pictures, "demo-run.png", out);
    if (second % 10 == 0) {
      PlayerMove* pm = p->getComponent<PlayerMove>();
      out << "t=" << second << "s  planet at " << formatVec3(p->transform().position());
      if (pm) out << "  SpeedUp " << formatFloat(pm->SpeedUp);
      if (lm) out << "  score " << lm->Score;
      if (m) out << "  Monde " << m->monde() << "  XP " << m->xp();
      out << "\n";
    }
  }
  game.quit();
  out << "demo over: nothing of it was kept; your save is as it was.\n";
  return 0;
}

}  // namespace mv
