// SaveKeys.h — the keys of the save store that more than one place knows. Every key is the
// text of the field it stores; the per-item keys are the rows' of the catalogue (src/catalog/).
#pragma once

namespace mv::keys {

// Wallet (MoneyUI is their only reader and writer).
inline constexpr const char* Monde = "Monde";
inline constexpr const char* Sonnen = "Sonnen";
inline constexpr const char* XP = "XP";
inline constexpr const char* AktivesLevel = "AktivesLevel";

// The skin inventory's own (the items' keys are their rows' in the catalogue).
inline constexpr const char* Munition = "Munition";
inline constexpr const char* Season1Pass = "Season1Pass";

// Run.
inline constexpr const char* Highscore = "Highscore";
inline constexpr const char* Level1 = "Level1";

}  // namespace mv::keys
