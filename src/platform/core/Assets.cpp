// Assets.cpp — parsing and checking scene and template files into descriptions.
#include "platform/core/Assets.h"

#include <algorithm>  // Required for: std::find()
#include <fstream>    // Required for: std::ifstream
#include <sstream>    // Required for: std::ostringstream

namespace mv {

// Scene and template files are turned into trees of descriptions that the rest of the program can
// share. A request by name goes through the cache, the name check, the file read and the JSON
// parser, and then a DescParser builds the tree. Field values are queued during that walk and
// checked once the tree is complete. A template entry makes the parser call back into Assets, so
// loads nest, and loading_ holds the chain of names in progress. Failures travel back as false or
// null with a message in error, and only finished results enter the caches.
std::string templateName(const TemplateRef& t) { return t.ptr ? t.ptr->name : "none"; }

bool readTextFile(const std::filesystem::path& file, std::string& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  std::ostringstream ss;
  // An empty file makes this insertion set failbit on ss, not on in, so it still counts as read
  // and gives an empty string.
  ss << in.rdbuf();
  if (in.bad()) {
    error = file.string() + ": read error";
    return false;
  }
  out = ss.str();
  return true;
}

// Names become paths under the assets folder, so each part between slashes must be non-empty and
// must not start with a dot. "enemies/boss" is checked as "enemies" and "boss" when allowSlash is
// set; "a/../b" fails on its second part.
bool isSafeAssetName(std::string_view name, bool allowSlash) {
  if (name.empty() || name.size() > 200) return false;
  if (name.front() == '/' || name.back() == '/') return false;
  std::size_t partStart = 0;
  // Runs one step past the last character so that the final part, which has no slash after it, is
  // checked too.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      if (i != name.size() && !allowSlash) return false;
      std::string_view part = name.substr(partStart, i - partStart);
      if (part.empty() || part == "." || part == ".." || part.front() == '.') return false;
      partStart = i + 1;
      continue;
    }
    const char c = name[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == ' ' || c == '(' || c == ')' || c == '.';
    if (!ok) return false;
  }
  return true;
}

namespace {

// Depth first in file order: an object is tested before its children, and its whole subtree before
// its next sibling.
const ObjectDesc* findFirstByName(const std::vector<ObjectDesc>& list, std::string_view name) {
  for (auto& o : list) {
    if (o.name == name) return &o;
    if (auto* c = findFirstByName(o.children, name)) return c;
  }
  return nullptr;
}

}  // namespace

// Only the first part is searched for at any depth; each later part must be a direct child of the
// object before it. For "A/B/C" the first A found is final: if it has no child B the result is
// null, even when a later A has one. A path without a slash is just the first search.
const ObjectDesc* findDescByPath(const std::vector<ObjectDesc>& roots, std::string_view path) {
  std::size_t slash = path.find('/');
  const ObjectDesc* cur = findFirstByName(roots, path.substr(0, slash));
  while (cur && slash != std::string_view::npos) {
    path = path.substr(slash + 1);
    slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const ObjectDesc* next = nullptr;
    for (auto& c : cur->children)
      if (c.name == part) {
        next = &c;
        break;
      }
    cur = next;
  }
  return cur;
}

/// Turns a file's parsed values into descriptions, checking every name, type and value on the way.
class DescParser : public ValueContext {
 public:
  DescParser(Assets& assets, std::string file) : assets_(assets), file_(std::move(file)) {}

  // Fills out from one JSON object and recurses for its children. out may arrive already filled,
  // when the entry refines a child inherited from a template, so keys absent from the file leave
  // the inherited values alone. On false, out may be half filled; the callers then drop the whole
  // tree.
  bool parseObject(const Value& j, const std::string& parentPath, ObjectDesc& out) {
    if (!j.isObject()) return fail(parentPath, "", "", "an object must be a JSON object");
    // Every later pass walks the tree recursively; a bound here keeps them all off the stack's end.
    if (depth_ >= kMaxObjectDepth)
      return fail(parentPath, "", "children",
                  "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    // The destructor lowers the depth on every return path, so siblings all start from the same
    // level however the previous one ended.
    struct Nest {
      int& d;
      explicit Nest(int& depth) : d(depth) { ++d; }
      ~Nest() { --d; }
    } nest(depth_);
    std::string name = parentPath.empty() ? "" : parentPath + "/";
    // A template entry starts from the template's own description.
    if (const Value* it = j.find("template")) {
      if (!it->isString()) return fail(parentPath, "", "template", "expected a template name");
      std::string err;
      TemplatePtr base = assets_.templ(it->asString(), err);
      if (!base) return fail(parentPath, "", "template", err);
      // Replaces all that out held with a copy of the template's tree, so the keys applied below
      // change this entry and not the cached template.
      out = base->root;
      out.instanceRoot = true;
    }
    // Read after the template so that it can rename the copy: a template root "Enemy" given the
    // name "Boss" ends as "Boss" with "Enemy" in baseNames. Without this key the template's name
    // stays.
    if (const Value* it = j.find("name")) {
      if (!it->isString() || it->asString().empty())
        return fail(parentPath, "", "name", "expected a non-empty string");
      // References written in a base template still find the object under its old name.
      if (!out.name.empty() && out.name != it->asString()) out.baseNames.push_back(out.name);
      out.name = it->asString();
    }
    if (out.name.empty()) return fail(parentPath, "", "name", "every object needs a name");
    const std::string path = name + out.name;
    for (auto& [key, value] : j.members()) {
      // Both were handled above, before the loop, so their place among the file's keys makes no
      // difference.
      if (key == "template" || key == "name") continue;
      if (key == "tag") {
        if (!value.isString()) return fail(path, "", key, "expected a string");
        out.tag = value.asString();
      } else if (key == "active") {
        if (!value.isBoolean()) return fail(path, "", key, "expected true or false");
        out.active = value.asBool();
      } else if (key == "persistent") {
        if (!value.isBoolean()) return fail(path, "", key, "expected true or false");
        out.persistent = value.asBool();
      } else if (key == "position") {
        std::string e = FieldTraits<Vec3>::check(value, *this);
        if (!e.empty()) return fail(path, "", key, e);
        FieldTraits<Vec3>::assign(out.position, value, *this);
      } else if (key == "rotation") {
        if (!value.isNumber()) return fail(path, "", key, "expected degrees as a number");
        out.rotation = value.asFloat();
      } else if (key == "components") {
        if (!value.isArray()) return fail(path, "", key, "expected a list of components");
        for (auto& cj : value.items())
          if (!parseComponent(cj, path, out)) return false;
      } else if (key == "children") {
        if (!value.isArray()) return fail(path, "", key, "expected a list of objects");
        for (auto& child : value.items()) {
          // A child with the name of an inherited child refines it.
          ObjectDesc fresh;
          // Points at a new description or at an inherited child. If the template has a child
          // "Gun", an entry named "Gun" edits that one in place, while an entry with a "template"
          // key of its own is appended as a new child even when the names match.
          ObjectDesc* target = &fresh;
          if (child.isObject()) {
            if (const Value* n = child.find("name"); n && n->isString() && !child.contains("template"))
              for (auto& existing : out.children)
                if (existing.name == n->asString()) target = &existing;
          }
          if (!parseObject(child, path, *target)) return false;
          if (target == &fresh) out.children.push_back(std::move(fresh));
        }
      } else {
        return fail(path, "", key, "unknown key (expected name, tag, active, persistent, position, "
                                   "rotation, components, children or template)");
      }
    }
    return true;
  }

  // Components merge by type. If obj already has one of this type, from a template or from earlier
  // in the list, its values are overridden instead of a second component being added, so an object
  // holds at most one of each type.
  bool parseComponent(const Value& j, const std::string& path, ObjectDesc& obj) {
    if (!j.isObject() || !j.contains("type") || !j["type"].isString())
      return fail(path, "", "components", "each component needs a \"type\"");
    const std::string typeName = j["type"].asString();
    const TypeInfo* type = assets_.registry().find(typeName);
    if (!type) return fail(path, typeName, "type", "unknown component \"" + typeName + "\"");
    ComponentDesc* target = nullptr;
    for (auto& c : obj.components)
      if (c.type == type) target = &c;
    if (!target) {
      obj.components.push_back({type, {}});
      target = &obj.components.back();
    }
    for (auto& [key, value] : j.members()) {
      if (key == "type") continue;
      const FieldInfo* f = type->field(key);
      if (!f || !f->sceneSettable) return fail(path, typeName, key, "unknown field");
      // Queued, not checked here, because a reference may name an object that has not been parsed
      // yet. The path and names are kept with it so that a later error can still say where the
      // value stood.
      pending_.push_back({path, typeName, key, f, value});
      bool replaced = false;
      for (auto& v : target->values)
        if (v.first == f) {
          // An overridden field keeps its place in the list; a field not set before goes to the
          // end.
          v.second = value;
          replaced = true;
        }
      if (!replaced) target->values.emplace_back(f, value);
    }
    return true;
  }

  /// Field values are checked once the whole file is read, so they may point at later objects.
  bool checkValues(const std::vector<ObjectDesc>& roots) {
    // From here on hasObject() and objectHasComponent() can find objects; until then roots_ is
    // null and both answer false. Only values written in this file are queued, since a template's
    // own values were checked when it was loaded.
    roots_ = &roots;
    for (auto& p : pending_) {
      std::string e = p.field->check(p.value, *this);
      if (!e.empty()) return fail(p.path, p.component, p.key, e);
    }
    return true;
  }

  // ValueContext, over the descriptions being read.
  bool hasObject(std::string_view path) const override {
    return roots_ && findDescByPath(*roots_, path) != nullptr;
  }
  bool objectHasComponent(std::string_view path, const TypeInfo* type) const override {
    const ObjectDesc* d = roots_ ? findDescByPath(*roots_, path) : nullptr;
    if (!d) return false;
    for (auto& c : d->components)
      if (c.type == type) return true;
    return false;
  }
  // Only descriptions exist at this stage, so there is no live object to return.
  GameObject* object(std::string_view) const override { return nullptr; }
  TemplatePtr loadTemplate(std::string_view name, std::string& error) override {
    return assets_.templ(name, error);
  }
  const Registry& registry() const override { return assets_.registry(); }

  const std::string& error() const { return error_; }

  // Empty arguments are left out of the message. With all of them set it reads: scenes/a.json:
  // object "Player", component Health, field "hp": expected a number. It returns false so that
  // callers can write "return fail(...)".
  bool fail(const std::string& path, const std::string& component, const std::string& field,
            const std::string& what) {
    error_ = file_ + ":";
    if (!path.empty()) error_ += " object \"" + path + "\",";
    if (!component.empty()) error_ += " component " + component + ",";
    if (!field.empty()) error_ += " field \"" + field + "\":";
    error_ += " " + what;
    return false;
  }

 private:
  struct Pending {
    std::string path, component, key;
    const FieldInfo* field;
    Value value;
  };
  Assets& assets_;
  std::string file_;
  std::string error_;
  std::vector<Pending> pending_;
  const std::vector<ObjectDesc>* roots_ = nullptr;
  int depth_ = 0;
};

Assets::Assets(std::filesystem::path root, const Registry& registry)
    : root_(std::move(root)), registry_(registry) {}

// Scene descriptions already handed out stay alive through their shared pointers; only the next
// request reads the file again.
void Assets::clearCache() {
  scenes_.clear();
  templates_.clear();
}

std::shared_ptr<const SceneDesc> Assets::scene(std::string_view name, std::string& error) {
  if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
  if (!isSafeAssetName(name, false)) {
    error = "unknown scene \"" + std::string(name) + "\" (not a valid scene name)";
    return nullptr;
  }
  const std::string shown = "scenes/" + std::string(name) + ".json";
  const auto full = root_ / "scenes" / (std::string(name) + ".json");
  if (!std::filesystem::exists(full)) {
    error = "unknown scene \"" + std::string(name) + "\" (no file " + shown + ")";
    return nullptr;
  }
  std::string text;
  if (!readTextFile(full, text, error)) return nullptr;
  auto desc = sceneFromText(name, text, error);
  // Failures are not cached, so a corrected file is picked up at the next request without
  // clearCache().
  if (desc) scenes_.emplace(std::string(name), desc);
  return desc;
}

std::shared_ptr<const SceneDesc> Assets::sceneFromText(std::string_view name, const std::string& text,
                                                       std::string& error) {
  const std::string shown = "scenes/" + std::string(name) + ".json";
  Value j;
  if (!parseJsonText(text, shown, j, error)) return nullptr;
  auto desc = std::make_shared<SceneDesc>();
  desc->name = std::string(name);
  desc->file = shown;
  DescParser parser(*this, shown);
  if (!j.isObject()) {
    parser.fail("", "", "", "a scene file must be a JSON object with \"objects\"");
    error = parser.error();
    return nullptr;
  }
  for (auto& [key, value] : j.members()) {
    if (key == "name") {
      // The key is optional, but when present it must match the requested name, which catches a
      // copied file whose name was not updated.
      if (!value.isString() || value.asString() != name) {
        parser.fail("", "", "name", "must be \"" + std::string(name) + "\", the file's own name");
        error = parser.error();
        return nullptr;
      }
    } else if (key == "objects") {
      if (!value.isArray()) {
        parser.fail("", "", "objects", "expected a list of objects");
        error = parser.error();
        return nullptr;
      }
      for (auto& o : value.items()) {
        ObjectDesc d;
        if (!parser.parseObject(o, "", d)) {
          error = parser.error();
          return nullptr;
        }
        desc->roots.push_back(std::move(d));
      }
    } else if (key != "comment") {
      parser.fail("", "", key, "unknown key (expected name, objects or comment)");
      error = parser.error();
      return nullptr;
    }
  }
  // Must come after the loop: desc->roots is complete by now and no longer moves while the parser
  // points at it.
  if (!parser.checkValues(desc->roots)) {
    error = parser.error();
    return nullptr;
  }
  return desc;
}

TemplatePtr Assets::templ(std::string_view name, std::string& error) {
  // A template enters the cache only once it is fully parsed, so a hit can never be one that is
  // still loading.
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  if (!isSafeAssetName(name, true)) {
    error = "unknown template \"" + std::string(name) + "\" (not a valid template name)";
    return nullptr;
  }
  // If A uses B and B uses A, loading_ holds A and B when A is asked for again, and the load fails
  // here instead of recursing without end.
  if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
    error = "template \"" + std::string(name) + "\" includes itself";
    return nullptr;
  }
  const std::string shown = "templates/" + std::string(name) + ".json";
  const auto full = root_ / "templates" / (std::string(name) + ".json");
  if (!std::filesystem::exists(full)) {
    error = "unknown template \"" + std::string(name) + "\" (no file " + shown + ")";
    return nullptr;
  }
  std::string text;
  if (!readTextFile(full, text, error)) return nullptr;
  TemplatePtr t = templateFromText(name, text, error);
  if (t) templates_.emplace(std::string(name), t);
  return t;
}

TemplatePtr Assets::templateFromText(std::string_view name, const std::string& text, std::string& error) {
  const std::string shown = "templates/" + std::string(name) + ".json";
  Value j;
  if (!parseJsonText(text, shown, j, error)) return nullptr;
  // Pushed only after the JSON has parsed, so the early return above leaves nothing behind on the
  // list.
  loading_.emplace_back(name);
  auto t = std::make_shared<Template>();
  t->file = shown;
  DescParser parser(*this, shown);
  // A list of one, because checkValues() and the path search work on a list of roots, as in a
  // scene.
  std::vector<ObjectDesc> roots(1);
  bool ok = parser.parseObject(j, "", roots[0]) && parser.checkValues(roots);
  // Popped before the result is looked at; a failed template left on the list would be reported as
  // including itself at the next try.
  loading_.pop_back();
  if (!ok) {
    error = parser.error();
    return nullptr;
  }
  t->root = std::move(roots[0]);
  t->root.instanceRoot = true;
  // The name comes from the root object, not from the file, so the two may differ.
  t->name = t->root.name;
  return t;
}

bool Assets::loadConfig(Value& out, std::string& error) const {
  const auto full = root_ / "config.json";
  // A missing file is not an error: the caller gets an empty object and true. One that exists must
  // be readable and well formed.
  if (!std::filesystem::exists(full)) {
    out = Value::object();
    return true;
  }
  std::string text;
  if (!readTextFile(full, text, error)) return false;
  return parseConfigText(text, out, error);
}

bool parseConfigText(const std::string& text, Value& out, std::string& error) {
  if (!parseJsonText(text, "config.json", out, error)) return false;
  if (!out.isObject()) {
    error = "config.json: must be a JSON object";
    return false;
  }
  return true;
}

}  // namespace mv
