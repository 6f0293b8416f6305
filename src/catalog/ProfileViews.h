// ProfileViews.h — how a component shows a part of the profile in its field: CountView for a
// count, FlagView for a flag. A view is the component's own value until the component starts
// (what its scene set, the fallback of loading), the profile's from then on; it loads and saves
// that part, so the store meets the player's state through these and the profile's verbs.
#pragma once

#include <string>   // Required for: std::string
#include <utility>  // Required for: std::move

#include "catalog/Flags.h"
#include "catalog/Profile.h"
#include "platform/save/SaveStore.h"

namespace mv {

/// A count as a component shows it in its field: its own value until the component joins the
/// profile on start (what its scene set: the fallback of loading), the profile's from then on.
/// Before its start a component is not the player's yet (a scene just loaded, a later scene's copy
/// of the persistent inventory), so it must not change what the player has.
class CountView {
 public:
  explicit CountView(std::string key, int32_t initial = 0) : key_(std::move(key)), own_(initial) {}

  int32_t value() const { return profile_ ? profile_->get(count_) : own_; }
  void set(int32_t v) {
    if (profile_) profile_->set(count_, v);
    else own_ = v;
  }
  void add(int32_t n) { set(Profile::wrapAdd(value(), n)); }
  /// On start: from now on the count is the profile's, and it starts from the own value.
  void join(Profile& p) {
    profile_ = &p;
    count_ = p.countFor(key_);
    p.set(count_, own_);
  }
  bool joined() const { return profile_ != nullptr; }
  /// The stored value, the current one when the key is absent.
  void load(const SaveStore& store) { set(store.read(key_, value())); }
  /// Writes the value unless the store holds it already (before the start: always looks).
  void save(SaveStore& store) const {
    if (profile_) return profile_->save(count_, store);
    if (store.read(key_, ~own_) != own_) store.write(key_, own_);
  }

 private:
  std::string key_;
  int32_t own_;
  Profile* profile_ = nullptr;
  Profile::Count count_ = 0;
};

/// A flag as a component shows it in its field, joining the profile on start like CountView:
/// its own until then (what its scene set), the profile's from then on. `ref()` is the flag
/// itself, so a table of fields can point at it.
class FlagView {
 public:
  FlagView(Shelf shelf, std::string key) : shelf_(shelf), key_(std::move(key)) {}

  const std::string& key() const { return key_; }
  bool& ref() { return at_ ? *at_ : own_; }
  bool value() const { return at_ ? *at_ : own_; }
  /// On start: from now on the flag is the profile's, and it starts from the own value.
  void join(Profile& p) {
    at_ = &p.flag(shelf_, key_);
    *at_ = own_;
  }
  bool joined() const { return at_ != nullptr; }
  /// Sets the flag if its key holds exactly 1 (loading never clears one).
  void load(const SaveStore& store) { loadFlag(store, key_, ref()); }
  /// Writes 1 under its key if the flag is set; says whether it did.
  bool save(SaveStore& store) const {
    if (value()) store.write(key_, 1);
    return value();
  }
  /// Writes what the flag is now, set or not: 1 under its key, or no key (what is worn).
  void saveSetOrNot(SaveStore& store) const {
    if (value()) store.write(key_, 1);
    else store.remove(key_);
  }

 private:
  Shelf shelf_;
  std::string key_;
  bool own_ = false;
  bool* at_ = nullptr;
};

}  // namespace mv
