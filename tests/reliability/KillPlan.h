// KillPlan.h — what the kill child does in frame F, and so what the save file must hold when
// its last written frame is F. The child numbers its frames on from the file's own count, so
// every value it saves is a function of the frame number alone; a file that holds frame F
// holds exactly expected(F), or it holds a mix of frames or has lost one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace mv::killplan {

/// The skins ShopManager sells, in the order of its buySkin() rows.
inline constexpr const char* kShopSkins[] = {
    "Skin1",           "Skin2",      "Skin3",      "DessertSkin",      "WhiteShadowSkin",
    "AlgaSkin",        "AcidSkin",   "DirtSkin",   "UtupiaSkin",       "FrozenTropenSkin",
    "SuperEarthSkin",  "LifelessLavaSkin", "FrozenEarthSkin", "PinkSkin", "OldDessertSkin",
};
inline constexpr int kSkinCount = 15;

inline constexpr int64_t kBuyEvery = 37;      // a skin bought in the shop
inline constexpr int64_t kReloadEvery = 150;  // the main menu loaded again (a quiet moment: checkpoint)
inline constexpr int64_t kBulkEvery = 50;     // a handful of keys change together
inline constexpr int kBulkKeys = 48;
inline constexpr int32_t kPrice = 10;
inline constexpr int32_t kWalletBase = 100000;

/// The scene is loaded again at the end of these frames.
inline bool reloadsAfter(int64_t frame) { return frame % kReloadEvery == 0; }
/// A purchase happens in these frames (not in the first frame of a fresh scene: its shop has
/// not started yet).
inline bool buysAt(int64_t frame) { return frame % kBuyEvery == 0 && frame % kReloadEvery != 1; }
/// How many purchases frames 1..frame made.
inline int64_t purchasesUpTo(int64_t frame) {
  int64_t n = 0;
  for (int64_t f = kBuyEvery; f <= frame; f += kBuyEvery) n += buysAt(f) ? 1 : 0;
  return n;
}
/// The shop row bought by the n-th purchase (n from 1).
inline int skinOfPurchase(int64_t n) { return static_cast<int>(n % kSkinCount); }

/// The wallet after frame `frame`.
inline int32_t walletAt(int64_t frame) {
  return static_cast<int32_t>(kWalletBase + frame - (buysAt(frame) ? kPrice : 0));
}

/// Two values that only belong together when they come from the same frame.
inline int32_t mixOf(int64_t frame) { return static_cast<int32_t>(static_cast<uint32_t>(frame) * 2654435761u); }

/// The child's own keys for frame `frame` (nullopt: the key must be absent).
inline std::map<std::string, std::optional<int32_t>> ownKeys(int64_t frame) {
  std::map<std::string, std::optional<int32_t>> out;
  out["kill.frame"] = static_cast<int32_t>(frame);
  out["kill.mix"] = mixOf(frame);
  out["kill.slow"] = static_cast<int32_t>(frame / 16);
  out["kill.odd"] = frame % 2 ? std::optional<int32_t>(static_cast<int32_t>(frame)) : std::nullopt;
  for (int i = 0; i < kBulkKeys; ++i)
    out["kill.bulk." + std::to_string(i)] = static_cast<int32_t>(frame / kBulkEvery + i);
  return out;
}

/// Every key the plan decides after frame `frame`: its own keys, the wallet, the shop skins'
/// ownership and selection flags.
inline std::map<std::string, std::optional<int32_t>> expected(int64_t frame) {
  auto out = ownKeys(frame);
  out["Monde"] = walletAt(frame);
  const int64_t bought = purchasesUpTo(frame);
  for (int row = 0; row < kSkinCount; ++row) {
    const bool owned = bought >= kSkinCount || (row >= 1 && row <= bought);
    const bool selected = bought >= 1 && skinOfPurchase(bought) == row;
    out[kShopSkins[row]] = owned ? std::optional<int32_t>(1) : std::nullopt;
    out[std::string(kShopSkins[row]) + "Sel"] = selected ? std::optional<int32_t>(1) : std::nullopt;
  }
  return out;
}

}  // namespace mv::killplan
