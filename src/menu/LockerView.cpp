// LockerView.cpp
#include "menu/LockerView.h"

#include <algorithm>  // Required for: std::min(), std::max()

#include "inventory/Inventory.h"
#include "inventory/ParticleInventory.h"
#include "platform/render/Shape.h"
#include "season/SeasonInventory.h"

namespace mv {

namespace {
// Turns the catalogue's locker rows into entries once on start, then lays out the owned ones on
// every update. Start also records the scene's slots and their original places, from which all
// later positions are computed. Update collects the owned entries in catalogue order, gives the
// k-th one to the k-th slot and rewires that slot's button when its entry changes. Ownership and
// wear are read afresh from the live inventory's components, so nothing here has to be told about
// a purchase.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
using Table = catalog::ShopRow::Table;
}  // namespace

void LockerView::start() {
  const Registry& reg = world().registry();
  for (const catalog::ShopRow& r : catalog_->lockerRows()) {
    const bool skin = r.table == Table::Skins;
    const catalog::Trail* trail = skin ? nullptr : &catalog_->trails[r.row];
    const TypeInfo* type = skin                                         ? reg.find<Inventory>()
                           : trail->source == catalog::Source::Season ? reg.find<SeasonInventory>()
                                                                        : reg.find<ParticleInventory>();
    const char* op = skin ? catalog_->skins[r.row].selectOp : trail->selectOp;
    Entry e{skin ? catalog_->skins[r.row].title : trail->title, skin ? catalog_->skins[r.row].look : trail->look, r,
            type, type ? type->op(op) : nullptr, nullptr};
    // Without a registered type or selection operation the row gets no entry, so every entry has a
    // non-null `type` and `wear`.
    if (!e.wear) continue;
    std::string error;
    e.picture = world().assets().templ(e.look, error);
    // The entry stays in the locker without a picture; its name and button still work.
    if (!e.picture) world().log().warnOnce("locker:" + e.look, "Warning: the locker has no picture for " + e.title + ": " + error);
    entries_.push_back(std::move(e));
  }

  for (GameObject* o : grid.get() ? grid.get()->children() : std::vector<GameObject*>{}) {
    face::Watched w;
    w.object.reset(o);
    // Starts from the present count, so that presses made before this start are not answered
    // later.
    if (const Button* b = o->getComponent<Button>()) w.presses = b->presses();
    slots_.push_back(w);
    home_.push_back(o->transform().localPosition());
  }
  shown_.assign(slots_.size(), kNone);
  // Counts the leading slots that share the first one's y: heights 100, 100, 100, 0, 0 give 3
  // columns. The minimum of 1 keeps placeOf() from dividing by zero when the grid is empty.
  columns_ = 0;
  while (columns_ < home_.size() && home_[columns_].y == home_.front().y) ++columns_;
  columns_ = std::max<std::size_t>(columns_, 1);
}

// Needs k < n, or `n - first` could wrap around. Take six slots in three columns at x -100, 0, 100
// and y 50, -50. With n = 2 one row is used: x moves by (100 - 0) / 2 = 50, giving -50 and 50, and
// y drops by (50 - -50) / 2 to 0. With n = 4 the lone slot of the second row moves from -100 to 0.
Vec3 LockerView::placeOf(std::size_t k, std::size_t n) const {
  const std::size_t rows = (home_.size() + columns_ - 1) / columns_;
  const std::size_t used = (n + columns_ - 1) / columns_;
  const std::size_t row = k / columns_, first = row * columns_;
  const std::size_t inRow = std::min(columns_, n - first);
  // Clamped, because the grid's last row may have fewer slots than the first.
  auto at = [&](std::size_t i) { return home_[std::min(i, home_.size() - 1)]; };
  Vec3 p = at(k);
  p.x += (at(first + columns_ - 1).x - at(first + inRow - 1).x) * 0.5f;  // a short row in the middle
  p.y -= (at((used - 1) * columns_).y - at((rows - 1) * columns_).y) * 0.5f;  // the rows in the middle
  return p;
}

Component* LockerView::keeper(const Entry& e) const {
  const Inventory* inv = Inventory::live(world());
  return inv ? inv->gameObject().getComponent(e.type) : nullptr;
}

// The static casts rely on start() having picked `e.type` by the same table and source tests;
// change both together.
bool LockerView::owned(const Entry& e) const {
  Component* c = keeper(e);
  if (!c) return false;
  if (e.item.table == Table::Skins) return static_cast<const Inventory*>(c)->owned(e.item.row);
  if (catalog_->trails[e.item.row].source == catalog::Source::Season)
    return static_cast<const SeasonInventory*>(c)->trailOwned(e.item.row);
  return static_cast<const ParticleInventory*>(c)->owned(e.item.row);
}

bool LockerView::worn(const Entry& e) const {
  // A cross cast from Component to its sibling base; it also gives null when there is no keeper.
  const auto* wearer = dynamic_cast<const SharesEquipment*>(keeper(e));
  if (!wearer) return false;
  return e.item.table == Table::Skins ? wearer->equipment().skin(e.item.row) : wearer->equipment().trail(e.item.row);
}

void LockerView::update() {
  std::vector<std::size_t> owned;
  std::string wornSkin, wornTrail;
  bool frozen = false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!this->owned(entries_[i])) continue;
    owned.push_back(i);
    if (!worn(entries_[i])) continue;
    const catalog::ShopRow& item = entries_[i].item;
    if (item.table == Table::Skins) wornSkin = entries_[i].title;
    else if (catalog_->trails[item.row].kind == catalog::TrailKind::Ammo) frozen = true;
    else wornTrail = entries_[i].title;
  }
  // Owned entries beyond the last slot are not shown.
  for (std::size_t k = 0; k < slots_.size(); ++k) {
    GameObject* o = slots_[k].object.get();
    if (!o) continue;
    const bool used = k < owned.size();
    if (o->activeSelf() != used) o->setActive(used);
    if (!used) {
      // Forgets the entry, so the slot is wired anew when it is filled again.
      shown_[k] = kNone;
      continue;
    }
    // Only x and y are compared, and the transform is written only when one of them differs.
    if (const Vec3 at = placeOf(k, owned.size()); at.x != o->transform().localPosition().x ||
                                                   at.y != o->transform().localPosition().y)
      o->transform().setLocalPosition(at);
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
    const bool isWorn = worn(e);
    face::setText(o, isWorn ? "✓ " + e.title : e.title);
    face::setColor(o, isWorn ? face::kWorn : face::kPlain);
    // pressedSince() comes first so that the press is used up even when the item is not worn;
    // otherwise it would be announced in a later update.
    if (slots_[k].pressedSince() && isWorn) world().say("Angelegt: " + e.title, Tone::Good);
  }
  std::string says = "Angelegt: " + (wornSkin.empty() ? std::string("Standard-Planet") : wornSkin);
  if (!wornTrail.empty()) says += " · " + wornTrail;
  if (frozen) says += " · Frost-Munition";
  if (GameObject* line = info.get()) face::setText(line, says);
  if (GameObject* note = empty.get())
    if (note->activeSelf() != owned.empty()) note->setActive(owned.empty());
}

void LockerView::describe(TypeBuilder<LockerView>& t, const Catalog&) {
  t.field("grid", &LockerView::grid).field("info", &LockerView::info).field("empty", &LockerView::empty);
}

}  // namespace mv
