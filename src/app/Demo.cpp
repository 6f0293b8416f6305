// Demo.cpp
#include "app/Demo.h"

#include <cmath>
#include <ostream>

#include "inventory/MoneyUI.h"
#include "run/PlayerMove.h"

namespace mv {

int runDemo(const RunnerOptions& options, std::ostream& out) {
  GameOptions go;
  go.assets = options.assets;
  go.save = options.save ? *options.save : SaveStore::defaultLocation();
  if (options.seed) go.seed = *options.seed;
  go.logFile = options.logFile;
  Game game(go);
  std::string error;
  out << "Morvalon (headless demo; the window comes later)\n";
  out << "save: " << go.save->string() << "\n";
  if (!game.boot("Mainmenu", error)) {
    out << "cannot start: " << error << "\n";
    return 2;
  }
  World& w = game.world();
  FixedRateClock clock(60);
  w.frame(clock.next());
  if (MoneyUI* m = w.findObjectOfType<MoneyUI>())
    out << "Mainmenu: Monde " << m->Monde << ", XP " << m->XP << ", Level " << m->AktivesLevel << "\n";
  w.loadScene("EndlessSpace");
  w.frame(clock.next());
  out << "scene " << w.sceneName() << "\n";
  for (int second = 1; second <= 60; ++second) {
    for (int f = 0; f < 60; ++f) {
      // A lazy autopilot: weave gently from side to side.
      const float t = w.time().time();
      w.input().holdAxis(Axis::Touch, std::cos(t * 0.8f));
      w.frame(clock.next());
    }
    if (second % 10 == 0) {
      GameObject* p = w.findWithTag("Spieler");
      PlayerMove* pm = p ? p->getComponent<PlayerMove>() : nullptr;
      MoneyUI* m = w.findObjectOfType<MoneyUI>();
      out << "t=" << second << "s";
      if (p) out << "  planet at " << formatVec3(p->transform().position());
      if (pm) out << "  SpeedUp " << formatFloat(pm->SpeedUp);
      out << "  objects " << w.liveObjectCount();
      if (m) out << "  Monde " << m->Monde << "  XP " << m->XP;
      out << "\n";
    }
  }
  game.quit();
  out << "progress saved.\n";
  return 0;
}

}  // namespace mv
