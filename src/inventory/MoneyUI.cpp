// MoneyUI.cpp
#include "inventory/MoneyUI.h"

#include <cmath>  // Required for: std::sqrt(float)

#include "inventory/Inventory.h"
#include "inventory/SaveKeys.h"

namespace mv {

void MoneyUI::start() {
  mySeasonInventory.find(*this, "Inventory");
  myInventory.reset(componentOf<Inventory>("Inventory"));
  SaveStore& s = world().store();
  Monde = s.read(keys::Monde, Monde);
  Sonnen = s.read(keys::Sonnen, Sonnen);
  XP = s.read(keys::XP, XP);
  AktivesLevel = s.read(keys::AktivesLevel, AktivesLevel);  // as stored, not derived from XP here
  showLevel();
  showCurrencies();
}

void MoneyUI::update() {
  showCurrencies();
  SaveStore& s = world().store();
  s.write(keys::Monde, Monde);
  s.write(keys::Sonnen, Sonnen);
  s.write(keys::XP, XP);
  s.write(keys::AktivesLevel, AktivesLevel);
  showLevel();
}

int32_t MoneyUI::levelFor(int32_t xp) {
  const float root = std::sqrt(static_cast<float>(xp));
  const float level = root * 0.1f;
  if (!(level >= 0.0f)) return 0;  // the root of a negative total is not a number
  return static_cast<int32_t>(level);
}

void MoneyUI::UpdateXP(int32_t xp) {
  XP = XP + xp;  // wraps like two's complement (the build uses -fwrapv)
  const int32_t level = levelFor(XP);
  if (level == AktivesLevel) return;
  const bool rose = level > AktivesLevel;
  AktivesLevel = level;
  if (!rose) return;
  world().cue([&] {
    const Text* label = LevelAnzeige.get();
    return Cue(CueKind::LevelUp)
        .about(label ? &label->gameObject() : nullptr)
        .worth(level)
        .saying("Level " + formatInt(level));
  });
}

void MoneyUI::showCurrencies() {
  mondShown.show(MondAnzeige.use(), "", Monde);
  sonnenShown.show(SonnenAnzeige.use(), "", Sonnen);
}

void MoneyUI::showLevel() {
  levelShown.show(LevelAnzeige.use(), "Level: ", AktivesLevel);
  xpShown.show(XPAnzeige.use(), "XP: ", XP);
}

void MoneyUI::describe(TypeBuilder<MoneyUI>& t) {
  t.field("Monde", &MoneyUI::Monde)
      .field("MondAnzeige", &MoneyUI::MondAnzeige)
      .field("Sonnen", &MoneyUI::Sonnen)
      .field("SonnenAnzeige", &MoneyUI::SonnenAnzeige)
      .field("XP", &MoneyUI::XP)
      .field("XPAnzeige", &MoneyUI::XPAnzeige)
      .field("AktivesLevel", &MoneyUI::AktivesLevel)
      .field("LevelAnzeige", &MoneyUI::LevelAnzeige)
      .state("mySeasonInventory", &MoneyUI::mySeasonInventory)
      .state("selector", &MoneyUI::selector)
      .state("myInventory", &MoneyUI::myInventory)
      .op("UpdateXP", &MoneyUI::UpdateXP);
}

}  // namespace mv
