// The run screens' main-menu button destroys the persistent inventory; the menu's fresh copy
// starts from its scene and reloads from the store. What the player had only in memory (owned,
// collected or worn but never saved) is gone with the old copy, what was saved comes back: the
// fresh copy joins the player's state as a fresh object, it does not inherit the old one's.
#include <gtest/gtest.h>

#include <sstream>

#include "support/RunScript.h"

namespace mv {
namespace {

struct Held {
  const char* component;  // on the object "Inventory"
  const char* field;
  const char* inMemory;  // the runner line that sets it without saving
};
const Held kHeld[] = {
    {"Inventory", "Skin3", "call Inventory Inventory ActivateSkin3"},
    {"Inventory", "Season1Pass", "call Inventory Inventory ActivateSeason1Pass"},
    {"ParticleInventory", "ColorParticle", "call Inventory ParticleInventory ActivateColorParticle"},
    {"SeasonInventory", "Monde100SeasonPass", "call Inventory SeasonInventory ActivateMonde100SeasonPass"},
    {"Inventory", "Skin2Sel", "set Inventory Inventory Skin2Sel true"},
    {"ParticleInventory", "ColorParticleSel", "set Inventory ParticleInventory ColorParticleSel true"},
};

std::string playedThroughTheMainMenuButton(const std::string& before, const Held& h) {
  const std::string field = std::string("Inventory ") + h.component + " " + h.field;
  std::ostringstream script;
  script << before << "boot Mainmenu\nframes 1\n"
         << h.inMemory << "\nframes 1\nexpect field " << field << " = true\n"
         << "click PlayButton\nframes 1\nclick EndlessSpaceButton\nframes 2\nexpect scene = EndlessSpace\n"
         << "expect field " << field << " = true\n"
         << "click PauseButton\nclick PausePanel/MainMenuButton\nexpect count Inventory = 0\n"
         << "frames 2\nexpect scene = Mainmenu\n"
         << "print field " << field << "\n";
  const test::ScriptRun run = test::runScript(script.str());
  EXPECT_EQ(run.failed, 0) << run.out;
  const std::string& s = run.out;
  const std::size_t at = s.rfind(std::string(h.field) + " = ");
  return at == std::string::npos ? s : s.substr(at, s.find('\n', at) - at);
}

TEST(FreshInventory, WhatWasOnlyInMemoryIsGoneWhatWasSavedComesBack) {
  for (const Held& h : kHeld) {
    EXPECT_EQ(playedThroughTheMainMenuButton("", h), std::string(h.field) + " = false") << h.inMemory;
    const std::string saved = std::string("store set ") + h.field + " 1\n";
    EXPECT_EQ(playedThroughTheMainMenuButton(saved, h), std::string(h.field) + " = true") << h.inMemory;
  }
}

}  // namespace
}  // namespace mv
