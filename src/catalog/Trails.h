// Trails.h — the trails a planet wears and the frozen ammunition: one row each. The shop's trails
// and the ammunition are ParticleInventory's and ParticleShop's; the season trails are season
// rewards, owned through the season record. All trails share one slot (one is worn at a time);
// the ammunition is worn beside it.
#pragma once

#include <cstdint>  // Required for: uint8_t
#include <vector>   // Required for: std::vector

namespace mv::catalog {

enum class TrailKind : uint8_t {
  Trail,  ///< fastened below the planet in flight; one at a time
  Ammo,   ///< the run's standard shots fly as the frozen ones; worn on its own
};

/// Where an item comes from.
enum class Source : uint8_t {
  Shop,    ///< bought in the menu (a buy operation, priced by its buy button's argument)
  Season,  ///< a season reward: its ownership is a flag of the season record
};

struct Trail {
  // what it is
  const char* key;           ///< its ownership field and save key (a season trail: a flag of the season record)
  const char* selectionKey;  ///< its selection field and save key
  const char* selectOp;      ///< the operation that wears it (ParticleInventory's, SeasonInventory's) and its button's name
  const char* title;         ///< what the player calls it
  const char* look;          ///< its template: the locker's picture (and, for a trail, what flies)
  TrailKind kind = TrailKind::Trail;
  Source source = Source::Shop;
  // a shop item: ParticleShop sells it
  const char* buyOp = nullptr;           ///< ParticleShop's operation that sells it
  const char* buyButton = nullptr;       ///< the object name of its buy button
  const char* buyButtonField = nullptr;  ///< ParticleInventory's field that keeps that button as the open shop found it
  const char* buyLine = nullptr;         ///< the debug line of a purchase
  const char* saveLine = nullptr;        ///< the debug line when ParticleInventory saves its ownership
  // what it says when worn
  const char* selectLog = nullptr;     ///< the debug line
  const char* selectedText = nullptr;  ///< said on its inventory's message line
  const char* notOwnedText = nullptr;  ///< said there when it is not owned; none: nothing is said
  // how it flies
  const char* flightField = nullptr;  ///< a trail: LevelManager's field with the template that flies
};

/// The game's trails and the frozen ammunition. A planet with several trails selected (a save
/// edited by hand) wears the first of them in this order, after its skin's firstTrail.
inline std::vector<Trail> gameTrails() {
  return {
      {.key = "ColorParticle", .selectionKey = "ColorParticleSel", .selectOp = "ColorParticleSelect",
       .title = "Farbschweif", .look = "trails/ColorParticle", .buyOp = "ColorParticleKaufen",
       .buyButton = "ColorParticleKaufen", .buyButtonField = "ColorParticleButton", .buyLine = "ColorParticle GEGÖNNT",
       .saveLine = "ColorParticle gespeicchert", .selectLog = "Color Particle Ausgewählt",
       .selectedText = "Color Particle", .flightField = "ColorParticle"},
      {.key = "Particle1", .selectionKey = "Particle1Sel", .selectOp = "Paricle1Select", .title = "Season-Schweif",
       .look = "trails/Particle", .source = Source::Season, .selectLog = "Particle ausgewählt",
       .selectedText = "Particle Ausgewählt",
       .notOwnedText =
           "Kaufe dir den Season Pass und oder erreiche Level 4! Vergiss nicht deine Belohnungen einzusammeln.",
       .flightField = "Particle"},
      {.key = "FrozenStarParticle", .selectionKey = "FrozenStarParticleSel", .selectOp = "FrozenStarParticleSelect",
       .title = "Frostiger Stern", .look = "trails/FrozenStarParticle", .buyOp = "FrozenStarParticleKaufen",
       .buyButton = "FrozenStarParticleKaufen", .buyButtonField = "FrozenStarParticleButton",
       .buyLine = "Frozen Particle GEGÖNNT", .saveLine = "FrozenStarParticle gespeicchert", .selectLog = "Frozen Star",
       .selectedText = "Frostiger Stern ", .flightField = "FrozenStarParticle"},
      {.key = "ColorCubeParticle", .selectionKey = "ColorCubeParticleSel", .selectOp = "ColorCubeParticleSelect",
       .title = "Farbwürfel", .look = "trails/ColorCubeParticle", .buyOp = "ColorCubeParticleKaufen",
       .buyButton = "ColorCubeParticleKaufen", .buyButtonField = "ColorCubeParticleButton",
       .buyLine = "Color Cube GEGÖNNT", .saveLine = "ColorCubeParticle gespeicchert",
       .selectLog = "Color Cube Particle Ausgewählt", .selectedText = "Color Cube Particle ausgewählt!",
       .flightField = "ColorCubeParticle"},
      {.key = "StarParticle", .selectionKey = "StarParticleSel", .selectOp = "StarParticleSelect",
       .title = "Sternen-Schweif", .look = "trails/StarParticle", .source = Source::Season,
       .selectLog = "Particle ausgewählt", .selectedText = "Blaue Stern Particle Ausgewählt",
       .notOwnedText =
           "Kaufe dir den Season Pass und oder erreiche Level 9! Vergiss nicht deine Belohnungen einzusammeln.",
       .flightField = "StarParticle"},
      {.key = "FrozenAmmo", .selectionKey = "FrozenAmmoSel", .selectOp = "FrozenAmmoSelect", .title = "Frost-Munition",
       .look = "shots/Frozen", .kind = TrailKind::Ammo, .buyOp = "FrozenAmmoKaufen", .buyButton = "FrozenAmmoKaufen",
       .buyButtonField = "FrozenAmmoButton", .buyLine = "Frozen Ammo GEGÖNNT", .saveLine = "FrozenAmmo gespeicchert",
       .selectLog = "Frozen Ammo Ausgewählt", .selectedText = "Frozen Ammo ausgewählt!"},
  };
}

}  // namespace mv::catalog
