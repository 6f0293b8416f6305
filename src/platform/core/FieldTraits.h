// FieldTraits.h — check, assign (from a file's Value) and print for each field type a component may declare.
// Included by Registry.h; other modules specialise FieldTraits for their own types.
#pragma once

#include <cstdint>  // Required for: INT32_MAX
#include <string>   // Required for: std::string
#include <vector>   // Required for: std::vector

#include "platform/core/Value.h"

namespace mv {

namespace detail {
/// "expected WHAT, got TEXT" for a message.
std::string expected(const char* what, const Value& got);
/// Reads "x" of {"x": "..."} when `j` is exactly such an object; empty otherwise.
std::string singleKey(const Value& j, const char* key);
// Asked by the Ref check once hasObject has confirmed the path, so that a missing object and a
// missing component give different messages.
bool objectHasComponent(ValueContext& ctx, std::string_view path, const TypeInfo* type);
}  // namespace detail

// In check, an empty string means the value is accepted and any other text is the message to show.
// assign does not test the value again, so it relies on check having passed first.
template <>
struct FieldTraits<int32_t> {
  static std::string check(const Value& j, ValueContext&) {
    if (j.isInteger()) {
      // Unsigned values are compared as uint64_t, because one above the int64_t range would not
      // survive asInt64(). For example, 3000000000 is greater than 2147483647 and gets the range
      // message, not the "expected an integer" one.
      if (j.isUnsigned()) {
        if (j.asUint64() <= static_cast<uint64_t>(INT32_MAX)) return {};
      } else {
        const int64_t v = j.asInt64();
        if (v >= INT32_MIN && v <= INT32_MAX) return {};
      }
      return "integer out of the 32-bit range: " + detail::jsonText(j);
    }
    return detail::expected("an integer", j);
  }
  static void assign(int32_t& f, const Value& j, ValueContext&) {
    // The narrowing loses nothing for a value that passed check, which keeps it between INT32_MIN
    // and INT32_MAX.
    f = static_cast<int32_t>(j.asInt64());
  }
  static std::string print(int32_t v) { return formatInt(v); }
};

template <>
struct FieldTraits<float> {
  static std::string check(const Value& j, ValueContext&) {
    return j.isNumber() ? std::string{} : detail::expected("a number", j);
  }
  static void assign(float& f, const Value& j, ValueContext&) { f = j.asFloat(); }
  static std::string print(float v) { return formatFloat(v); }
};

template <>
struct FieldTraits<bool> {
  static std::string check(const Value& j, ValueContext&) {
    return j.isBoolean() ? std::string{} : detail::expected("true or false", j);
  }
  static void assign(bool& f, const Value& j, ValueContext&) { f = j.asBool(); }
  static std::string print(bool v) { return v ? "true" : "false"; }
};

template <>
struct FieldTraits<std::string> {
  static std::string check(const Value& j, ValueContext&) {
    return j.isString() ? std::string{} : detail::expected("a string", j);
  }
  static void assign(std::string& f, const Value& j, ValueContext&) { f = j.asString(); }
  static std::string print(const std::string& v) { return formatJsonString(v); }
};

template <>
struct FieldTraits<Vec3> {
  static std::string check(const Value& j, ValueContext&) {
    // The size is tested before the elements, so assign can read j[0] and j[1] without a test of
    // its own.
    if (j.isArray() && (j.size() == 2 || j.size() == 3)) {
      for (auto& e : j.items())
        if (!e.isNumber()) return detail::expected("[x, y] or [x, y, z] of numbers", j);
      return {};
    }
    return detail::expected("[x, y] or [x, y, z]", j);
  }
  static void assign(Vec3& f, const Value& j, ValueContext&) {
    // A two-element list gets z = 0: [3, 4] becomes (3, 4, 0), while [3, 4, 5] keeps its 5.
    f = {j[0].asFloat(), j[1].asFloat(), j.size() > 2 ? j[2].asFloat() : 0.0f};
  }
  static std::string print(Vec3 v) { return formatVec3(v); }
};

template <>
struct FieldTraits<Vec2> {
  static std::string check(const Value& j, ValueContext&) {
    // The order matters: j[0] and j[1] are read only once the value is known to be a list of two.
    // Unlike Vec3, a third element is refused.
    if (j.isArray() && j.size() == 2 && j[0].isNumber() && j[1].isNumber()) return {};
    return detail::expected("[x, y]", j);
  }
  static void assign(Vec2& f, const Value& j, ValueContext&) {
    f = {j[0].asFloat(), j[1].asFloat()};
  }
  static std::string print(Vec2 v) { return formatVec2(v); }
};

template <>
struct FieldTraits<Color> {
  static std::string check(const Value& j, ValueContext&);
  static void assign(Color& f, const Value& j, ValueContext&);
  static std::string print(Color c);
};

template <>
struct FieldTraits<TemplateRef> {
  // Loads the template as part of the check, so a name that cannot be loaded is reported here with
  // the loader's own message. Null is accepted and means no template.
  static std::string check(const Value& j, ValueContext& ctx) {
    if (j.isNull()) return {};
    const std::string name = detail::singleKey(j, "template");
    // singleKey gives an empty string for a value of the wrong shape, so {"template": ""} is
    // refused by the same test.
    if (name.empty()) return detail::expected("{\"template\": NAME} or null", j);
    std::string err;
    if (!ctx.loadTemplate(name, err)) return err;
    return {};
  }
  static void assign(TemplateRef& f, const Value& j, ValueContext& ctx) {
    std::string err;
    // The error text is dropped here, since check has already made the same load and returned its
    // message.
    f.ptr = j.isNull() ? nullptr : ctx.loadTemplate(detail::singleKey(j, "template"), err);
  }
  // "none" is printed without quotes, which keeps it apart from a template whose name is none.
  static std::string print(const TemplateRef& t) { return t ? formatJsonString(templateName(t)) : "none"; }
};

template <class T>
struct FieldTraits<Ref<T>> {
  // Tests go from cheap to specific: null, shape, existence of the object, then its component.
  // Each failure has its own message, and the later tests need the path found by the earlier ones.
  static std::string check(const Value& j, ValueContext& ctx) {
    if (j.isNull()) return {};
    const std::string path = detail::singleKey(j, "object");
    if (path.empty()) return detail::expected("{\"object\": NAME} or null", j);
    if (!ctx.hasObject(path)) return "no object \"" + path + "\" to point at";
    // A reference to the GameObject itself needs no component, so this test is compiled only for
    // component types. If the registry returns no type for T, the test is skipped and assign may
    // leave the reference empty.
    if constexpr (!std::is_same_v<T, GameObject>) {
      const TypeInfo* t = ctx.registry().template find<T>();
      if (t && !detail::objectHasComponent(ctx, path, t))
        return "object \"" + path + "\" carries no " + t->name;
    }
    return {};
  }
  // The path is looked up again through ctx, so the target object and its components must already
  // exist when fields are assigned. Null, or an object without a T, resets the reference to
  // nullptr.
  static void assign(Ref<T>& f, const Value& j, ValueContext& ctx) {
    GameObject* o = j.isNull() ? nullptr : ctx.object(detail::singleKey(j, "object"));
    if constexpr (std::is_same_v<T, GameObject>) {
      f.reset(o);
    } else {
      f.reset(o ? o->getComponent<T>() : nullptr);
    }
  }
  static std::string print(const Ref<T>& r) {
    T* p = r.get();
    if (!p) return "none";
    // Chosen at compile time: a T with labelText() prints that text, a GameObject prints its own
    // name, and another component prints the name of the object it sits on.
    if constexpr (requires { p->labelText(); }) {
      return formatJsonString(p->labelText());
    } else if constexpr (std::is_same_v<T, GameObject>) {
      return formatJsonString(p->name());
    } else {
      return formatJsonString(p->gameObject().name());
    }
  }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static std::string check(const Value& j, ValueContext& ctx) {
    if (!j.isArray()) return detail::expected("a list", j);
    for (std::size_t i = 0; i < j.size(); ++i) {
      // Stops at the first bad item and puts its zero-based index in front: for a list of
      // integers, [1, "a"] gives a message starting with "item 1: ". Lists of lists chain these
      // prefixes.
      std::string e = FieldTraits<E>::check(j[i], ctx);
      if (!e.empty()) return "item " + std::to_string(i) + ": " + e;
    }
    return {};
  }
  static void assign(std::vector<E>& f, const Value& j, ValueContext& ctx) {
    f.clear();
    // Clearing before resizing gives fresh default elements, so nothing from the field's earlier
    // contents remains.
    f.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) FieldTraits<E>::assign(f[i], j[i], ctx);
  }
  static std::string print(const std::vector<E>& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
      // The separator goes before each item except the first, so an empty list prints as "[]".
      if (i) out += ", ";
      out += FieldTraits<E>::print(v[i]);
    }
    return out + "]";
  }
};

}  // namespace mv
