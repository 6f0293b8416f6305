// ShopView.h — what the shop shows beyond prices: which skins and trails are owned ("Gekauft")
// and worn ("Angelegt"), the stock of shots and power-ups, and an answer to every purchase press
// ("Gekauft!", "Dir fehlen 20 Monde"). It only reads the inventories and the wallet and writes
// button faces and messages; what a purchase does stays the shops' business. Its rows are the
// catalogue's shop rows, its purchases the catalogue's purchases.
#pragma once

#include <vector>  // Required for: std::vector

#include "catalog/Catalog.h"
#include "menu/MenuFace.h"

namespace mv {

class MoneyUI;

class ShopView final : public Component {
 public:
  explicit ShopView(const Catalog& catalog) : catalog_(&catalog) {}

  void start() override;
  void update() override;

  Ref<MoneyUI> wallet;      ///< the Monde a purchase press is answered from
  Ref<GameObject> stock;    ///< the line with the stock of shots and power-ups

  static void describe(TypeBuilder<ShopView>& t, const Catalog&);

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
    catalog::ShopRow item;
  };

  void showRows();
  void answer(Purchase& p, int32_t mondeBefore, int32_t mondeNow);

  const Catalog* catalog_;
  std::vector<Purchase> purchases_;
  std::vector<Row> rows_;
  int32_t monde_ = 0;  // the wallet at the last look
};

}  // namespace mv
