// MoneyUI.cpp
#include "inventory/MoneyUI.h"

#include "inventory/Inventory.h"

namespace mv {

void MoneyUI::start() {
  // the wallet's collaborators as the game has always named them; neither is used further
  mySeasonInventory.find(*this, "Inventory");  // by name: the persistent "Inventory" carries it
  myInventory.reset(componentOf<Inventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  Profile& p = profileOf(world());
  const SaveStore& s = world().store();
  for (CountView* c : {&monde_, &sonnen_, &xp_, &level_}) {
    c->join(p);
    c->load(s);  // the level as stored, not derived from XP here
  }
  showLevel();
  showCurrencies();
}

void MoneyUI::update() {
  showCurrencies();
  SaveStore& s = world().store();
  monde_.save(s);
  sonnen_.save(s);
  xp_.save(s);
  level_.save(s);
  showLevel();
}

void MoneyUI::UpdateXP(int32_t xp) {
  xp_.add(xp);
  const int32_t level = levelFor(xp_.value());
  const int32_t before = level_.value();
  if (level == before) return;
  level_.set(level);
  if (level < before) return;
  world().cue([&] {
    const Text* label = LevelAnzeige.get();
    return Cue(CueKind::LevelUp)
        .about(label ? &label->gameObject() : nullptr)
        .worth(level)
        .saying("Level " + formatInt(level));
  });
}

void MoneyUI::showCurrencies() {
  mondShown.show(MondAnzeige.use(), "", monde_.value());
  sonnenShown.show(SonnenAnzeige.use(), "", sonnen_.value());
}

void MoneyUI::showLevel() {
  levelShown.show(LevelAnzeige.use(), "Level: ", level_.value());
  xpShown.show(XPAnzeige.use(), "XP: ", xp_.value());
}

void MoneyUI::describe(TypeBuilder<MoneyUI>& t) {
  // the four values are the profile's once the wallet has started
  auto count = [&t](const char* name, CountView MoneyUI::*view) {
    t.propertyAt(
        name, [view](const MoneyUI& m) { return (m.*view).value(); },
        [view](MoneyUI& m, int32_t v) { (m.*view).set(v); });
  };
  count("Monde", &MoneyUI::monde_);
  t.field("MondAnzeige", &MoneyUI::MondAnzeige);
  count("Sonnen", &MoneyUI::sonnen_);
  t.field("SonnenAnzeige", &MoneyUI::SonnenAnzeige);
  count("XP", &MoneyUI::xp_);
  t.field("XPAnzeige", &MoneyUI::XPAnzeige);
  count("AktivesLevel", &MoneyUI::level_);
  t.field("LevelAnzeige", &MoneyUI::LevelAnzeige)
      .state("mySeasonInventory", &MoneyUI::mySeasonInventory)
      .state("selector", &MoneyUI::selector)
      .state("myInventory", &MoneyUI::myInventory)
      .op("UpdateXP", &MoneyUI::UpdateXP);
}

}  // namespace mv
