// Demo.cpp
#include "app/Demo.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <ostream>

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

GameOptions playOptions(const RunnerOptions& options) {
  GameOptions go;
  go.assets = options.assets;
  go.save = options.save ? *options.save : SaveStore::defaultLocation();
  if (options.seed) go.seed = *options.seed;
  go.logFile = options.logFile;
  go.userSettings = defaultUserSettings();
  go.desktopNotifications = true;
  return go;
}

int runDemo(const RunnerOptions& options, std::ostream& out) {
  const GameOptions go = playOptions(options);
  Game game(go);
  std::string error;
  out << "Morvalon (headless demo: no display for the window)\n";
  out << "save: " << go.save->string() << "\n";
  if (!game.boot("Mainmenu", error)) {
    out << "cannot start: " << error << "\n";
    return 2;
  }
  World& w = game.world();
  Renderer renderer;
  const std::filesystem::path pictures = screenshotFolder(*go.save);
  FixedRateClock clock(60);
  w.frame(clock.next());
  snapshot(w, renderer, pictures, "demo-mainmenu.png", out);
  if (MoneyUI* m = w.findObjectOfType<MoneyUI>())
    out << "Mainmenu: Monde " << m->Monde << ", XP " << m->XP << ", Level " << m->AktivesLevel << "\n";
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
      if (m) out << "  Monde " << m->Monde << "  XP " << m->XP;
      out << "\n";
    }
  }
  game.quit();
  out << "progress saved.\n";
  return 0;
}

}  // namespace mv
