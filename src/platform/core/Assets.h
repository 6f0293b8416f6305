// Assets.h — scene and template files, read once, checked whole, kept parsed.
// Every error names the file, the object path, the component and the field, and the load
// stops cleanly: nothing half-built ever reaches the world.
#pragma once

#include <filesystem>     // Required for: std::filesystem::path
#include <map>            // Required for: std::map
#include <memory>         // Required for: std::shared_ptr
#include <string>         // Required for: std::string
#include <vector>         // Required for: std::vector

#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Value.h"

namespace mv {

struct ComponentDesc {
  const TypeInfo* type = nullptr;
  std::vector<std::pair<const FieldInfo*, Value>> values;  ///< in file order
};

struct ObjectDesc {
  std::string name;
  std::vector<std::string> baseNames;  ///< names it had in the templates it refines
  std::string tag = "Untagged";
  bool active = true;
  bool persistent = false;
  bool instanceRoot = false;  ///< root of a template copy: references inside it resolve there first
  Vec3 position{};
  float rotation = 0.0f;  ///< degrees about z
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
};

struct Template {
  std::string name;  ///< copies are named name + "(Clone)"
  std::string file;  ///< for messages
  ObjectDesc root;
};

struct SceneDesc {
  std::string name;
  std::string file;
  std::vector<ObjectDesc> roots;
};

class Assets {
 public:
  Assets(std::filesystem::path root, const Registry& registry);

  /// The scene `name` (assets/scenes/NAME.json), or null with `error` set.
  std::shared_ptr<const SceneDesc> scene(std::string_view name, std::string& error);
  /// The template `name` (assets/templates/NAME.json), or null with `error` set.
  TemplatePtr templ(std::string_view name, std::string& error);
  /// The scene `name` read from `text` as if it were the file scenes/NAME.json (not cached;
  /// templates it names come from the assets folder). Null with `error` set.
  std::shared_ptr<const SceneDesc> sceneFromText(std::string_view name, const std::string& text, std::string& error);
  /// The template `name` read from `text` as if it were templates/NAME.json (not cached).
  TemplatePtr templateFromText(std::string_view name, const std::string& text, std::string& error);
  /// assets/config.json (an empty object if the file does not exist); false with `error` if malformed.
  bool loadConfig(Value& out, std::string& error) const;

  const std::filesystem::path& root() const { return root_; }
  const Registry& registry() const { return registry_; }
  /// Forgets parsed files (after the files changed on disk).
  void clearCache();

 private:
  friend class DescParser;
  std::filesystem::path root_;
  const Registry& registry_;
  std::map<std::string, std::shared_ptr<const SceneDesc>, std::less<>> scenes_;
  std::map<std::string, TemplatePtr, std::less<>> templates_;
  std::vector<std::string> loading_;  // templates being read, to catch a template that includes itself
};

/// config.json's text: false with `error` if it is not JSON or not an object.
bool parseConfigText(const std::string& text, Value& out, std::string& error);
/// How deep children may nest in one scene or template file.
inline constexpr int kMaxObjectDepth = 64;
/// Reads a whole file; false with `error` naming the file if it cannot be read.
bool readTextFile(const std::filesystem::path& file, std::string& out, std::string& error);
/// Whether `name` is a safe asset name: letters, digits, '_', '-', ' ', '(', ')', and '/' between parts.
bool isSafeAssetName(std::string_view name, bool allowSlash);

/// Finds objects by path ("Name" = first object of that name in file order, "A/B" = child B of
/// top-level A) in a tree of descriptions.
const ObjectDesc* findDescByPath(const std::vector<ObjectDesc>& roots, std::string_view path);

}  // namespace mv
