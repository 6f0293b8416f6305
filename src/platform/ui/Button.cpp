// Button.cpp — pressing, and reading the button wiring from scene files.
#include "platform/ui/Button.h"

#include "platform/audio/Sounds.h"
#include "platform/core/World.h"

namespace mv {

// Carries a press through to component operations, and turns wiring read from a scene into those
// operations. A press is counted, then either clicks, which plays a sound and runs the wired
// actions in order, or says the hint if there is one. Wiring must pass check before assign, which
// reads the keys and narrows the argument without testing them again.
void runActions(World& world, const std::vector<ButtonAction>& wired, const std::string& who) {
  // Copy: an operation may change this very wiring or destroy its owner.
  const std::vector<ButtonAction> actions = wired;
  for (const ButtonAction& a : actions) {
    // Resolved inside the loop, not beforehand, so each action sees the world as the actions
    // before it left it.
    GameObject* t = a.findByName.empty() ? a.target.get() : world.find(a.findByName);
    Component* c = t ? t->getComponent(a.type) : nullptr;
    if (!c) {
      world.log().write("Warning: \"" + who + "\": the target of " + (a.op ? a.op->name : std::string("?")) +
                        " is gone");
      continue;
    }
    // An action wired without an argument passes 0; check lets that through only for an operation
    // that takes no integer.
    a.op->call(*c, a.arg.value_or(0));
  }
}

void Button::click() {
  if (!interactable) return;
  playSound(world(), "click");
  runActions(world(), onClick, gameObject().name());
}

void Button::press() {
  ++presses_;
  if (interactable) {
    click();
  } else if (!hint.empty()) {
    world().say(hint);
  }
}


std::string FieldTraits<ButtonAction>::check(const Value& j, ValueContext& ctx) {
  if (!j.isObject()) return detail::expected("{\"target\": {\"object\": NAME}, \"component\", \"op\"(, \"arg\")}", j);
  for (auto& [k, v] : j.members()) {
    (void)v;
    if (k != "target" && k != "component" && k != "op" && k != "arg") return "unknown key \"" + k + "\"";
  }
  if (!j.contains("target") || !j.contains("component") || !j.contains("op"))
    return "an action needs \"target\", \"component\" and \"op\"";
  if (!j["component"].isString() || !j["op"].isString()) return "\"component\" and \"op\" must be strings";
  const TypeInfo* type = ctx.registry().find(j["component"].asString());
  if (!type) return "unknown component \"" + j["component"].asString() + "\"";
  const OpInfo* op = type->op(j["op"].asString());
  if (!op) return type->name + " has no operation \"" + j["op"].asString() + "\"";
  const std::string path = detail::singleKey(j["target"], "object");
  const std::string found = detail::singleKey(j["target"], "find");
  if (path.empty() && found.empty()) return "\"target\" must be {\"object\": NAME} or {\"find\": NAME}";
  // A target found when pressed may live in another scene (the persistent inventory).
  if (!path.empty()) {
    if (!ctx.hasObject(path)) return "no object \"" + path + "\" to point at";
    if (!ctx.objectHasComponent(path, type)) return "object \"" + path + "\" carries no " + type->name;
  }
  if (j.contains("arg")) {
    if (!op->takesInt) return type->name + "." + op->name + " takes no argument";
    // This must come before the range test: asInt64 below and the narrowing cast in assign both
    // count on a value accepted as int32_t.
    std::string e = FieldTraits<int32_t>::check(j["arg"], ctx);
    if (!e.empty()) return "\"arg\": " + e;
    const int64_t arg = j["arg"].asInt64();
    if (arg < op->leastArg || arg > op->mostArg) {
      const std::string name = type->name + "." + op->name;
      // With both bounds at 5, an argument of 7 gives "takes only 5, not 7".
      if (op->leastArg == op->mostArg) return name + " takes only " + std::to_string(op->leastArg) + ", not " + std::to_string(arg);
      return name + " takes no \"arg\" below " + std::to_string(op->leastArg) + ", not " + std::to_string(arg);
    }
  } else if (op->takesInt) {
    return type->name + "." + op->name + " needs an \"arg\"";
  }
  return {};
}

void FieldTraits<ButtonAction>::assign(ButtonAction& f, const Value& j, ValueContext& ctx) {
  f.type = ctx.registry().find(j["component"].asString());
  f.op = f.type ? f.type->op(j["op"].asString()) : nullptr;
  f.findByName = detail::singleKey(j["target"], "find");
  // A name to find clears the reference, so runActions and print can tell the two kinds of target
  // apart by whether findByName is empty.
  f.target.reset(f.findByName.empty() ? ctx.object(detail::singleKey(j["target"], "object")) : nullptr);
  // Without the reset, an action assigned over an older one would keep the old argument.
  if (j.contains("arg")) f.arg = static_cast<int32_t>(j["arg"].asInt64());
  else f.arg.reset();
}

// Gives text such as Shop.Wallet.spend(20), or Shop.Wallet.clear() when there is no argument. A
// target that is gone prints as none, a missing type or operation as a question mark.
std::string FieldTraits<ButtonAction>::print(const ButtonAction& a) {
  std::string s = !a.findByName.empty() ? a.findByName : a.target.get() ? a.target.get()->name() : std::string("none");
  s += "." + (a.type ? a.type->name : std::string("?")) + "." + (a.op ? a.op->name : std::string("?"));
  s += a.arg ? "(" + formatInt(*a.arg) + ")" : "()";
  return s;
}

}  // namespace mv
