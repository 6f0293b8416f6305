// Value.h — a value as a scene, template or settings file holds it, already parsed.
// JSON text becomes Values in Value.cpp alone; the reflection table, the descriptions, the
// settings and the scenario runner only ever see Values. A Value keeps what the text said:
// whole numbers apart from fractions (and non-negative ones apart from negative ones), texts,
// lists, and objects whose members are sorted by key, one per key (a repeated key keeps its
// last value).
#pragma once

#include <cstddef>      // Required for: std::size_t
#include <cstdint>      // Required for: int64_t, uint64_t
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view
#include <utility>      // Required for: std::pair
#include <vector>       // Required for: std::vector

namespace mv {

class Value {
 public:
  enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };
  using Member = std::pair<std::string, Value>;

  Value() = default;  ///< null
  static Value boolean(bool b);
  static Value integer(int64_t v);
  static Value unsignedInteger(uint64_t v);
  static Value number(double v);
  static Value string(std::string s);
  static Value array();
  static Value object();
  /// An object of these members; of a repeated key the last one counts.
  static Value object(std::vector<Member> members);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isBoolean() const { return kind_ == Kind::Boolean; }
  /// Any number: whole (signed or not) or with a fraction or exponent.
  bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Float; }
  /// A whole number as written ("5", "-5"; not "5.0").
  bool isInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
  /// A whole number written without a minus sign.
  bool isUnsigned() const { return kind_ == Kind::Unsigned; }
  bool isString() const { return kind_ == Kind::String; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool isObject() const { return kind_ == Kind::Object; }

  /// The truth value; false for anything but true.
  bool asBool() const { return kind_ == Kind::Boolean && n_.b; }
  /// A number (or true/false as 1/0) converted as by a cast; 0 for anything else.
  template <class N>
  N as() const {
    switch (kind_) {
      case Kind::Integer: return static_cast<N>(n_.i);
      case Kind::Unsigned: return static_cast<N>(n_.u);
      case Kind::Float: return static_cast<N>(n_.f);
      case Kind::Boolean: return static_cast<N>(n_.b);
      default: return N{};
    }
  }
  float asFloat() const { return as<float>(); }
  double asDouble() const { return as<double>(); }
  int64_t asInt64() const { return as<int64_t>(); }
  uint64_t asUint64() const { return as<uint64_t>(); }
  /// The text of a string; empty for anything else.
  const std::string& asString() const { return s_; }

  /// Items of a list or members of an object; 0 for null and 1 for any other single value.
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  /// Item `i` of a list (which must have it).
  const Value& operator[](std::size_t i) const { return items_[i]; }
  /// The items of a list, in order (none for anything else).
  const std::vector<Value>& items() const { return items_; }
  /// The members of an object, sorted by key (none for anything else).
  const std::vector<Member>& members() const { return members_; }
  /// The member `key` of an object, or null if there is none (or this is no object).
  const Value* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  /// The member `key` of an object; a null value when there is none.
  const Value& operator[](std::string_view key) const;

  /// Appends to a list (a null value becomes an empty list first); the new item.
  Value& push(Value v);
  /// Adds or replaces the member `key` (a null value becomes an empty object first); the member.
  Value& set(std::string key, Value v);
  /// Removes the member `key` of an object, if there is one.
  void erase(std::string_view key);
  /// Lays `patch` over this value as a JSON merge patch (RFC 7386): an object patch sets its
  /// members recursively (turning this into an object first) and a null member removes the
  /// key; any other patch replaces the whole value.
  void mergePatch(const Value& patch);

  /// Equal kinds and contents; numbers compare by value across whole numbers and fractions.
  friend bool operator==(const Value& a, const Value& b);

 private:
  Kind kind_ = Kind::Null;
  union {
    bool b;
    int64_t i;
    uint64_t u;
    double f;
  } n_{.i = 0};
  std::string s_;
  std::vector<Value> items_;
  std::vector<Member> members_;
};

/// How deep lists and objects may lie within each other in JSON text. Every walk of a value
/// (copying, merging, comparing, printing, freeing it) goes down it level by level, so text
/// nested without end would run the stack out; the game's own files need a dozen levels, a
/// scene's objects nested as deep as they may be (64) about 130.
inline constexpr std::size_t kMaxJsonDepth = 256;

/// Parses JSON `text`; false with `error` naming `shown` and the line and column of the fault
/// (also of the first list or object nested deeper than kMaxJsonDepth, which sets `tooDeep`).
bool parseJsonText(const std::string& text, const std::string& shown, Value& out, std::string& error,
                   bool* tooDeep = nullptr);
/// "line L, column C" for a byte offset in `text`.
std::string describeOffset(const std::string& text, std::size_t offset);

namespace detail {
/// A value as compact JSON text for a message; bytes that are not UTF-8 (a script's raw text)
/// show as U+FFFD instead of throwing.
std::string jsonText(const Value& v);
}  // namespace detail

}  // namespace mv
