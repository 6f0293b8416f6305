// Registry.h — the reflection table: every component type with its fields and operations.
// Scene files, buttons, timers by name and the scenario runner all go through this one table.
// A type describes itself in a static describe(TypeBuilder<T>&), so it can list private state.
#pragma once

#include <cstdint>        // Required for: int32_t
#include <functional>     // Required for: std::function
#include <limits>         // Required for: std::numeric_limits
#include <memory>         // Required for: std::unique_ptr, std::shared_ptr
#include <stdexcept>      // Required for: std::invalid_argument
#include <string>         // Required for: std::string
#include <string_view>    // Required for: std::string_view
#include <type_traits>    // Required for: std::is_same_v, std::invoke_result_t
#include <typeindex>      // Required for: std::type_index
#include <unordered_map>  // Required for: std::unordered_map
#include <vector>         // Required for: std::vector

#include "platform/core/Bodies.h"
#include "platform/core/Component.h"
#include "platform/core/Format.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace mv {

class Registry;
struct Template;
using TemplatePtr = std::shared_ptr<const Template>;

/// What a field value may consult while it is checked (file load) or assigned (copy made).
class ValueContext {
 public:
  virtual ~ValueContext() = default;
  /// Whether `path` names an object this value may point at.
  virtual bool hasObject(std::string_view path) const = 0;
  /// Whether the object `path` names carries a component of `type`.
  virtual bool objectHasComponent(std::string_view path, const TypeInfo* type) const = 0;
  /// The object `path` names, once objects exist (nullptr while only checking).
  virtual GameObject* object(std::string_view path) const = 0;
  /// Loads (or finds cached) the template `name`; on failure returns null and sets `error`.
  virtual TemplatePtr loadTemplate(std::string_view name, std::string& error) = 0;
  virtual const Registry& registry() const = 0;
};

/// A field that points at an object template.
struct TemplateRef {
  TemplatePtr ptr;
  explicit operator bool() const { return ptr != nullptr; }
};
/// The template's name (for printing), "none" if empty.
std::string templateName(const TemplateRef& t);

/// How one C++ field type is checked, assigned from a file's value and printed. Specialised per type.
template <class F>
struct FieldTraits;

struct FieldInfo {
  std::string name;
  bool sceneSettable = true;  ///< false: private state, printable but not set by scene files
  std::function<std::string(const Value&, ValueContext&)> check;  ///< "" if fine
  std::function<void(Component&, const Value&, ValueContext&)> assign;
  std::function<std::string(const Component&)> print;
};

struct OpInfo {
  std::string name;
  bool takesInt = false;
  std::function<void(Component&, int32_t)> call;
  /// The arguments a scene file may wire to it (a button's "arg"); any other is a load error.
  int32_t leastArg = std::numeric_limits<int32_t>::min();
  int32_t mostArg = std::numeric_limits<int32_t>::max();
};

enum HookBits : uint32_t {
  kHookAwake = 1, kHookStart = 2, kHookUpdate = 4, kHookFixedUpdate = 8,
  kHookTrigger = 16, kHookCollision = 32, kHookDestroy = 64,
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  uint32_t hooks = 0;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
};

/// A field check that also requires the value to be one of `words`.
std::function<std::string(const Value&, ValueContext&)> narrowToWords(
    std::function<std::string(const Value&, ValueContext&)> check, std::vector<std::string> words);

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// A public field: set from scene files, printed by the runner.
  template <class F, class B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& field(const char* name, F B::*member) { return add(name, member, true); }
  /// Narrows the text field added last to a set of words; any other word in a file is a load
  /// error that lists them.
  TypeBuilder& oneOf(std::vector<std::string> words) {
    FieldInfo& f = info_.fields.back();
    f.check = narrowToWords(std::move(f.check), std::move(words));
    return *this;
  }
  /// Private state: printed and set by the runner, not settable from scene files.
  template <class F, class B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& state(const char* name, F B::*member) { return add(name, member, false); }
  /// A computed value (read through `get`, written through `set`), printed and set like a field.
  template <class F>
  TypeBuilder& property(const char* name, F (T::*get)() const, void (T::*set)(F), bool settable = false) {
    using Tr = FieldTraits<std::remove_cvref_t<F>>;
    FieldInfo f;
    f.name = name;
    f.sceneSettable = settable;
    f.check = [](const Value& j, ValueContext& ctx) { return Tr::check(j, ctx); };
    f.assign = [set](Component& c, const Value& j, ValueContext& ctx) {
      std::remove_cvref_t<F> v{};
      Tr::assign(v, j, ctx);
      (static_cast<T&>(c).*set)(v);
    };
    f.print = [get](const Component& c) { return Tr::print((static_cast<const T&>(c).*get)()); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  /// A computed value made from a table, like property() with callables: `get(const T&)`
  /// returns it, `set(T&, value)` takes it.
  template <class Get, class Set>
  TypeBuilder& propertyAt(std::string name, Get get, Set set, bool settable = true) {
    using F = std::remove_cvref_t<std::invoke_result_t<Get&, const T&>>;
    using Tr = FieldTraits<F>;
    FieldInfo f;
    f.name = std::move(name);
    f.sceneSettable = settable;
    f.check = [](const Value& j, ValueContext& ctx) { return Tr::check(j, ctx); };
    f.assign = [set](Component& c, const Value& j, ValueContext& ctx) {
      F v{};
      Tr::assign(v, j, ctx);
      set(static_cast<T&>(c), v);
    };
    f.print = [get](const Component& c) { return Tr::print(get(static_cast<const T&>(c))); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  /// A field whose value lives where `access(component)` refers: for fields made from a table,
  /// each an entry of a list the component keeps. Checked, set and printed like field(); with
  /// `settable` false it is private state, like state().
  template <class Access>
  TypeBuilder& fieldAt(std::string name, Access access, bool settable = true) {
    using Target = std::invoke_result_t<Access&, T&>;
    static_assert(std::is_lvalue_reference_v<Target>, "fieldAt: `access` must return a reference to the value");
    using Tr = FieldTraits<std::remove_cvref_t<Target>>;
    FieldInfo f;
    f.name = std::move(name);
    f.sceneSettable = settable;
    f.check = [](const Value& j, ValueContext& ctx) { return Tr::check(j, ctx); };
    f.assign = [access](Component& c, const Value& j, ValueContext& ctx) {
      Tr::assign(access(static_cast<T&>(c)), j, ctx);
    };
    // printing only reads; `access` is written for the component being set
    f.print = [access](const Component& c) { return Tr::print(access(const_cast<T&>(static_cast<const T&>(c)))); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  /// Narrows the operation added last: a scene file may wire no argument below `least` to it.
  TypeBuilder& argAtLeast(int32_t least) { return argWithin(least, std::numeric_limits<int32_t>::max()); }
  /// Narrows the operation added last to the arguments from `least` to `most`.
  TypeBuilder& argWithin(int32_t least, int32_t most) {
    info_.ops.back().leastArg = least;
    info_.ops.back().mostArg = most;
    return *this;
  }
  /// How instances are made, for a type whose constructor takes what its table-made fields need
  /// (`make()` returns a std::unique_ptr<T>). Without it: T().
  template <class Make>
  TypeBuilder& make(Make m) {
    info_.create = [m] { return std::unique_ptr<Component>(m()); };
    return *this;
  }
  /// An operation without argument (buttons, timers by name, the runner).
  TypeBuilder& op(const char* name, void (T::*fn)()) {
    info_.ops.push_back({name, false, [fn](Component& c, int32_t) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  /// An operation without argument made from a callable (for operations generated from a table).
  template <class F>
  TypeBuilder& opCall(std::string name, F fn) {
    info_.ops.push_back({std::move(name), false, [fn](Component& c, int32_t) { fn(static_cast<T&>(c)); }});
    return *this;
  }
  /// An operation with one integer argument made from a callable.
  template <class F>
  TypeBuilder& opCallInt(std::string name, F fn) {
    info_.ops.push_back({std::move(name), true, [fn](Component& c, int32_t v) { fn(static_cast<T&>(c), v); }});
    return *this;
  }
  /// An operation with one 32-bit integer argument (a price, a level).
  TypeBuilder& op(const char* name, void (T::*fn)(int32_t)) {
    info_.ops.push_back({name, true, [fn](Component& c, int32_t v) { (static_cast<T&>(c).*fn)(v); }});
    return *this;
  }

 private:
  template <class F, class B>
  TypeBuilder& add(const char* name, F B::*member, bool settable) {
    using Tr = FieldTraits<F>;
    FieldInfo f;
    f.name = name;
    f.sceneSettable = settable;
    f.check = [](const Value& j, ValueContext& ctx) { return Tr::check(j, ctx); };
    f.assign = [member](Component& c, const Value& j, ValueContext& ctx) {
      Tr::assign(static_cast<T&>(c).*member, j, ctx);
    };
    f.print = [member](const Component& c) { return Tr::print(static_cast<const T&>(c).*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  TypeInfo& info_;
};

namespace detail {
template <class T, class = void>
struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::describe(std::declval<TypeBuilder<T>&>()))>>
    : std::true_type {};

template <class T>
constexpr uint32_t hooksOf() {
  uint32_t h = 0;
  if (!std::is_same_v<decltype(&T::awake), void (Component::*)()>) h |= kHookAwake;
  if (!std::is_same_v<decltype(&T::start), void (Component::*)()>) h |= kHookStart;
  if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) h |= kHookUpdate;
  if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
  if (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(GameObject&)>) h |= kHookTrigger;
  if (!std::is_same_v<decltype(&T::onCollisionEnter), void (Component::*)(GameObject&)>) h |= kHookCollision;
  if (!std::is_same_v<decltype(&T::onDestroy), void (Component::*)()>) h |= kHookDestroy;
  return h;
}
}  // namespace detail

class Registry {
 public:
  /// Registers component type T under `name`; T::describe (if any) lists its fields and operations.
  template <class T>
  void add(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = typeid(T);
    info->hooks = detail::hooksOf<T>();
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (detail::HasDescribe<T>::value) {
      TypeBuilder<T> b(*info);
      T::describe(b);
    }
    insert(std::move(info));
  }
  /// Registers T under `name`, described by `describe(TypeBuilder<T>&)` instead of T::describe: for
  /// a type whose fields and operations are made from data handed over here (a table), which
  /// may also say through make() how its instances are built.
  template <class T, class Describe>
  void add(std::string name, Describe&& describe) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = typeid(T);
    info->hooks = detail::hooksOf<T>();
    if constexpr (std::is_default_constructible_v<T>)
      info->create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(*info);
    describe(b);
    if (!info->create) throw std::invalid_argument("Registry: " + info->name + " has no way to be made (make())");
    insert(std::move(info));
  }
  /// The type registered under `name`, or nullptr.
  const TypeInfo* find(std::string_view name) const;
  /// The registered type of a C++ class, or nullptr.
  const TypeInfo* find(std::type_index t) const;
  template <class T>
  const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
  /// All registered type names, sorted (for messages).
  std::vector<std::string> names() const;

  /// The rigid bodies of the worlds made with this registry: the physics gives its maker with
  /// its body and collider types; a registry without one makes worlds without bodies.
  void setBodies(MakeBodies make) { makeBodies_ = std::move(make); }
  const MakeBodies& bodies() const { return makeBodies_; }

 private:
  void insert(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, const TypeInfo*> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
  MakeBodies makeBodies_;
};

}  // namespace mv

#include "platform/core/FieldTraits.h"
