// Link.h — a reference to a component whose type a module only names, because it may not include
// it: a link to a layer above (the model's to the menu's Selector) or beside it (the skin
// inventory's to the season record). Mostly kept for the runner to print; what is asked through
// one goes through an interface of a lower layer (ItemRecord, RewardButtons). Checked, set and
// printed exactly like a Ref to that type; the type is found in the registry by its name.
#pragma once

#include <algorithm>        // Required for: std::copy_n
#include <cstddef>          // Required for: std::size_t
#include <source_location>  // Required for: std::source_location
#include <string>           // Required for: std::string
#include <string_view>      // Required for: std::string_view

#include "platform/Platform.h"

namespace mv {

/// A registered type name as a template argument: Link<"Selector">.
template <std::size_t N>
struct TypeName {
  char text[N];
  constexpr TypeName(const char (&s)[N]) { std::copy_n(s, N, text); }  // NOLINT: implicit on purpose
};

template <TypeName Type>
class Link {
 public:
  static constexpr const char* typeName() { return Type.text; }

  /// The component, or nullptr when empty or destroyed (silent).
  Component* get() const { return ref_.get(); }
  /// The component, or nullptr with one warning line for the call site.
  Component* use(std::source_location where = std::source_location::current()) const { return ref_.use(where); }
  /// Points at the component of this type on the first live object named `object`, or at none.
  void find(const Component& self, std::string_view object) {
    GameObject* o = self.find(object);
    const TypeInfo* t = self.world().registry().find(std::string_view(Type.text));
    ref_.reset(o && t ? o->getComponent(t) : nullptr);
  }
  void reset(Component* c = nullptr) { ref_.reset(c); }

 private:
  Ref<Component> ref_;
};

template <TypeName Type>
struct FieldTraits<Link<Type>> {
  static std::string check(const Value& j, ValueContext& ctx) {
    if (j.isNull()) return {};
    const std::string path = detail::singleKey(j, "object");
    if (path.empty()) return detail::expected("{\"object\": NAME} or null", j);
    if (!ctx.hasObject(path)) return "no object \"" + path + "\" to point at";
    const TypeInfo* t = ctx.registry().find(std::string_view(Type.text));
    if (t && !detail::objectHasComponent(ctx, path, t)) return "object \"" + path + "\" carries no " + t->name;
    return {};
  }
  static void assign(Link<Type>& f, const Value& j, ValueContext& ctx) {
    GameObject* o = j.isNull() ? nullptr : ctx.object(detail::singleKey(j, "object"));
    const TypeInfo* t = ctx.registry().find(std::string_view(Type.text));
    f.reset(o && t ? o->getComponent(t) : nullptr);
  }
  static std::string print(const Link<Type>& l) {
    const Component* c = l.get();
    return c ? formatJsonString(c->gameObject().name()) : "none";
  }
};

}  // namespace mv
