// Profile.h — the player's state, in one place: the wallet (Monde, Sonnen, XP and the player
// level AktivesLevel), the bought shots (Munition), the power-up stock and the reward codes'
// redemptions, each a count under its save key; what is owned, worn and collected, each a flag
// on its shelf; and the verbs of the records the store alone keeps (the highscore, the unlocked
// levels). One per world (World::service, made by the game); the components that show or change
// these are views of it (catalog/ProfileViews.h). The one rule of paying is here: trySpend.
//
// When the store gets a count: each view saves its counts at the point of the frame where they
// always were saved (the wallet's, the inventory's, the stock's and the reward panel's update),
// through save(). A change reaches the store in the frame it is made when it comes before that
// point, in the next frame when after it (a routine's income); a store cleared or edited by hand
// gets the counts back in the next frame. A count that did not change, in a store that did not
// change, costs nothing: no look-up, no write.
#pragma once

#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: int32_t, uint8_t
#include <deque>    // Required for: std::deque
#include <string>   // Required for: std::string
#include <vector>   // Required for: std::vector

#include "platform/core/World.h"
#include "platform/save/SaveStore.h"

namespace mv {

namespace keys {
// The counts the profile starts with; the power-ups' keys are their rows' in the catalogue.
inline constexpr const char* Monde = "Monde";
inline constexpr const char* Sonnen = "Sonnen";
inline constexpr const char* XP = "XP";
inline constexpr const char* AktivesLevel = "AktivesLevel";
inline constexpr const char* Munition = "Munition";
inline constexpr const char* Highscore = "Highscore";
}  // namespace keys

/// Where a flag of the profile is kept. Two shelves may hold the same key (the season record
/// "WaterDessertSkin" and the skin of that name owned): they are different facts that happen to
/// share a save key, so each has its own flag.
enum class Shelf : uint8_t {
  Owned,   ///< a skin, a trail, the frozen ammunition or the old season pass is owned
  Record,  ///< a reward of the season pass or its free track has been collected
  Worn,    ///< a skin or a trail is worn (the ammunition: loaded)
};

/// How a purchase went.
enum class Paid : uint8_t {
  Yes,       ///< the price is taken
  TooFew,    ///< the wallet holds less than the price; nothing changed
  BadPrice,  ///< a negative price (it would pay the buyer); nothing changed
};

class Profile {
 public:
  /// Where a count is kept (its place in the profile).
  using Count = std::size_t;
  static constexpr Count kMonde = 0, kSonnen = 1, kXP = 2, kAktivesLevel = 3, kMunition = 4;

  Profile();

  /// The count kept under `key`, made (at 0) on first use: the power-ups' are made that way.
  Count countFor(const std::string& key);
  const std::string& key(Count c) const { return counts_[c].key; }
  int32_t get(Count c) const { return counts_[c].value; }
  void set(Count c, int32_t value) {
    Entry& e = counts_[c];
    if (e.value != value) e.value = value, e.changed = true;
  }
  /// Adds `n`, wrapping at 32 bits.
  void add(Count c, int32_t n) { set(c, wrapAdd(get(c), n)); }
  /// Writes count `c` unless `store` holds it already.
  void save(Count c, SaveStore& store) {
    const Entry& e = counts_[c];
    // unchanged on both sides since it was last saved: the store holds it (asked every frame)
    if (!e.changed && e.savedIn == &store && e.storeEdits == store.edits()) return;
    saveNow(c, store);
  }

  // ---- the wallet ---------------------------------------------------------------------------
  int32_t monde() const { return get(kMonde); }
  int32_t level() const { return get(kAktivesLevel); }
  void addMonde(int32_t n) { add(kMonde, n); }
  void addSonnen(int32_t n) { add(kSonnen, n); }
  /// Takes `price` Monde if the wallet holds at least that much (a price equal to the wallet
  /// pays, and leaves 0). A negative price is refused, never paid out.
  Paid trySpend(int32_t price);
  /// The level of an experience total: trunc(sqrtf(float(xp)) * 0.1f), 0 for a negative total.
  static int32_t levelFor(int32_t xp);

  // ---- bought shots -------------------------------------------------------------------------
  int32_t shots() const { return get(kMunition); }
  void addShots(int32_t n) { add(kMunition, n); }
  /// Spends one bought shot if there is one.
  bool takeShot();
  /// Adds `n` to the power-up stock of `key` (its row's key).
  void addPowerUps(const std::string& key, int32_t n) { add(countFor(key), n); }

  // ---- what is owned, worn and collected ---------------------------------------------------
  /// The flag kept under `key` on `shelf`, made (unset) on first use. It stays where it is for
  /// the profile's life, so a view may hold on to it.
  bool& flag(Shelf shelf, const std::string& key);
  bool owns(const std::string& key) { return flag(Shelf::Owned, key); }
  void own(const std::string& key) { flag(Shelf::Owned, key) = true; }
  bool collected(const std::string& record) { return flag(Shelf::Record, record); }
  void collect(const std::string& record) { flag(Shelf::Record, record) = true; }

  // ---- the records kept only in the store --------------------------------------------------
  // The highscore and the unlocked levels are never copied into memory: the store is where a
  // scene reads them, so an edit of the store between frames counts at once.
  /// Keeps `score` as the highscore if it beats the stored one; says whether it did.
  static bool recordScore(SaveStore& store, int32_t score);
  static int32_t highscore(const SaveStore& store);
  /// Marks the level of `key` open; says whether it was closed (the first finish).
  static bool unlockLevel(SaveStore& store, const std::string& key);
  static bool levelUnlocked(const SaveStore& store, const std::string& key);
  /// Opens the level of `key` whatever its key held (the first level, open from the start).
  static void openLevel(SaveStore& store, const std::string& key) { store.write(key, 1); }

  static int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  }

 private:
  void saveNow(Count c, SaveStore& store);
  struct Entry {
    std::string key;
    int32_t value = 0;
    bool changed = true;                // since it was last saved
    const SaveStore* savedIn = nullptr;  // where it was last saved, and the store's edits then
    uint64_t storeEdits = 0;
  };
  struct FlagEntry {
    Shelf shelf;
    std::string key;
    bool value = false;
  };
  std::vector<Entry> counts_;
  std::deque<FlagEntry> flags_;  // a deque: a flag's place never moves
};

/// The profile of this world.
inline Profile& profileOf(World& w) { return w.service<Profile>(); }

}  // namespace mv
