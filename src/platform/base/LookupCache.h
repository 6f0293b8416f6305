// LookupCache.h — remembers where the texts a map was last searched with lead, by their
// address. Games ask for the same few names every frame, mostly from string literals, so most
// lookups skip hashing the text. A hit is checked against the map's own key, so a reused
// buffer holding another text cannot fool it. The map's nodes must stay where they are
// (std::unordered_map keeps them through rehashing); call forget() whenever one is erased.
#pragma once

#include <array>        // Required for: std::array
#include <cstddef>      // Required for: std::size_t
#include <cstdint>      // Required for: std::uintptr_t
#include <string_view>  // Required for: std::string_view
#include <type_traits>  // Required for: std::conditional_t

namespace mv {

template <class Map>  // a map from std::string, possibly const
class LookupCache {
 public:
  using Node = std::conditional_t<std::is_const_v<Map>, const typename Map::value_type, typename Map::value_type>;

  /// The map's entry for `key`, or null when it has none (an absence is not remembered).
  Node* find(Map& map, std::string_view key) {
    Entry& e = entries_[(reinterpret_cast<std::uintptr_t>(key.data()) >> 3) % entries_.size()];
    if (e.text == key.data() && e.size == key.size() && e.node->first == key) return e.node;
    auto it = map.find(key);
    if (it == map.end()) return nullptr;
    e = {key.data(), key.size(), &*it};
    return e.node;
  }
  /// After an entry of the map was erased.
  void forget() { entries_ = {}; }

 private:
  struct Entry {
    const char* text = nullptr;
    std::size_t size = 0;
    Node* node = nullptr;
  };
  std::array<Entry, 64> entries_{};
};

}  // namespace mv
