// Profile.cpp
#include "catalog/Profile.h"

#include <cmath>  // Required for: std::sqrt(float)

namespace mv {

Profile::Profile()
    : counts_{{keys::Monde}, {keys::Sonnen}, {keys::XP}, {keys::AktivesLevel}, {keys::Munition}} {}

Profile::Count Profile::countFor(const std::string& key) {
  for (Count c = 0; c < counts_.size(); ++c)
    if (counts_[c].key == key) return c;
  counts_.push_back({key});
  return counts_.size() - 1;
}

void Profile::saveNow(Count c, SaveStore& store) {
  Entry& e = counts_[c];
  if (store.read(e.key, ~e.value) != e.value) store.write(e.key, e.value);
  e.changed = false;
  e.savedIn = &store;
  e.storeEdits = store.edits();
}

Paid Profile::trySpend(int32_t price) {
  if (price < 0) return Paid::BadPrice;
  if (monde() < price) return Paid::TooFew;
  set(kMonde, monde() - price);
  return Paid::Yes;
}

int32_t Profile::levelFor(int32_t xp) {
  const float root = std::sqrt(static_cast<float>(xp));
  const float level = root * 0.1f;
  if (!(level >= 0.0f)) return 0;  // the root of a negative total is not a number
  return static_cast<int32_t>(level);
}

bool Profile::takeShot() {
  if (shots() < 1) return false;
  set(kMunition, shots() - 1);
  return true;
}

bool& Profile::flag(Shelf shelf, const std::string& key) {
  for (FlagEntry& f : flags_)
    if (f.shelf == shelf && f.key == key) return f.value;
  return flags_.emplace_back(FlagEntry{shelf, key}).value;
}

bool Profile::recordScore(SaveStore& store, int32_t score) {
  if (score <= highscore(store)) return false;
  store.write(keys::Highscore, score);
  return true;
}

int32_t Profile::highscore(const SaveStore& store) { return store.read(keys::Highscore, 0); }

// A level counts as closed only while its key holds 0 or is absent; a hand-edited 2 is neither
// closed (no first-finish bonus again) nor open (its button stays locked).
bool Profile::unlockLevel(SaveStore& store, const std::string& key) {
  if (store.read(key, 0) != 0) return false;
  store.write(key, 1);
  return true;
}

bool Profile::levelUnlocked(const SaveStore& store, const std::string& key) { return store.read(key, 0) == 1; }

}  // namespace mv
