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

}  // namespace mv
