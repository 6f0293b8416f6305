// NamedEnum.h — enums that scene files write as words: specialise EnumWords<E> with the words
// in the order of the enumerators, and a field of type E checks, assigns and prints by word.
// A word that is not in the list is a load error that lists them all.
#pragma once

#include <array>        // Required for: std::array
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view

#include "platform/core/Registry.h"

namespace mv {

/// Specialise with `static constexpr std::array<std::string_view, N> words{...};`.
template <class E>
struct EnumWords;

template <class E>
  requires requires { EnumWords<E>::words; }
struct FieldTraits<E> {
  static std::string check(const Value& j, ValueContext&) {
    if (j.isString())
      for (std::string_view w : EnumWords<E>::words)
        if (w == j.asString()) return {};
    std::string m = "must be one of";
    bool first = true;
    for (std::string_view w : EnumWords<E>::words) {
      m += first ? " \"" : ", \"";
      m += w;
      m += '"';
      first = false;
    }
    return m;
  }
  static void assign(E& f, const Value& j, ValueContext&) {
    const std::string& s = j.asString();
    for (std::size_t i = 0; i < EnumWords<E>::words.size(); ++i)
      if (EnumWords<E>::words[i] == s) f = static_cast<E>(i);
  }
  static std::string print(E v) {
    const auto i = static_cast<std::size_t>(v);
    return i < EnumWords<E>::words.size() ? formatJsonString(EnumWords<E>::words[i]) : "?";
  }
};

}  // namespace mv
