// Value.cpp — Values and the one place that reads and writes JSON text for them.
// The text is parsed through the JSON library's event interface straight into Values, so no
// second tree is built; its messages (and the exceptions behind them) are the library's own.
#include "platform/core/Value.h"

#include <algorithm>  // Required for: std::lower_bound()

#include <nlohmann/json.hpp>  // Required for: nlohmann::json (parsing, the text of a value)


namespace mv {

namespace {

// The one ordering of members_: find(), set() and erase() search with it, so members have to be
// inserted by it too.
auto keyBefore = [](const Value::Member& m, std::string_view key) { return std::string_view(m.first) < key; };

/// Builds a Value from the parser's events. An opened list or object stays the last item of its
/// parent until it closes, so the pointers on the stack stay valid.
class Builder {
 public:
  explicit Builder(Value& root) : root_(root) {}

  /// Whether the text opened a list or an object deeper than kMaxJsonDepth (parsing stopped there).
  bool tooDeep() const { return tooDeep_; }

  bool null() { return put(Value()); }
  bool boolean(bool b) { return put(Value::boolean(b)); }
  bool number_integer(int64_t v) { return put(Value::integer(v)); }
  bool number_unsigned(uint64_t v) { return put(Value::unsignedInteger(v)); }
  bool number_float(double v, const std::string&) { return put(Value::number(v)); }
  bool string(std::string& s) { return put(Value::string(std::move(s))); }
  bool binary(nlohmann::json::binary_t&) { return true; }  // JSON text has none
  bool start_object(std::size_t) { return open(Value::object()); }
  // Holds the key until its value arrives. place() uses it up as soon as a nested object opens, so
  // inner keys cannot overwrite one still needed.
  bool key(std::string& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Value::array()); }
  bool end_array() { return close(); }
  /// The library's own exception, of its own type, as parsing into its own tree throws it.
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw e;
  }

 private:
  Value& place(Value v) {
    if (open_.empty()) return root_ = std::move(v);
    Value& parent = *open_.back();
    return parent.isArray() ? parent.push(std::move(v)) : parent.set(std::move(key_), std::move(v));
  }
  bool put(Value v) {
    place(std::move(v));
    return true;
  }
  bool open(Value v) {
    if (open_.size() >= kMaxJsonDepth) {
      tooDeep_ = true;
      return false;  // the parser stops here, before the value is built
    }
    open_.push_back(&place(std::move(v)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Value& root_;
  std::vector<Value*> open_;
  std::string key_;
  bool tooDeep_ = false;
};

/// The byte where a list or an object first opens deeper than kMaxJsonDepth: the text up to there
/// is valid JSON (the parser read it), so brackets are nesting unless they are inside a string.
std::size_t tooDeepAt(const std::string& text) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

nlohmann::json toJson(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Boolean: return v.asBool();
    case Value::Kind::Integer: return v.asInt64();
    case Value::Kind::Unsigned: return v.asUint64();
    case Value::Kind::Float: return v.asDouble();
    case Value::Kind::String: return v.asString();
    case Value::Kind::Array: {
      nlohmann::json a = nlohmann::json::array();
      for (const Value& item : v.items()) a.push_back(toJson(item));
      return a;
    }
    case Value::Kind::Object: {
      nlohmann::json o = nlohmann::json::object();
      // emplace() would keep the first of two equal keys, but members() holds one per key.
      for (const auto& [key, member] : v.members()) o.emplace(key, toJson(member));
      return o;
    }
  }
  return nullptr;
}

}  // namespace

Value Value::boolean(bool b) {
  Value v;
  v.kind_ = Kind::Boolean;
  // kind_ tells which union member was written last; as<>() and the comparison read the one that
  // matches it.
  v.n_.b = b;
  return v;
}

Value Value::integer(int64_t i) {
  Value v;
  v.kind_ = Kind::Integer;
  v.n_.i = i;
  return v;
}

Value Value::unsignedInteger(uint64_t u) {
  Value v;
  v.kind_ = Kind::Unsigned;
  v.n_.u = u;
  return v;
}

Value Value::number(double f) {
  Value v;
  v.kind_ = Kind::Float;
  v.n_.f = f;
  return v;
}

Value Value::string(std::string s) {
  Value v;
  v.kind_ = Kind::String;
  v.s_ = std::move(s);
  return v;
}

Value Value::array() {
  Value v;
  v.kind_ = Kind::Array;
  return v;
}

Value Value::object() {
  Value v;
  v.kind_ = Kind::Object;
  return v;
}

Value Value::object(std::vector<Member> members) {
  Value v = object();
  // set() replaces an existing key, which is what makes the last of repeated members count.
  for (auto& [key, member] : members) v.set(std::move(key), std::move(member));
  return v;
}

std::size_t Value::size() const {
  switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Array: return items_.size();
    case Kind::Object: return members_.size();
    // An empty string also has size 1, so empty() is false for it.
    default: return 1;
  }
}

const Value* Value::find(std::string_view key) const {
  auto it = std::lower_bound(members_.begin(), members_.end(), key, keyBefore);
  // The search stops at the first key not less than the wanted one: with "a" and "c" stored, "b"
  // lands on "c", hence the equality test.
  return (it != members_.end() && it->first == key) ? &it->second : nullptr;
}

const Value& Value::operator[](std::string_view key) const {
  // One shared null serves every miss, so the reference stays valid and lookups can be chained
  // through absent members.
  static const Value none;
  const Value* v = find(key);
  return v ? *v : none;
}

Value& Value::push(Value v) {
  // Only null changes its kind here; the caller must otherwise pass a list. The returned reference
  // holds until the list grows again.
  if (kind_ == Kind::Null) kind_ = Kind::Array;
  return items_.emplace_back(std::move(v));
}

Value& Value::set(std::string key, Value v) {
  if (kind_ == Kind::Null) kind_ = Kind::Object;
  auto it = std::lower_bound(members_.begin(), members_.end(), std::string_view(key), keyBefore);
  if (it != members_.end() && it->first == key) {
    it->second = std::move(v);
    return it->second;
  }
  // Inserting at the found position keeps the keys sorted, but it shifts later members, so
  // references to members taken earlier may no longer hold.
  return members_.emplace(it, std::move(key), std::move(v))->second;
}

void Value::erase(std::string_view key) {
  auto it = std::lower_bound(members_.begin(), members_.end(), key, keyBefore);
  if (it != members_.end() && it->first == key) members_.erase(it);
}

void Value::mergePatch(const Value& patch) {
  if (!patch.isObject()) {
    *this = patch;
    return;
  }
  if (!isObject()) *this = object();
  for (const auto& [key, member] : patch.members_) {
    if (member.isNull()) {
      erase(key);
    } else {
      const Value* mine = find(key);
      // Starting from null when the key is absent makes the nested patch drop its own nulls:
      // {"a":{"b":null}} laid over {} gives {"a":{}}, not a stored null.
      Value merged = mine ? *mine : Value();
      merged.mergePatch(member);
      set(key, std::move(merged));
    }
  }
}

bool operator==(const Value& a, const Value& b) {
  using Kind = Value::Kind;
  if (a.kind_ != b.kind_) {
    if (!a.isNumber() || !b.isNumber()) return false;
    // Across kinds of number, as the JSON library compares them.
    if (a.kind_ == Kind::Float || b.kind_ == Kind::Float) return a.asDouble() == b.asDouble();
    // Floats are dealt with above, so one side is Integer and the other Unsigned.
    const Value& s = a.kind_ == Kind::Integer ? a : b;  // the signed one
    const Value& u = a.kind_ == Kind::Integer ? b : a;
    return static_cast<int64_t>(u.n_.u) == s.n_.i;
  }
  switch (a.kind_) {
    case Kind::Null: return true;
    case Kind::Boolean: return a.n_.b == b.n_.b;
    case Kind::Integer: return a.n_.i == b.n_.i;
    case Kind::Unsigned: return a.n_.u == b.n_.u;
    case Kind::Float: return a.n_.f == b.n_.f;
    case Kind::String: return a.s_ == b.s_;
    case Kind::Array: return a.items_ == b.items_;
    // Members are sorted by key, so objects written in a different order still compare equal.
    case Kind::Object: return a.members_ == b.members_;
  }
  return false;
}

bool parseJsonText(const std::string& text, const std::string& shown, Value& out, std::string& error,
                   bool* tooDeep) {
  if (tooDeep) *tooDeep = false;
  try {
    Value parsed;
    Builder builder(parsed);
    if (!nlohmann::json::sax_parse(text, &builder) && builder.tooDeep()) {
      error = shown + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
              " levels (lists and objects within each other) at " + describeOffset(text, tooDeepAt(text));
      if (tooDeep) *tooDeep = true;
      return false;
    }
    out = std::move(parsed);
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
    error = shown + ": not valid JSON at " + describeOffset(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what;
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double ("1e400") is reported without a position: find its text.
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    std::string at;
    if (auto q = what.find('\''); q != std::string::npos) {
      const std::string token = what.substr(q + 1, what.find('\'', q + 1) - q - 1);
      if (auto pos = text.find(token); !token.empty() && pos != std::string::npos) at = " at " + describeOffset(text, pos);
    }
    error = shown + ": not valid JSON" + at + ": " + what;
    return false;
  }
  return true;
}

namespace detail {

std::string jsonText(const Value& v) {
  // An indent of -1 puts everything on one line, and `false` leaves non-ASCII characters
  // unescaped.
  return toJson(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace detail

std::string describeOffset(const std::string& text, std::size_t offset) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}


}  // namespace mv
