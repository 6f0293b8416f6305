// ShopView.cpp
#include "menu/ShopView.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/ParticleInventory.h"
#include "inventory/PowerUpInventory.h"
#include "season/SeasonShop.h"
#include "shop/ParticleShop.h"
#include "shop/ShopManager.h"

namespace mv {

namespace {
constexpr const char* kOwned = "✓ Gekauft";
constexpr const char* kWorn = "✓ Angelegt";
constexpr const char* kOwnedHint = "Schon gekauft – tippe auf „Anlegen“";

GameObject* named(const Component& c, const char* name) { return name ? c.find(name) : nullptr; }
}  // namespace

void ShopView::start() {
  wallet_.reset(componentOf<MoneyUI>("MoneyUI"));
  if (MoneyUI* m = wallet_.get()) monde_ = m->Monde;
  // Every button that spends or gifts Monde through a shop is answered for.
  const Registry& reg = world().registry();
  const TypeInfo* shops[] = {reg.find<ShopManager>(), reg.find<ParticleShop>(), reg.find<PowerUpShop>(),
                             reg.find<SeasonShop>()};
  for (GameObject* o : world().objectsOfType(reg.find<Button>())) {
    const Button* b = o->getComponent<Button>();
    for (const ButtonAction& a : b->onClick) {
      if (!a.op || std::find(std::begin(shops), std::end(shops), a.type) == std::end(shops)) continue;
      const bool gift = a.op->name == "FreeMonde";
      // the season shop's rewards are answered by the season panel
      if (!gift && (!a.arg || (a.type == reg.find<SeasonShop>() && a.op->name != "Season1PassKaufen"))) continue;
      Purchase p;
      p.button.object.reset(o);
      p.button.presses = b->presses();
      p.kind = gift ? Kind::Gift : Kind::Buy;
      p.price = a.arg.value_or(0);
      // the skin shop says a shortfall on its own message line
      p.saysShortfall = a.type == reg.find<ShopManager>() && !gift && a.op->name != "Munition1Kaufen";
      purchases_.push_back(p);
      break;
    }
  }
  auto face = [this](const char* name) {
    Face f;
    GameObject* o = named(*this, name);
    f.object.reset(o);
    if (const Text* t = o ? o->getComponent<Text>() : nullptr) f.original = t->text;
    if (Button* b = o ? o->getComponent<Button>() : nullptr; b && b->hint.empty() && name && std::string_view(name).ends_with("Kaufen"))
      b->hint = kOwnedHint;
    return f;
  };
  const auto& skins = Inventory::skins();
  for (std::size_t i = 0; i < skins.size(); ++i) rows_.push_back({face(skins[i].buyButton), face(skins[i].selectOp), i, false});
  const auto& items = ParticleInventory::items();
  for (std::size_t i = 0; i < items.size(); ++i) rows_.push_back({face(items[i].buyButton), face(items[i].selectOp), i, true});
}

void ShopView::update() {
  showRows();
  MoneyUI* m = wallet_.get();
  const int32_t now = m ? m->Monde : 0;
  for (Purchase& p : purchases_)
    if (p.button.pressedSince()) answer(p, monde_, now);
  monde_ = now;
  // the stock of what is used up in runs, under the shop's consumables
  if (GameObject* stock = find("VorratAnzeige")) {
    const Inventory* inv = Inventory::live(world());
    const PowerUpInventory* power = componentOf<PowerUpInventory>("Inventory");
    if (inv && power)
      face::setText(stock, "Im Vorrat: " + formatInt(inv->Munition) + " Schüsse · " + formatInt(power->SpeedPowerUps) +
                               " Tempo · " + formatInt(power->AmmoPowerUp) + " Munition");
  }
}

void ShopView::showRows() {
  const Inventory* inv = Inventory::live(world());
  const ParticleInventory* particles = componentOf<ParticleInventory>("Inventory");
  if (!inv || !particles) return;
  for (Row& r : rows_) {
    bool owned = false, worn = false;
    if (r.particle) {
      const ParticleInventory::Item& it = ParticleInventory::items()[r.index];
      owned = particles->*it.owned;
      worn = particles->*it.selected;
    } else {
      const Inventory::Skin& sk = Inventory::skins()[r.index];
      owned = inv->*sk.owned;
      worn = inv->*sk.selected;
    }
    if (GameObject* b = r.buy.object.get()) face::setText(b, owned ? kOwned : r.buy.original);
    if (GameObject* s = r.select.object.get()) {
      // the season skins' buttons stand among other things and say whose they are
      const Inventory::Skin* sk = r.particle ? nullptr : &Inventory::skins()[r.index];
      const std::string wornText = sk && !sk->buyButton ? "✓ " + std::string(sk->title) + " angelegt" : kWorn;
      face::setText(s, worn ? wornText : r.select.original);
      face::setColor(s, worn ? face::kWorn : face::kPlain);
    }
  }
}

void ShopView::answer(Purchase& p, int32_t before, int32_t now) {
  if (p.kind == Kind::Gift) {
    if (now > before) world().say("+" + formatInt(now - before) + " Monde geschenkt!", Tone::Good);
    return;
  }
  if (now == before - p.price) {  // paid: the shop may have locked the button behind the purchase
    world().say("Gekauft! −" + formatInt(p.price) + " Monde", Tone::Good);
    return;
  }
  const Button* b = p.button.object.get() ? p.button.object.get()->getComponent<Button>() : nullptr;
  if (b && b->interactable && !p.saysShortfall) world().say("Dir fehlen " + formatInt(p.price - now) + " Monde");
  // a press on a locked button has said its hint already
}

}  // namespace mv
