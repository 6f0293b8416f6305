// Instantiate.cpp — turning descriptions into live objects: scenes and template copies.
// All objects are made first, then every field is set (references may point anywhere in the
// new tree), then engine components attach (bodies), then awake() runs in file order.
#include <unordered_map>  // Required for: std::unordered_map

#include "platform/core/World.h"

namespace mv {

struct World::Built {
  std::vector<GameObject*> order;           // pre-order, file order
  std::vector<const ObjectDesc*> descs;     // parallel to order
  std::vector<GameObject*> roots;
  std::unordered_map<const GameObject*, const ObjectDesc*> descOf;
};

namespace {

/// Resolves object paths of field values against the tree being built: first inside the
/// nearest template copy that holds the component, then the whole file, then the live world.
class BuiltContext : public ValueContext {
 public:
  BuiltContext(World& w, const std::vector<GameObject*>& roots,
               const std::unordered_map<const GameObject*, const ObjectDesc*>& descOf)
      : world_(w), roots_(roots), descOf_(descOf) {}

  GameObject* current = nullptr;

  bool hasObject(std::string_view path) const override { return object(path) != nullptr; }
  bool objectHasComponent(std::string_view path, const TypeInfo* type) const override {
    GameObject* o = object(path);
    return o && o->getComponent(type);
  }
  GameObject* object(std::string_view path) const override {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (GameObject* a = current; a; a = a->parent()) {
      const ObjectDesc* d = descOfObj(a);
      if (!d) break;
      if (d->instanceRoot)
        if (GameObject* f = findIn(a, first)) return walk(f, rest);
    }
    for (GameObject* r : roots_)
      if (GameObject* f = findIn(r, first)) return walk(f, rest);
    if (GameObject* f = world_.find(first)) return walk(f, rest);
    return nullptr;
  }
  TemplatePtr loadTemplate(std::string_view name, std::string& error) override {
    return world_.assets().templ(name, error);
  }
  const Registry& registry() const override { return world_.registry(); }

 private:
  const ObjectDesc* descOfObj(const GameObject* o) const {
    auto it = descOf_.find(o);
    return it == descOf_.end() ? nullptr : it->second;
  }
  // Names as written in the file: a copy's root is matched by its template name, not "(Clone)".
  bool named(const GameObject* o, std::string_view n) const {
    const ObjectDesc* d = descOfObj(o);
    if (!d) return o->name() == n;
    if (d->name == n) return true;
    for (auto& b : d->baseNames)
      if (b == n) return true;
    return false;
  }
  GameObject* findIn(GameObject* o, std::string_view n) const {
    if (named(o, n)) return o;
    for (GameObject* c : o->children())
      if (GameObject* f = findIn(c, n)) return f;
    return nullptr;
  }
  GameObject* walk(GameObject* o, std::string_view rest) const {
    while (o && !rest.empty()) {
      const std::size_t slash = rest.find('/');
      const std::string_view part = rest.substr(0, slash);
      GameObject* next = nullptr;
      for (GameObject* c : o->children())
        if (named(c, part)) {
          next = c;
          break;
        }
      o = next;
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return o;
  }

  World& world_;
  const std::vector<GameObject*>& roots_;
  const std::unordered_map<const GameObject*, const ObjectDesc*>& descOf_;
};

}  // namespace

void World::buildOne(const ObjectDesc& d, GameObject* parent, Built& out, const std::string* nameOverride) {
  GameObject& o = makeObject(nameOverride ? *nameOverride : d.name, parent);
  if (d.tag != o.tag_) o.setTag(d.tag);
  o.activeSelf_ = d.active;
  o.activeInHierarchy_ = d.active && (!parent || parent->activeInHierarchy_);
  o.transform_.local_ = d.position;
  o.transform_.localRotation_ = d.rotation;
  if (d.persistent && !parent) o.persistent_ = true;
  out.order.push_back(&o);
  out.descs.push_back(&d);
  out.descOf.emplace(&o, &d);
  if (nameOverride) out.roots.push_back(&o);  // the top of a copy or a scene root
  // exact sizes: the laid track keeps every object, so growth slack would stay for good
  o.components_.reserve(d.components.size());
  o.children_.reserve(d.children.size());
  for (auto& cd : d.components) makeComponent(o, *cd.type);
  for (auto& child : d.children) buildOne(child, &o, out, nullptr);
}

void World::assignFields(Built& b) {
  BuiltContext ctx(*this, b.roots, b.descOf);
  for (std::size_t i = 0; i < b.order.size(); ++i) {
    GameObject* o = b.order[i];
    ctx.current = o;
    const ObjectDesc& d = *b.descs[i];
    // makeComponent kept the file order, so the k-th component belongs to the k-th description.
    for (std::size_t k = 0; k < d.components.size(); ++k) {
      Component& c = *o->components_[k];
      for (auto& [field, value] : d.components[k].values) field->assign(c, value, ctx);
    }
  }
}

void World::attachPhysics(Built& b) {
  for (GameObject* o : b.order)
    for (std::size_t k = 0; k < o->components_.size(); ++k) o->components_[k]->onBuilt();
}

void World::awakeAll(Built& b) {
  for (GameObject* o : b.order) {
    const std::size_t n = o->components_.size();  // components added by an awake() awoke already
    for (std::size_t k = 0; k < n && k < o->components_.size(); ++k) awakeComponent(*o->components_[k]);
  }
}

void World::build(const std::vector<ObjectDesc>& roots, Built& out) {
  for (auto& r : roots) buildOne(r, nullptr, out, &r.name);
  assignFields(out);
  attachPhysics(out);
  awakeAll(out);
}

GameObject* World::instantiate(const TemplateRef& t, Vec3 position, std::optional<float> rotation,
                               GameObject* parent) {
  if (!t.ptr) {
    log_.write("Warning: instantiate without a template");
    return nullptr;
  }
  Built b;
  const std::string name = t.ptr->name + "(Clone)";
  buildOne(t.ptr->root, parent, b, &name);
  // Placed before its bodies exist, so they are created where the copy stands.
  GameObject* made = b.order.front();
  const float rotationDeg = rotation.value_or(t.ptr->root.rotation);
  made->transform_.localRotation_ = 0.0f;
  made->transform_.local_ = {0, 0, 0};
  if (parent) {
    made->transform_.setPosition(position);
    made->transform_.setRotation(rotationDeg);
  } else {
    made->transform_.local_ = position;
    made->transform_.localRotation_ = rotationDeg;
  }
  const ObjectId id = made->id_;
  assignFields(b);
  attachPhysics(b);
  awakeAll(b);
  return table_.get(id);  // an awake() may have destroyed the copy at once
}

void World::buildScene(const SceneDesc& scene) {
  Built b;
  build(scene.roots, b);
}

}  // namespace mv
