// KeyHash.h — hashing for maps and sets keyed by std::string that are searched with
// std::string_view, so a lookup never builds a temporary string: the store's keys, the world's
// names and tags, the log's lines. Needs only the standard library.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace mv {

/// Transparent string hash: pair it with std::equal_to<> for heterogeneous lookup.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

/// A map from text keys that accepts std::string_view for find().
template <typename Value>
using KeyMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

/// A set of texts that accepts std::string_view for find() and count().
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

}  // namespace mv
