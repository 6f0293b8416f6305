// Inventory.cpp — the skins' fields and operations, made from the skins table, and the one
// routine each for loading, saving, owning and wearing.
#include "inventory/Inventory.h"

#include "catalog/ProfileViews.h"
#include "inventory/SaveKeys.h"

namespace mv {

Inventory::Inventory(const Catalog& catalog)
    : SharesEquipment(catalog), catalog_(&catalog), skins_(catalog.skins.begin(), catalog.skins.end()) {}

// The cast needs no check at run time because the slot is keyed by Inventory's own type and
// awake() puts only an Inventory in it.
Inventory* Inventory::live(World& w) {
  return static_cast<Inventory*>(w.singleton(typeid(Inventory)).get());
}

// ---- the single live instance ---------------------------------------------------------------

void Inventory::awake() {
  // Held by reference, so that the reset below fills the world's slot and not a local copy.
  Ref<Component>& registered = world().singleton(typeid(Inventory));
  Inventory* current = static_cast<Inventory*>(registered.get());  // a destroyed one counts as none
  if (!current) {
    registered.reset(this);
    world().dontDestroyOnLoad(gameObject());
    shareEquipmentOn(gameObject());
    return;
  }
  // Without this return, a repeated awake of the live instance would go on to destroy its own
  // object.
  if (current == this) return;
  // A later scene's copy: the live one stays as it is, but takes over this scene's menu links,
  // so that its labels and buttons are the ones the player sees.
  current->adoptSceneOf(*this);
  // Destruction comes after the handover, which still reads this copy's labels and its object's
  // other records.
  if (GameObject* extra = Inventar.get()) world().destroy(*extra);
  world().destroy(gameObject());
}

void Inventory::adoptSceneOf(Component& arriving) {
  auto& copy = static_cast<Inventory&>(arriving);
  selector.find(*this, "Selector");  // by name: the arriving menu's Selector, as the start finds it
  CurrentItemAnzeige = copy.CurrentItemAnzeige;
  CurrentItemAnzeige2 = copy.CurrentItemAnzeige2;
  const GameObject& theirs = copy.gameObject();
  for (const auto& c : gameObject().components()) {
    auto* record = c.get() == this ? nullptr : dynamic_cast<ItemRecord*>(c.get());
    if (Component* same = record ? theirs.getComponent(&c->type()) : nullptr) record->adoptSceneOf(*same);
  }
}

// ---- start and every frame ------------------------------------------------------------------

void Inventory::start() {
  selector.find(*this, "Selector");  // by name: the menu's Selector
  mySeasonInventory.find(*this, "Inventory");  // by name: the persistent "Inventory" carries it
  particleInventory.find(*this, "Inventory");  // by name: the persistent "Inventory" carries it
  if (DeleteSaveStore) world().store().clear();  // the counts are saved again in this frame's updates
  if (Text* t = CurrentItemAnzeige.use()) t->setText("Wähle ein Skin aus!");
  if (Text* t = CurrentItemAnzeige2.use()) t->setText("Wähle ein Item aus!");
  Profile& p = profileOf(world());
  for (SkinState& skin : skins_) skin.owned.join(p);
  pass_.join(p);
  equipment().join(p);
  munition_.join(p);
  munition_.load(world().store());
  LoadInventory();
  if (auto* record = dynamic_cast<ItemRecord*>(mySeasonInventory.use())) record->loadRecord();
}

void Inventory::update() { munition_.save(world().store()); }

// ---- ownership ------------------------------------------------------------------------------

void Inventory::activateSkin(std::size_t row) {
  owned(row) = true;
  // The first skin alone also locks its buy button, as the open shop last found it.
  if (catalog_->skins[row].activateLocksButton)
    if (Button* b = skins_[row].buyButton.use()) b->interactable = false;
}

// Both orders put the season skins first, then the old pass, then the shop skins.
void Inventory::LoadInventory() {
  const SaveStore& s = world().store();
  const auto& skins = catalog_->skins;
  for (bool shop : {false, true}) {
    if (shop) pass_.load(s);
    for (std::size_t i = 0; i < skins.size(); ++i)
      if ((skins[i].buyOp != nullptr) == shop) skins_[i].owned.load(s);
  }
  equipment().loadSkins(s);
}

void Inventory::SaveInventory() {
  SaveStore& s = world().store();
  const auto& skins = catalog_->skins;
  for (bool shop : {false, true}) {
    if (shop && pass_.save(s)) log("Season1Pass gespeicchert 1");
    for (std::size_t i = 0; i < skins.size(); ++i)
      if ((skins[i].buyOp != nullptr) == shop && skins_[i].owned.save(s)) log(skins[i].saveLine);
  }
}

// ---- wearing --------------------------------------------------------------------------------

void Inventory::selectSkin(std::size_t row) {
  const catalog::Skin& skin = catalog_->skins[row];
  const Ref<Text>& label = skin.line == catalog::Line::Season ? CurrentItemAnzeige2 : CurrentItemAnzeige;
  if (!owned(row)) {
    if (Text* t = label.use()) t->setText(skin.notOwnedText);
    return;
  }
  if (skin.selectLog) log(skin.selectLog);
  equipment().wearSkin(row, world().store());
  if (Text* t = label.use()) t->setText(skin.selectedText);
}

void Inventory::describe(TypeBuilder<Inventory>& t, const Catalog& catalog) {
  const auto& skins = catalog.skins;
  t.propertyAt(
      "Munition", [](const Inventory& inv) { return inv.GetMunition(); },
      [](Inventory& inv, int32_t v) { inv.munition_.set(v); });
  for (std::size_t i = 0; i < skins.size(); ++i)
    t.fieldAt(skins[i].key, [i](Inventory& inv) -> bool& { return inv.owned(i); });
  for (std::size_t i = 0; i < skins.size(); ++i)
    t.fieldAt(skins[i].selectionKey, [i](Inventory& inv) -> bool& { return inv.equipment().skin(i); });
  t.fieldAt("Season1Pass", [](Inventory& inv) -> bool& { return inv.season1Pass(); });
  for (std::size_t i = 0; i < skins.size(); ++i)
    if (skins[i].buyButtonField)
      t.fieldAt(skins[i].buyButtonField, [i](Inventory& inv) -> Ref<Button>& { return inv.skins_[i].buyButton; });
  t.field("CurrentItemAnzeige", &Inventory::CurrentItemAnzeige)
      .field("CurrentItemAnzeige2", &Inventory::CurrentItemAnzeige2)
      .field("Inventar", &Inventory::Inventar)
      .field("DeleteSaveStore", &Inventory::DeleteSaveStore)
      .state("selector", &Inventory::selector)
      .state("mySeasonInventory", &Inventory::mySeasonInventory)
      .state("particleInventory", &Inventory::particleInventory)
      .op("ChangeMunition", &Inventory::ChangeMunition)
      .op("ActivateSeason1Pass", &Inventory::ActivateSeason1Pass)
      .op("LoadInventory", &Inventory::LoadInventory)
      .op("SaveInventory", &Inventory::SaveInventory);
  for (std::size_t i = 0; i < skins.size(); ++i) {
    t.opCall(skins[i].selectOp, [i](Inventory& inv) { inv.selectSkin(i); });
    t.opCall(std::string("Activate") + skins[i].key, [i](Inventory& inv) { inv.activateSkin(i); });
  }
}

}  // namespace mv
