// SeasonView.cpp
#include "menu/SeasonView.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "shop/SeasonShop.h"

namespace mv {

// Pairs each season reward and season trail with its scene button on start, then rewrites their
// labels and colours on every update from the shop, the wallet and the live inventory. A press is
// not carried out here: update() compares the collected state before and after its refresh, and
// answer() turns the difference into a message. Rewards whose button is not found get no slot, so
// a slot carries its table row and must not be matched by position.
void SeasonView::start() {
  const auto& rewards = catalog_->seasonRewards;
  for (std::size_t row = 0; row < rewards.size(); ++row) {
    const catalog::SeasonReward& info = rewards[row];
    GameObject* o = find(info.button);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    if (!b) continue;
    Slot s;
    s.button.object.reset(o);
    // Presses made before this start are not answered.
    s.button.presses = b->presses();
    s.row = row;
    // the level its button passes is the one that counts
    s.level = !b->onClick.empty() && b->onClick.front().arg ? *b->onClick.front().arg : info.level;
    // A hint the scene already set is kept.
    if (b->hint.empty()) b->hint = std::string("Schon eingesammelt: ") + info.gift;
    slots_.push_back(s);
  }
  const auto& trails = catalog_->trails;
  for (std::size_t row = 0; row < trails.size(); ++row) {
    if (trails[row].source != catalog::Source::Season) continue;
    TrailButton t{{}, row};
    t.button.object.reset(find(trails[row].selectOp));
    if (GameObject* o = t.button.object.get())
      t.button.presses = o->getComponent<Button>() ? o->getComponent<Button>()->presses() : 0;
    trailButtons_.push_back(t);
  }
  // Without these first values, a press on a reward collected earlier would be announced as newly
  // collected in the first update.
  if (SeasonShop* seasonShop = shop.get())
    for (Slot& s : slots_) s.collected = seasonShop->collected(s.row);
}

// The order decides which obstacle is named: a reward that lacks both pass and level reports the
// pass first. A missing inventory counts as no pass, a missing wallet as too low a level, and a
// missing shop as not collected.
SeasonView::State SeasonView::stateOf(const Slot& s) const {
  const SeasonShop* seasonShop = shop.get();
  const Inventory* inv = Inventory::live(world());
  const MoneyUI* m = wallet.get();
  if (seasonShop && seasonShop->collected(s.row)) return State::Collected;
  if (catalog_->seasonRewards[s.row].needsPass && !(inv && inv->season1Pass())) return State::NeedsPass;
  if (!m || m->level() < s.level) return State::NeedsLevel;
  return State::Ready;
}

void SeasonView::update() {
  const Inventory* inv = Inventory::live(world());
  const MoneyUI* m = wallet.get();
  const bool pass = inv && inv->season1Pass();
  for (Slot& s : slots_) {
    // The old value must be read before the refresh, since answer() recognises a successful press
    // by false turning to true.
    const bool was = s.collected;
    s.collected = shop.get() && shop.get()->collected(s.row);
    if (s.button.pressedSince()) answer(s, was);
    GameObject* o = s.button.object.get();
    if (!o) continue;
    const catalog::SeasonReward& info = catalog_->seasonRewards[s.row];
    const State st = stateOf(s);
    // NeedsLevel has no fixed text, because its line carries a number: level 4 gives "ab Level 4".
    const char* state = st == State::Collected   ? "✓ eingesammelt"
                        : st == State::NeedsPass ? "Season Pass nötig"
                        : st == State::Ready     ? "bereit – tippen!"
                                                 : nullptr;
    const std::string second = state ? state : "ab Level " + formatInt(s.level);
    face::setText(o, std::string(info.gift) + "\n" + second);
    face::setColor(o, st == State::Ready ? face::kReady : st == State::Collected ? face::kWorn : face::kLocked);
  }
  // the season trails' buttons say which one is worn
  for (TrailButton& t : trailButtons_) {
    GameObject* o = t.button.object.get();
    if (!o) continue;
    const bool worn = inv && inv->equipment().trail(t.row);  // shared by the inventories
    const char* title = catalog_->trails[t.row].title;
    face::setText(o, std::string(worn ? "✓ " : "") + title + (worn ? " angelegt" : " anlegen"));
    face::setColor(o, worn ? face::kWorn : face::kPlain);
  }
  if (GameObject* head = status.get())
    face::setText(head, "Dein Level: " + formatInt(m ? m->level() : 0) + "  ·  " +
                            (pass ? "Season Pass: aktiv ✓" : "ohne Season Pass"));
  // the purchase panel: price from its button, and whether it is owned
  if (GameObject* priceLine = price.get()) {
    const char* passButton = catalog_->passButton();
    const GameObject* buy = passButton ? find(passButton) : nullptr;
    const Button* b = buy ? buy->getComponent<Button>() : nullptr;
    // The price shown is the argument the buy button passes, so the label follows the button;
    // without a button, action or argument it shows 0.
    const int32_t cost = b && !b->onClick.empty() && b->onClick.front().arg ? *b->onClick.front().arg : 0;
    face::setText(priceLine, pass ? std::string("Du besitzt den Season Pass ✓")
                              : "Preis: " + formatInt(cost) + " Monde  ·  du hast " + formatInt(m ? m->monde() : 0));
  }
}

// Expects `s.collected` to be refreshed already. A reward that has just turned collected is
// confirmed; otherwise the message names what stands in the way. With level 4 needed and level 2
// reached it says "Erreiche erst Level 4 (du bist Level 2)".
void SeasonView::answer(const Slot& s, bool wasCollected) {
  const catalog::SeasonReward& info = catalog_->seasonRewards[s.row];
  const Button* b = s.button.object.get() ? s.button.object.get()->getComponent<Button>() : nullptr;
  if (s.collected && !wasCollected) {
    world().say(std::string("Eingesammelt: ") + info.gift, Tone::Good);
    return;
  }
  if (b && !b->interactable) return;  // it said its hint
  switch (stateOf(s)) {
    case State::Collected: world().say(std::string("Schon eingesammelt: ") + info.gift); break;
    case State::NeedsPass: world().say("Dafür brauchst du den Season Pass"); break;
    case State::NeedsLevel: {
      const MoneyUI* m = wallet.get();
      world().say("Erreiche erst Level " + formatInt(s.level) + " (du bist Level " + formatInt(m ? m->level() : 0) +
                  ")");
      break;
    }
    // Nothing stands in the way but the reward was not collected, so there is no obstacle to name.
    case State::Ready: break;
  }
}

void SeasonView::describe(TypeBuilder<SeasonView>& t, const Catalog&) {
  t.field("shop", &SeasonView::shop)
      .field("wallet", &SeasonView::wallet)
      .field("status", &SeasonView::status)
      .field("price", &SeasonView::price);
}

}  // namespace mv
