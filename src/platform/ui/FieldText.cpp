// FieldText.cpp
#include "platform/ui/FieldText.h"

#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace mv {

namespace {
/// A field named "Component.field" of a registered component, or null.
const FieldInfo* fieldNamed(const Registry& reg, const std::string& path, const TypeInfo** type) {
  // Only the first dot splits: "Ship.speed" gives Ship and speed. Without a dot the type is null,
  // and the null test below keeps dot + 1 from being computed on npos.
  const std::size_t dot = path.find('.');
  *type = dot == std::string::npos ? nullptr : reg.find(path.substr(0, dot));
  return *type ? (*type)->field(path.substr(dot + 1)) : nullptr;
}
}  // namespace

void FieldText::describe(TypeBuilder<FieldText>& t) {
  t.field("source", &FieldText::source).field("field", &FieldText::field).field("prefix", &FieldText::prefix)
      .field("suffix", &FieldText::suffix);
}

void FieldText::awake() {
  info_ = fieldNamed(world().registry(), field, &type_);
  if (!info_)
    world().log().warnOnce("FieldText:" + field, "Warning: FieldText on \"" + gameObject().name() + "\": \"" +
                                                     field + "\" names no component field (write Component.field)");
}

void FieldText::update() {
  Text* label = gameObject().getComponent<Text>();
  // A field that awake could not resolve leaves info_ null, so nothing is looked up and the label
  // keeps its text.
  GameObject* o = info_ ? source_.find(world(), source) : nullptr;
  const Component* c = o ? o->getComponent(type_) : nullptr;
  if (!label || !c) return;
  std::string value = info_->print(*c);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  // shown_ holds the bare value, without prefix and suffix. An unchanged value skips the rewrite,
  // unless the label is empty and needs filling.
  if (value == shown_ && !label->text.empty()) return;
  shown_ = value;
  label->text = prefix + value + suffix;
}

}  // namespace mv
