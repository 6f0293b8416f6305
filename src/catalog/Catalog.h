// Catalog.h — every item of the game, one table per kind (Skins.h, Trails.h, PowerUps.h,
// SeasonRewards.h, ShopRows.h). The components' item fields, operations and routines are made
// from one Catalog when they are registered (registerGameComponents); a test extends a copy of
// the game's. Nothing here knows a component: these are the rows and the rules between them.
#pragma once

#include <cstddef>      // Required for: std::size_t
#include <map>          // Required for: std::map
#include <memory>       // Required for: std::shared_ptr
#include <optional>     // Required for: std::optional
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view
#include <vector>       // Required for: std::vector

#include "catalog/PowerUps.h"
#include "catalog/SeasonRewards.h"
#include "catalog/ShopRows.h"
#include "catalog/Skins.h"
#include "catalog/Trails.h"

namespace mv {

struct Catalog {
  std::vector<catalog::Skin> skins;
  std::vector<catalog::Trail> trails;
  std::vector<catalog::PowerUp> powerUps;
  std::vector<catalog::SeasonReward> seasonRewards;
  std::vector<catalog::Offer> offers;

  /// The row of the skin, trail or power-up of this key; the reward whose record it is.
  std::optional<std::size_t> skin(std::string_view key) const { return rowOf(skins, key); }
  std::optional<std::size_t> trail(std::string_view key) const { return rowOf(trails, key); }
  std::optional<std::size_t> record(std::string_view key) const {
    for (std::size_t i = 0; i < seasonRewards.size(); ++i)
      if (key == seasonRewards[i].record) return i;
    return std::nullopt;
  }

  /// The buy button of the season pass (its offer's), or nullptr.
  const char* passButton() const {
    for (const catalog::Offer& o : offers)
      if (o.kind == catalog::OfferKind::Pass) return o.button;
    return nullptr;
  }

  /// The skins the shop sells, in order: ShopManager's rows.
  std::vector<std::size_t> shopSkins() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < skins.size(); ++i)
      if (skins[i].buyOp) out.push_back(i);
    return out;
  }

  /// The lines of the shop's faces: every skin, then the shop's trails and ammunition.
  std::vector<catalog::ShopRow> shopRows() const {
    std::vector<catalog::ShopRow> out;
    for (std::size_t i = 0; i < skins.size(); ++i) out.push_back({catalog::ShopRow::Table::Skins, i});
    for (std::size_t i = 0; i < trails.size(); ++i)
      if (trails[i].source == catalog::Source::Shop) out.push_back({catalog::ShopRow::Table::Trails, i});
    return out;
  }

  /// The locker's order: the shop's skins, the season's, the shop's trails, the season's, then
  /// the ammunition.
  std::vector<catalog::ShopRow> lockerRows() const {
    using catalog::Source;
    using catalog::TrailKind;
    using Table = catalog::ShopRow::Table;
    std::vector<catalog::ShopRow> out;
    for (bool shop : {true, false})
      for (std::size_t i = 0; i < skins.size(); ++i)
        if ((skins[i].buyOp != nullptr) == shop) out.push_back({Table::Skins, i});
    for (Source from : {Source::Shop, Source::Season})
      for (std::size_t i = 0; i < trails.size(); ++i)
        if (trails[i].kind == TrailKind::Trail && trails[i].source == from) out.push_back({Table::Trails, i});
    for (std::size_t i = 0; i < trails.size(); ++i)
      if (trails[i].kind == TrailKind::Ammo) out.push_back({Table::Trails, i});
    return out;
  }

  /// Every shop operation a button may spend (or be given Monde) through.
  std::vector<catalog::Purchase> purchases() const {
    using catalog::Price;
    std::vector<catalog::Purchase> out;
    for (const catalog::Skin& s : skins)
      if (s.buyOp) out.push_back({"ShopManager", s.buyOp, Price::ButtonArgument, false, true});
    for (const catalog::Trail& t : trails)
      if (t.buyOp) out.push_back({"ParticleShop", t.buyOp, Price::ButtonArgument, false, false});
    for (const catalog::PowerUp& p : powerUps) out.push_back({"PowerUpShop", p.buyOp, Price::ButtonArgument, false, false});
    for (const catalog::Offer& o : offers)
      out.push_back({o.shop, o.op, o.price, o.kind == catalog::OfferKind::Gift, false});
    return out;
  }

  /// The save keys that are flags of the items (owned, worn, season records): a power cut must
  /// not take one back.
  std::vector<std::string> durableKeys() const {
    std::vector<std::string> out;
    for (const catalog::Skin& s : skins) out.insert(out.end(), {s.key, s.selectionKey});
    for (const catalog::Trail& t : trails) out.insert(out.end(), {t.key, t.selectionKey});
    for (const catalog::SeasonReward& r : seasonRewards) out.emplace_back(r.record);
    return out;
  }

  /// What is wrong with the tables, one line each naming the table, the row and the column;
  /// empty when the components can be made from them.
  std::vector<std::string> problems() const;

 private:
  template <class Row>
  static std::optional<std::size_t> rowOf(const std::vector<Row>& rows, std::string_view key) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (key == rows[i].key) return i;
    return std::nullopt;
  }
};

/// The game's catalogue.
inline std::shared_ptr<const Catalog> gameCatalog() {
  static const std::shared_ptr<const Catalog> game = std::make_shared<const Catalog>(
      Catalog{catalog::gameSkins(), catalog::gameTrails(), catalog::gamePowerUps(), catalog::gameSeasonRewards(),
              catalog::gameOffers()});
  return game;
}

namespace catalog::checks {

/// Collects the problems of one table's rows.
class Checker {
 public:
  Checker(std::vector<std::string>& out, const char* table) : out_(out), table_(table) {}
  void row(std::size_t i, const char* key) {
    row_ = i;
    key_ = key ? key : "";
  }
  void problem(const std::string& what) {
    out_.push_back(std::string(table_) + " row " + std::to_string(row_ + 1) + " (\"" + key_ + "\"): " + what);
  }
  /// `column` must hold a text.
  void required(const char* column, const char* value) {
    if (!value || !*value) problem(std::string(column) + " is empty");
  }
  /// `value` of `column`, when given, must not stand in that column of an earlier row.
  void unique(const char* column, const char* value) {
    if (!value) return;
    auto [it, fresh] = seen_[column].emplace(value, row_);
    if (!fresh)
      problem(std::string(column) + " \"" + value + "\" is also that of row " + std::to_string(it->second + 1));
  }

 private:
  std::vector<std::string>& out_;
  const char* table_;
  std::size_t row_ = 0;
  std::string key_;
  std::map<std::string, std::map<std::string, std::size_t>> seen_;
};

}  // namespace catalog::checks

inline std::vector<std::string> Catalog::problems() const {
  using catalog::Grant;
  using catalog::OfferKind;
  using catalog::Source;
  using catalog::TrailKind;
  std::vector<std::string> out;
  // Save keys are shared only as designed: a season skin's record is the copy of its ownership
  // key, and a season trail is owned through its record.
  std::map<std::string, std::string> keys;  // key -> where it is used
  auto saveKey = [&](catalog::checks::Checker& c, const char* key, const std::string& where, bool mayShare = false) {
    if (!key) return;
    auto [it, fresh] = keys.emplace(key, where);
    if (!fresh && !mayShare) c.problem(std::string("save key \"") + key + "\" is also " + it->second);
  };

  catalog::checks::Checker s(out, "skins");
  for (std::size_t i = 0; i < skins.size(); ++i) {
    const catalog::Skin& k = skins[i];
    s.row(i, k.key);
    for (auto [column, value] : {std::pair{"key", k.key}, {"selectionKey", k.selectionKey}, {"selectOp", k.selectOp},
                                 {"title", k.title}, {"look", k.look}, {"notOwnedText", k.notOwnedText},
                                 {"selectedText", k.selectedText}, {"saveLine", k.saveLine}, {"copyName", k.copyName}})
      s.required(column, value);
    for (auto [column, value] : {std::pair{"key", k.key}, {"selectionKey", k.selectionKey}, {"selectOp", k.selectOp},
                                 {"buyOp", k.buyOp}, {"buyButton", k.buyButton}, {"buyButtonField", k.buyButtonField},
                                 {"copyName", k.copyName}, {"panel", k.panel}})
      s.unique(column, value);
    s.unique("flightRank", std::to_string(k.flightRank).c_str());
    if (!k.buyOp != !k.buyButton || !k.buyOp != !k.buyButtonField)
      s.problem("a shop skin has buyOp, buyButton and buyButtonField, a season skin none of them");
    if (!k.buyOp && !k.rewardButton) s.problem("a season skin (no buyOp) needs the rewardButton it locks");
    if (k.activateLocksButton && !k.buyButtonField) s.problem("activateLocksButton needs a buyButtonField");
    if (k.firstTrail && !(trail(k.firstTrail) && trails[*trail(k.firstTrail)].kind == TrailKind::Trail))
      s.problem(std::string("firstTrail \"") + k.firstTrail + "\" is no trail of the trails table");
    if (k.panel && (k.panelReach < 1 || k.panelReach > 4)) s.problem("panelReach must be 1 to 4 for a panel");
    saveKey(s, k.key, "skin " + std::string(k.key ? k.key : "") + "'s");
    saveKey(s, k.selectionKey, "skin " + std::string(k.key ? k.key : "") + "'s selection");
  }

  catalog::checks::Checker t(out, "trails");
  for (std::size_t i = 0; i < trails.size(); ++i) {
    const catalog::Trail& r = trails[i];
    t.row(i, r.key);
    for (auto [column, value] : {std::pair{"key", r.key}, {"selectionKey", r.selectionKey}, {"selectOp", r.selectOp},
                                 {"title", r.title}, {"look", r.look}, {"selectLog", r.selectLog},
                                 {"selectedText", r.selectedText}})
      t.required(column, value);
    for (auto [column, value] : {std::pair{"key", r.key}, {"selectionKey", r.selectionKey}, {"selectOp", r.selectOp},
                                 {"buyOp", r.buyOp}, {"buyButton", r.buyButton}, {"buyButtonField", r.buyButtonField},
                                 {"flightField", r.flightField}})
      t.unique(column, value);
    if (r.source == Source::Shop) {
      for (auto [column, value] : {std::pair{"buyOp", r.buyOp}, {"buyButton", r.buyButton},
                                   {"buyButtonField", r.buyButtonField}, {"buyLine", r.buyLine}, {"saveLine", r.saveLine}})
        t.required(column, value);
    } else {
      if (r.buyOp || r.buyButton || r.buyButtonField) t.problem("a season trail is not sold: no buyOp, buyButton, buyButtonField");
      if (!r.key || !record(r.key)) t.problem("a season trail is owned through a season reward's record of its key; none records it");
    }
    if (r.kind == TrailKind::Trail && !r.flightField) t.problem("a trail needs the flightField it flies from");
    if (r.kind == TrailKind::Ammo && r.flightField) t.problem("the ammunition flies as the run's shots, not from a flightField");
    saveKey(t, r.key, "trail " + std::string(r.key ? r.key : "") + "'s");
    saveKey(t, r.selectionKey, "trail " + std::string(r.key ? r.key : "") + "'s selection");
  }

  catalog::checks::Checker p(out, "powerUps");
  for (std::size_t i = 0; i < powerUps.size(); ++i) {
    const catalog::PowerUp& u = powerUps[i];
    p.row(i, u.key);
    for (auto [column, value] : {std::pair{"key", u.key}, {"changeOp", u.changeOp}, {"title", u.title}, {"buyOp", u.buyOp},
                                 {"buyLine", u.buyLine}, {"useOp", u.useOp}, {"effect", u.effect},
                                 {"stockLabel", u.stockLabel}}) {
      p.required(column, value);
      if (std::string_view(column) != "title" && std::string_view(column) != "buyLine") p.unique(column, value);
    }
    saveKey(p, u.key, "power-up " + std::string(u.key ? u.key : "") + "'s stock");
  }

  catalog::checks::Checker w(out, "seasonRewards");
  for (std::size_t i = 0; i < seasonRewards.size(); ++i) {
    const catalog::SeasonReward& r = seasonRewards[i];
    w.row(i, r.op);
    for (auto [column, value] : {std::pair{"op", r.op}, {"record", r.record}, {"button", r.button}, {"gift", r.gift}}) {
      w.required(column, value);
      if (std::string_view(column) != "gift") w.unique(column, value);
    }
    const bool givesItem = r.grant == Grant::Skin || r.grant == Grant::Trail;
    if (givesItem != (r.item != nullptr)) w.problem("item names what a Skin or Trail grant gives, and only then");
    if (r.grant == Grant::Skin && r.item && !(skin(r.item) && !skins[*skin(r.item)].buyOp))
      w.problem(std::string("item \"") + r.item + "\" is no season skin of the skins table");
    if (r.grant == Grant::Trail && r.item &&
        !(trail(r.item) && trails[*trail(r.item)].source == Source::Season && r.record &&
          std::string_view(r.item) == r.record))
      w.problem(std::string("item \"") + r.item + "\" is no season trail owned through this record");
    // the record of a season skin is the season's copy of that skin's key
    const bool copiesSkin = r.grant == Grant::Skin && r.item && r.record && std::string_view(r.item) == r.record;
    const bool ownsTrail = r.record && trail(r.record) && trails[*trail(r.record)].source == Source::Season;
    saveKey(w, r.record, "season record " + std::string(r.record ? r.record : ""), copiesSkin || ownsTrail);
  }

  catalog::checks::Checker o(out, "offers");
  for (std::size_t i = 0; i < offers.size(); ++i) {
    const catalog::Offer& f = offers[i];
    o.row(i, f.op);
    o.required("op", f.op);
    o.unique("op", f.op);
    const char* shop = f.kind == OfferKind::Pass ? "SeasonShop" : "ShopManager";
    if (!f.shop || std::string_view(f.shop) != shop) o.problem(std::string("this kind of offer is sold by ") + shop);
    if (f.kind == OfferKind::Pass && !f.button) o.problem("the pass needs the button it locks once bought");
  }
  return out;
}

}  // namespace mv
