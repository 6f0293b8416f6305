// EndlessRun.h — the benchmarks' endless run: "EndlessSpace" with the planet invulnerable,
// flown for some minutes of game time at 60 frames a second.
#pragma once

#include <memory>  // Required for: std::unique_ptr
#include <string>  // Required for: std::string

#include "app/Game.h"

namespace mv::bench {

inline constexpr Nanos kFrame = kNanosPerSecond / 60;

/// A game in "EndlessSpace" that has already flown `minutes` of game time.
inline std::unique_ptr<Game> flown(int minutes) {
  GameOptions o;
  o.assets = MORVALON_BENCH_ASSETS;
  auto g = std::make_unique<Game>(o);
  std::string err;
  if (!g->boot("EndlessSpace", err)) return nullptr;
  // Invulnerable, as in a soak: the hazards break instead of ending the run. The loadout places
  // the planet in the first frame.
  g->world().frame(kFrame);
  if (GameObject* planet = g->world().findWithTag("Spieler")) planet->setTag("GodSpieler");
  for (long long i = 0; i < 60LL * 60 * minutes; ++i) g->world().frame(kFrame);
  return g;
}

}  // namespace mv::bench
