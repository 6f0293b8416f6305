// ShopView.h — what the shop shows beyond prices: which skins and trails are owned ("Gekauft")
// and worn ("Angelegt"), the stock of shots and power-ups, and an answer to every purchase press
// ("Gekauft!", "Dir fehlen 20 Monde"). It only reads the inventories and the wallet and writes
// button faces and messages; what a purchase does stays the shops' business.
#pragma once

#include <vector>  // Required for: std::vector

#include "menu/MenuFace.h"

namespace mv {

class MoneyUI;

class ShopView final : public Component {
 public:
  void start() override;
  void update() override;

  static void describe(TypeBuilder<ShopView>&) {}

 private:
  enum class Kind : uint8_t { Buy, Gift };
  struct Purchase {
    face::Watched button;
    Kind kind = Kind::Buy;
    int32_t price = 0;
    bool saysShortfall = false;  ///< its shop answers a shortfall itself
  };
  /// A buy or select button and the words it had in the scene.
  struct Face {
    Ref<GameObject> object;
    std::string original;
  };
  struct Row {
    Face buy, select;
    std::size_t index;  ///< row of the inventory's table
    bool particle;      ///< ParticleInventory's table, else Inventory's skins
  };

  void showRows();
  void answer(Purchase& p, int32_t mondeBefore, int32_t mondeNow);

  std::vector<Purchase> purchases_;
  std::vector<Row> rows_;
  Ref<MoneyUI> wallet_;
  int32_t monde_ = 0;  // the wallet at the last look
};

}  // namespace mv
