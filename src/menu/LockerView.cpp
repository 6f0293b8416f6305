// LockerView.cpp
#include "menu/LockerView.h"

#include "inventory/Inventory.h"
#include "inventory/ParticleInventory.h"
#include "platform/render/Shape.h"
#include "season/SeasonInventory.h"

namespace mv {

namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}

void LockerView::start() {
  const Registry& reg = world().registry();
  auto add = [&](std::string title, std::string look, const TypeInfo* type, const std::string& flag,
                 const std::string& op) {
    Entry e{std::move(title), std::move(look), type, type->field(flag), type->field(flag + "Sel"), type->op(op), nullptr};
    if (!e.owned || !e.worn || !e.wear) return;
    std::string error;
    e.picture = world().assets().templ(e.look, error);
    if (!e.picture) world().log().warnOnce("locker:" + e.look, "Warning: the locker has no picture for " + e.title + ": " + error);
    entries_.push_back(std::move(e));
  };
  const TypeInfo* skins = reg.find<Inventory>();
  // the shop's skins in the shop's order, then the season's two
  for (const Inventory::Skin& s : Inventory::skins())
    if (s.buyButton) add(s.title, std::string("skins/") + s.name, skins, s.name, s.selectOp);
  for (const Inventory::Skin& s : Inventory::skins())
    if (!s.buyButton) add(s.title, std::string("skins/") + s.name, skins, s.name, s.selectOp);
  const TypeInfo* particles = reg.find<ParticleInventory>();
  for (const ParticleInventory::Item& it : ParticleInventory::items())
    if (it.trail) add(it.title, std::string("trails/") + it.name, particles, it.name, it.selectOp);
  const TypeInfo* season = reg.find<SeasonInventory>();
  add("Season-Schweif", "trails/Particle", season, "Particle1", "Paricle1Select");
  add("Sternen-Schweif", "trails/StarParticle", season, "StarParticle", "StarParticleSelect");
  for (const ParticleInventory::Item& it : ParticleInventory::items())
    if (!it.trail) add(it.title, "shots/Frozen", particles, it.name, it.selectOp);

  for (int i = 1;; ++i) {
    GameObject* o = find("SpindSlot" + std::to_string(i));
    if (!o) break;
    face::Watched w;
    w.object.reset(o);
    if (const Button* b = o->getComponent<Button>()) w.presses = b->presses();
    slots_.push_back(w);
  }
  shown_.assign(slots_.size(), kNone);
}

bool LockerView::flag(const Entry& e, const FieldInfo* f) const {
  const GameObject* inv = find("Inventory");
  const Component* c = inv ? inv->getComponent(e.type) : nullptr;
  return c && f->print(*c) == "true";
}

void LockerView::update() {
  std::vector<std::size_t> owned;
  std::string wornSkin, wornTrail;
  bool frozen = false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!flag(entries_[i], entries_[i].owned)) continue;
    owned.push_back(i);
    if (!flag(entries_[i], entries_[i].worn)) continue;
    const bool skin = entries_[i].look.rfind("skins/", 0) == 0, ammo = entries_[i].look.rfind("shots/", 0) == 0;
    if (skin) wornSkin = entries_[i].title;
    else if (ammo) frozen = true;
    else wornTrail = entries_[i].title;
  }
  for (std::size_t k = 0; k < slots_.size(); ++k) {
    GameObject* o = slots_[k].object.get();
    if (!o) continue;
    const bool used = k < owned.size();
    if (o->activeSelf() != used) o->setActive(used);
    if (!used) {
      shown_[k] = kNone;
      continue;
    }
    const Entry& e = entries_[owned[k]];
    if (shown_[k] != owned[k]) {  // a new item in this slot: its picture and its selection
      shown_[k] = owned[k];
      if (Button* b = o->getComponent<Button>()) {
        ButtonAction a;
        a.findByName = "Inventory";
        a.type = e.type;
        a.op = e.wear;
        b->onClick = {a};
      }
      if (GameObject* pic = o->findChild("Bild"))
        if (Icon* icon = pic->getComponent<Icon>()) icon->look.ptr = e.picture;
    }
    const bool worn = flag(e, e.worn);
    face::setText(o, worn ? "✓ " + e.title : e.title);
    face::setColor(o, worn ? face::kWorn : face::kPlain);
    if (slots_[k].pressedSince() && worn) world().say("Angelegt: " + e.title, Tone::Good);
  }
  std::string info = "Angelegt: " + (wornSkin.empty() ? std::string("Standard-Planet") : wornSkin);
  if (!wornTrail.empty()) info += " · " + wornTrail;
  if (frozen) info += " · Frost-Munition";
  if (GameObject* line = find("SpindInfo")) face::setText(line, info);
  if (GameObject* empty = find("SpindLeer"))
    if (empty->activeSelf() != owned.empty()) empty->setActive(owned.empty());
}

}  // namespace mv
