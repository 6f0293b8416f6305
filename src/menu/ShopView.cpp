// ShopView.cpp
#include "menu/ShopView.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/ParticleInventory.h"
#include "inventory/PowerUpInventory.h"

namespace mv {

namespace {
// Keeps the shop's button faces and stock line in step with the inventories and answers presses on
// purchase buttons. start() finds those buttons by matching their click actions to the catalogue's
// sales, and builds one pair of faces per shop row. Each update() redraws the rows, then judges
// new presses by comparing the wallet with the amount kept from the previous update. The purchase
// itself runs elsewhere, so its outcome is read from the wallet alone.
constexpr const char* kOwned = "✓ Gekauft";
constexpr const char* kWorn = "✓ Angelegt";
constexpr const char* kOwnedHint = "Schon gekauft – tippe auf „Anlegen“";

// A catalogue row may have no buy button; its null name then gives no object instead of a search.
GameObject* named(const Component& c, const char* name) { return name ? c.find(name) : nullptr; }
}  // namespace

void ShopView::start() {
  if (MoneyUI* m = wallet.get()) monde_ = m->monde();
  // Every button that spends or gifts Monde through a shop is answered for (the season shop's
  // rewards are answered by the season panel).
  const std::vector<catalog::Purchase> sales = catalog_->purchases();
  for (GameObject* o : world().objectsOfType(world().registry().find<Button>())) {
    const Button* b = o->getComponent<Button>();
    for (const ButtonAction& a : b->onClick) {
      if (!a.op || !a.type) continue;
      // Points into the local list of sales, so the Purchase below copies what it needs before
      // start() ends.
      const catalog::Purchase* sale = nullptr;
      for (const catalog::Purchase& s : sales)
        if (a.type->name == s.shop && a.op->name == s.op) sale = &s;
      // The price of a buy is the argument of its click action; without one there is nothing to
      // compare the wallet with. A gift needs no price and is kept with 0.
      if (!sale || (!sale->gift && !a.arg)) continue;
      Purchase p;
      p.button.object.reset(o);
      p.button.presses = b->presses();
      p.kind = sale->gift ? Kind::Gift : Kind::Buy;
      p.price = a.arg.value_or(0);
      p.saysShortfall = sale->saysShortfall;
      purchases_.push_back(p);
      // A button is recorded once at most, so one press gets one answer.
      break;
    }
  }
  auto face = [this](const char* name) {
    Face f;
    GameObject* o = named(*this, name);
    f.object.reset(o);
    // Must be read before the first showRows(), which overwrites the label; later, "✓ Gekauft"
    // would be kept as the original words.
    if (const Text* t = o ? o->getComponent<Text>() : nullptr) f.original = t->text;
    if (Button* b = o ? o->getComponent<Button>() : nullptr; b && b->hint.empty() && name && std::string_view(name).ends_with("Kaufen"))
      b->hint = kOwnedHint;
    return f;
  };
  for (const catalog::ShopRow& r : catalog_->shopRows()) {
    const bool skin = r.table == catalog::ShopRow::Table::Skins;
    const char* buy = skin ? catalog_->skins[r.row].buyButton : catalog_->trails[r.row].buyButton;
    const char* select = skin ? catalog_->skins[r.row].selectOp : catalog_->trails[r.row].selectOp;
    rows_.push_back({face(buy), face(select), r});
  }
}

void ShopView::update() {
  showRows();
  MoneyUI* m = wallet.get();
  const int32_t now = m ? m->monde() : 0;
  for (Purchase& p : purchases_)
    if (p.button.pressedSince()) answer(p, monde_, now);
  // Moved on only after the answers, which still need the earlier amount.
  monde_ = now;
  // the stock of what is used up in runs, under the shop's consumables
  if (GameObject* line = stock.get()) {
    const Inventory* inv = Inventory::live(world());
    const PowerUpInventory* power = inv ? inv->gameObject().getComponent<PowerUpInventory>() : nullptr;
    if (inv && power) {
      std::string text = "Im Vorrat: " + formatInt(inv->GetMunition()) + " Schüsse";
      for (std::size_t i = 0; i < catalog_->powerUps.size(); ++i)
        text += " · " + formatInt(power->count(i)) + " " + catalog_->powerUps[i].title;
      face::setText(line, text);
    }
  }
}

void ShopView::showRows() {
  const Inventory* inv = Inventory::live(world());
  const ParticleInventory* particles = inv ? inv->gameObject().getComponent<ParticleInventory>() : nullptr;
  // Both inventories are needed even for rows of one kind; until both are there, the buttons keep
  // their present faces.
  if (!inv || !particles) return;
  for (Row& r : rows_) {
    const bool skin = r.item.table == catalog::ShopRow::Table::Skins;
    const std::size_t row = r.item.row;
    const bool owned = skin ? inv->owned(row) : particles->owned(row);
    const bool worn = skin ? inv->equipment().skin(row) : particles->equipment().trail(row);
    if (GameObject* b = r.buy.object.get()) face::setText(b, owned ? kOwned : r.buy.original);
    if (GameObject* s = r.select.object.get()) {
      // the season skins' buttons stand among other things and say whose they are
      const catalog::Skin* sk = skin ? &catalog_->skins[row] : nullptr;
      const std::string wornText = sk && !sk->buyButton ? "✓ " + std::string(sk->title) + " angelegt" : kWorn;
      // Written in both cases, so a skin or trail that is no longer worn gets its scene words and
      // plain colour back.
      face::setText(s, worn ? wornText : r.select.original);
      face::setColor(s, worn ? face::kWorn : face::kPlain);
    }
  }
}

void ShopView::answer(Purchase& p, int32_t before, int32_t now) {
  if (p.kind == Kind::Gift) {
    // A gift that brought nothing stays silent. A wallet going from 100 to 150 says "+50".
    if (now > before) world().say("+" + formatInt(now - before) + " Monde geschenkt!", Tone::Good);
    return;
  }
  // Paid means the wallet fell by exactly the price: 100 before, a price of 20 and 80 now.
  if (now == before - p.price) {  // paid: the shop may have locked the button behind the purchase
    world().say("Gekauft! −" + formatInt(p.price) + " Monde", Tone::Good);
    return;
  }
  const Button* b = p.button.object.get() ? p.button.object.get()->getComponent<Button>() : nullptr;
  // With a price of 50 and 30 in the wallet, the message names the missing 20.
  if (b && b->interactable && !p.saysShortfall) world().say("Dir fehlen " + formatInt(p.price - now) + " Monde");
  // a press on a locked button has said its hint already
}

void ShopView::describe(TypeBuilder<ShopView>& t, const Catalog&) {
  t.field("wallet", &ShopView::wallet).field("stock", &ShopView::stock);
}

}  // namespace mv
