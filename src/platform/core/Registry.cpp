// Registry.cpp — lookups in the reflection table and the shared field helpers.
#include "platform/core/Registry.h"

#include <algorithm>  // Required for: std::sort()

namespace mv {

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

void Registry::insert(std::unique_ptr<TypeInfo> info) {
  // Both maps hold plain pointers into objects that types_ owns, so they are filled before the
  // move; growth of the vector does not relocate the objects. Registering a name again points the
  // lookup at the newer entry, while the older stays in types_ and names() lists both.
  byName_[info->name] = info.get();
  byType_[info->cppType] = info.get();
  types_.push_back(std::move(info));
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (auto& t : types_) out.push_back(t->name);
  std::sort(out.begin(), out.end());
  return out;
}

namespace detail {

std::string expected(const char* what, const Value& got) {
  std::string shown = jsonText(got);
  // Cut to 57 bytes plus three dots, so the shown value takes at most 60.
  if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
  return std::string("expected ") + what + ", got " + shown;
}

std::string singleKey(const Value& j, const char* key) {
  // An empty result means the value is not an object whose single member is `key` with a text; an
  // empty text there reads the same.
  if (!j.isObject() || j.size() != 1) return {};
  const Value* it = j.find(key);
  if (!it || !it->isString()) return {};
  return it->asString();
}

bool objectHasComponent(ValueContext& ctx, std::string_view path, const TypeInfo* type) {
  return ctx.objectHasComponent(path, type);
}

}  // namespace detail

namespace {
bool hexDigit(char c, int& v) {
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else return false;
  return true;
}
bool parseHexColor(const std::string& s, Color& out) {
  // The length test comes first, so s[0] exists and the loop below finds two digits for each part.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float parts[4] = {1, 1, 1, 1};
  // Seven characters give i = 0 to 2 and leave alpha at 1; nine also reach i = 3. "#ff8000"
  // becomes 1, 128/255 (about 0.502), 0.
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi, lo;
    if (!hexDigit(s[1 + i * 2], hi) || !hexDigit(s[2 + i * 2], lo)) return false;
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Written only once every digit has parsed, so a malformed text leaves `out` as it was.
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}
}  // namespace

std::string FieldTraits<Color>::check(const Value& j, ValueContext&) {
  Color c;
  if (j.isString() && parseHexColor(j.asString(), c)) return {};
  if (j.isArray() && (j.size() == 3 || j.size() == 4)) {
    for (auto& e : j.items())
      if (!e.isNumber()) return detail::expected("[r, g, b(, a)] in 0..1 or \"#rrggbb\"", j);
    return {};
  }
  return detail::expected("[r, g, b(, a)] in 0..1 or \"#rrggbb\"", j);
}

void FieldTraits<Color>::assign(Color& f, const Value& j, ValueContext&) {
  if (j.isString()) {
    parseHexColor(j.asString(), f);
    return;
  }
  // Relies on check() having accepted the value: here it is an array of three or four numbers, and
  // three mean an opaque colour.
  f = {j[0].asFloat(), j[1].asFloat(), j[2].asFloat(), j.size() > 3 ? j[3].asFloat() : 1.0f};
}

std::string FieldTraits<Color>::print(Color c) {
  return "(" + formatFloat(c.r) + ", " + formatFloat(c.g) + ", " + formatFloat(c.b) + ", " +
         formatFloat(c.a) + ")";
}

std::function<std::string(const Value&, ValueContext&)> narrowToWords(
    std::function<std::string(const Value&, ValueContext&)> check, std::vector<std::string> words) {
  // The returned function owns the earlier check and the words, so it can outlive this call.
  return [check = std::move(check), words = std::move(words)](const Value& j, ValueContext& ctx) {
    // The earlier check's error is reported first. A value that passes it but is not text still
    // ends in the word list error below.
    if (std::string e = check(j, ctx); !e.empty()) return e;
    if (j.isString())
      for (const std::string& w : words)
        if (j.asString() == w) return std::string();
    std::string m = "must be one of";
    for (std::size_t i = 0; i < words.size(); ++i) m += (i ? ", \"" : " \"") + words[i] + "\"";
    return m;
  };
}

}  // namespace mv
