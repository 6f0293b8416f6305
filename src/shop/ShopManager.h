// ShopManager.h — the skin and ammunition shop of the main menu. Every buy button passes its
// price as the argument; a skin buy pays, owns, equips, disables its button and saves. Its
// operations are made from the catalogue: one per shop skin and per offer of the shop rows
// that is this shop's (the shots, the free Monde). The flight scenes carry one too, for the run
// director's lookup.
#pragma once

#include <vector>  // Required for: std::vector

#include "catalog/Catalog.h"
#include "catalog/Link.h"
#include "platform/Platform.h"

namespace mv {

class Inventory;
class MoneyUI;
class ParticleInventory;

class ShopManager final : public Component {
 public:
  explicit ShopManager(const Catalog& catalog) : catalog_(&catalog), skins_(catalog.shopSkins()) {}

  void start() override;

  /// The skin buy of row `row` of the shop's skins (Catalog::shopSkins(), the ...Kaufen operations).
  void buySkin(std::size_t row, int32_t itempreis);
  /// Offer `row` of the shop rows: shots for `itempreis` Monde, or Monde for nothing (the
  /// argument is not used).
  void sell(std::size_t row, int32_t itempreis);

  static void describe(TypeBuilder<ShopManager>& t, const Catalog& catalog);

 private:
  const Catalog* catalog_;
  std::vector<std::size_t> skins_;  // the rows of the skins table it sells
  Ref<Inventory> myInventory;
  Ref<ParticleInventory> particleInventory;
  Ref<MoneyUI> moneyUI;
  Link<"Selector"> selector;  // the menu's, for the runner; never read here
};

}  // namespace mv
