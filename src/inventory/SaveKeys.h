// SaveKeys.h — the keys of the save store that more than one place knows. Every key is the
// text of the field it stores; the per-item keys live with their item tables.
#pragma once

namespace mv::keys {

// Wallet (MoneyUI is their only reader and writer).
inline constexpr const char* Monde = "Monde";
inline constexpr const char* Sonnen = "Sonnen";
inline constexpr const char* XP = "XP";
inline constexpr const char* AktivesLevel = "AktivesLevel";

// Run.
inline constexpr const char* Highscore = "Highscore";
inline constexpr const char* Level1 = "Level1";

}  // namespace mv::keys
