// A run whose scene and objects are called something else plays and looks exactly the same: the
// engine takes nothing from names. The copy of assets/ renames the scene (file and name) and every
// object the game's own code never looks up by name, with every reference to them; the objects
// the game does look up ("Camera", "Inventory", "PauseButton", ...) keep their names while the
// game runs — renamed, the game itself would behave differently — and are renamed too, with all
// the others, just before the picture is drawn, so the renderer sees no name of the game at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneLooks.h"
#include "platform/ui/Text.h"
#include "support/Files.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// The game's own sources (all of src/ but the engine), one after the other.
std::string gameCode() {
  std::string all;
  const fs::path src = MORVALON_TEST_SOURCE;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const std::string ext = e.path().extension().string();
    if ((ext != ".h" && ext != ".cpp") || fs::relative(e.path(), src).begin()->string() == "platform") continue;
    all += test::slurp(e.path());
  }
  return all;
}

/// A copy of the assets folder with other names for scenes and objects.
class RenamedAssets {
 public:
  RenamedAssets(const fs::path& from, const fs::path& to, const std::map<std::string, std::string>& scenes) {
    std::set<std::string> names;
    forEachFile(from, [&](const fs::path&, json& j, bool scene) {
      if (scene) {
        for (json& o : j["objects"]) collect(o, names);
      } else {
        collect(j, names);
      }
    });
    // the names the game's code may look up, "Name" in quotes anywhere in it, are kept
    const std::string code = gameCode();
    for (const std::string& n : names)
      if (code.find('"' + n + '"') == std::string::npos) objects_[n] = "ding" + std::to_string(objects_.size() + 1);

    fs::create_directories(to);
    fs::copy_file(from / "config.json", to / "config.json");
    forEachFile(from, [&](const fs::path& rel, json& j, bool scene) {
      fs::path out = rel;
      if (scene) {
        const std::string stem = rel.stem().string();
        if (auto it = scenes.find(stem); it != scenes.end()) {
          out = rel.parent_path() / (it->second + ".json");
          j["name"] = it->second;
        }
        for (json& o : j["objects"]) rename(o);
      } else {
        rename(j);
      }
      fs::create_directories((to / out).parent_path());
      test::spit(to / out, j.dump(2));
    });
  }
  std::size_t renamedObjects() const { return objects_.size(); }

 private:
  template <class F>
  static void forEachFile(const fs::path& root, F f) {
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      const fs::path rel = fs::relative(e.path(), root);
      const std::string top = rel.begin()->string();
      if (e.path().extension() != ".json" || (top != "scenes" && top != "templates")) continue;
      json j = json::parse(test::slurp(e.path()));
      f(rel, j, top == "scenes");
    }
  }
  static void collect(const json& o, std::set<std::string>& names) {
    if (o.contains("name")) names.insert(o["name"].get<std::string>());
    for (const json& c : o.value("children", json::array())) collect(c, names);
  }
  std::string object(const std::string& n) const {
    auto it = objects_.find(n);
    return it == objects_.end() ? n : it->second;
  }
  std::string path(const std::string& p) const {  // "A/B": each step
    std::string out;
    std::size_t begin = 0;
    for (std::size_t slash; (slash = p.find('/', begin)) != std::string::npos; begin = slash + 1)
      out += object(p.substr(begin, slash - begin)) + "/";
    return out + object(p.substr(begin));
  }
  void rename(json& o) const {
    if (o.contains("name")) o["name"] = object(o["name"].get<std::string>());
    if (o.contains("components"))
      for (json& c : o["components"]) {
        references(c);
        // a label that shows a field of the object it names
        if (c.value("type", "") == "FieldText" && c.contains("source")) c["source"] = path(c["source"].get<std::string>());
      }
    if (o.contains("children"))
      for (json& c : o["children"]) rename(c);
  }
  // {"object": "X"} and a button's {"find": "X"}, wherever they sit in a component
  void references(json& v) const {
    if (v.is_object()) {
      for (const char* key : {"object", "find"})
        if (v.contains(key) && v[key].is_string()) v[key] = path(v[key].get<std::string>());
      for (auto& [key, value] : v.items()) references(value);
    } else if (v.is_array()) {
      for (json& value : v) references(value);
    }
  }

  std::map<std::string, std::string> objects_;
};

struct Running {
  test::TempDir dir;
  std::unique_ptr<Game> game;

  Running(const fs::path& assets, const std::string& scene) {
    GameOptions o;
    o.assets = assets;
    o.save = dir.path() / "save.db";
    game = std::make_unique<Game>(o);
    std::string err;
    if (!game->boot(scene, err)) ADD_FAILURE() << scene << ": " << err;
  }
  World& world() { return game->world(); }
};

/// What the player could tell apart: where every object is, whether it shows, what it carries
/// and what its label says. Names are left out, they are what differs.
std::vector<std::string> stateOf(World& w) {
  std::vector<std::string> out;
  for (GameObject* o : w.liveObjects()) {
    const Vec3 p = o->transform().position();
    std::string line = std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) +
                       (o->activeInHierarchy() ? " shown" : " hidden") + " tag=" + o->tag();
    for (const auto& c : o->components()) line += " " + c->type().name;
    if (const Text* t = o->getComponent<Text>()) line += " \"" + t->text + "\"";
    out.push_back(line);
  }
  return out;
}

class RenamedScene : public ::testing::TestWithParam<const char*> {};

TEST_P(RenamedScene, PlaysAndLooksTheSameAsTheOriginal) {
  const std::string scene = GetParam();
  test::TempDir copy;
  const RenamedAssets renamed(MORVALON_TEST_ASSETS, copy.path(), {{"EndlessSpace", "Kulisse1"},
                                                                  {"EndlessSpaceWinter", "Kulisse2"}});
  ASSERT_GT(renamed.renamedObjects(), 100u);
  const std::string other = scene == "EndlessSpace" ? "Kulisse1" : "Kulisse2";

  Running original(MORVALON_TEST_ASSETS, scene);
  Running changed(copy.path(), other);
  ASSERT_EQ(changed.world().sceneName(), other);
  for (int i = 0; i < 90; ++i) {
    original.world().frame(kNanosPerSecond / 60);
    changed.world().frame(kNanosPerSecond / 60);
  }
  EXPECT_EQ(stateOf(changed.world()), stateOf(original.world())) << "the renamed run played differently";
  EXPECT_EQ(changed.game->log().drain(), original.game->log().drain());

  // Now nothing keeps a name of the game's files: the renderer must not need one.
  for (GameObject* o : changed.world().liveObjects()) o->setName("r" + std::to_string(o->sequence()));
  EXPECT_EQ(sceneSnows(changed.world()), sceneSnows(original.world()));
  EXPECT_EQ(sceneSnows(changed.world()), scene == "EndlessSpaceWinter");
  EXPECT_TRUE(sceneHasSteeringPads(changed.world()));

  Renderer a, b;
  Canvas want(540, 960), got(540, 960);
  a.draw(original.world(), want, 0.0f);
  b.draw(changed.world(), got, 0.0f);
  int differ = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 540; ++x)
      if (pack(want.at(x, y)) != pack(got.at(x, y)) && differ++ == 0) {
        firstX = x;
        firstY = y;
      }
  EXPECT_EQ(differ, 0) << "pixels differ from the original's picture, the first at (" << firstX << ", " << firstY
                       << ")";
}

INSTANTIATE_TEST_SUITE_P(Runs, RenamedScene, ::testing::Values("EndlessSpace", "EndlessSpaceWinter"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace mv
