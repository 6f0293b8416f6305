// The code's layers, checked on every build: the engine (src/platform) never includes the game,
// each folder includes only folders below it, the engine's own parts likewise among themselves,
// and no files include each other in a circle. An include that runs upward or closes a circle
// fails here with the file, the line and the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace mv {
namespace {

namespace fs = std::filesystem;

/// Every folder of src/ with its layer: a file may include its own folder and folders of lower
/// layers only; folders on one layer do not include each other. The engine is one layer, whatever
/// its folders: it never includes the game, and the game and the program stand on it.
const std::map<std::string, int> kLayers = {
    {"platform", 1},                                   // the engine
    {"catalog", 2},                                    // what the items are
    {"inventory", 3}, {"season", 3}, {"notify", 3},    // what the player has
    {"shop", 4},      {"run", 4},                      // buying, flying
    {"menu", 5},                                       // what the menus show
    {"game", 6},                                       // the game's registrations
    {"app", 7},                                        // the program
};

/// The layers inside a folder of src/ that has its own, by part (the folder below it; "" for its
/// own files): the same rule, among the parts. The engine: what all of it shares at the bottom,
/// the object model over it, and the save store beside the model, knowing nothing of it (the
/// world commits the store through the calls it is made with); bodies, sound and notifications
/// stand on the model, the screen's components also make sounds, the renderer draws them and
/// the bodies; the engine's own files register and gather it all. The program: one Game and
/// command line under every front end; the runner never opens a window (its --window view is
/// the desktop's, handed in as a RunViewerOpener); the desktop's program also runs scripts; the
/// page is the desktop's window in a browser.
const std::map<std::string, std::map<std::string, int>> kInnerLayers = {
    {"platform",
     {
         {"base", 1},                                      // shared by every part: hashes, caches
         {"input", 1},                                     // the keys and pointers of a frame
         {"core", 2},                                      // objects, components, time, the frame
         {"save", 2},                                      // the save store, beside the core
         {"physics", 3}, {"audio", 3}, {"notify", 3},      // bodies, sound, notifications
         {"ui", 4},                                        // the screen's components
         {"render", 5},                                    // drawing
         {"", 6},                                          // the engine's registrations, Platform.h
     }},
    {"app",
     {
         {"", 1},                                          // shared: Game, CommandLine, options, the demo
         {"runner", 2},                                    // the headless runner: no window of its own
         {"tools", 2},                                     // the build's icon tool
         {"desktop", 3},                                   // the window, gamepads, sound device; main.cpp
         {"web", 4},                                       // the page: the desktop's window in a canvas
     }},
};

/// Units that may know each other in a circle, with why. The engine's object model is one piece:
/// an object knows its components and each component its object, the registry makes both, the
/// world owns them all and references point into its table.
const std::map<std::string, std::string> kClusters = {
    {"platform/core", "the object model: objects, components, registry, references and the world"},
};

/// The layer of a folder: its own entry or its first folder's ("platform/render" -> "platform").
const int* layerOf(const std::map<std::string, int>& layers, const std::string& folder) {
  if (auto it = layers.find(folder); it != layers.end()) return &it->second;
  const std::size_t slash = folder.find('/');
  if (slash == std::string::npos) return nullptr;
  auto it = layers.find(folder.substr(0, slash));
  return it == layers.end() ? nullptr : &it->second;
}

struct Include {
  std::string from;  ///< path under src/
  int line;
  std::string to;    ///< path under src/ as written
};

/// The folder of a path under src/ ("platform/render/Canvas.h" -> "platform/render").
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

/// A file's unit: a source and its header are one ("app/Window.cpp", "app/desktop/Window.h" -> "app/Window").
std::string unitOf(const std::string& path) { return fs::path(path).replace_extension().generic_string(); }

/// The header named by a line `#include "…"`, or empty.
std::string quotedInclude(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || line[i] != '"') return {};
  const std::size_t end = line.find('"', i + 1);
  return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

std::vector<Include> projectIncludes(const fs::path& src) {
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string from = fs::relative(entry.path(), src).generic_string();
    std::ifstream in(entry.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      const std::string to = quotedInclude(text);
      if (!to.empty() && fs::exists(src / to)) out.push_back({from, line, to});
    }
  }
  std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
    return a.from != b.from ? a.from < b.from : a.line < b.line;
  });
  return out;
}

/// The part of a folder inside its top folder ("platform/render/x" -> "render", "platform" -> "").
std::string partOf(const std::string& folder) {
  const std::size_t slash = folder.find('/');
  if (slash == std::string::npos) return {};
  const std::size_t end = folder.find('/', slash + 1);
  return folder.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
}

/// What breaks the layers, one line each: an include into a folder that is not below, between
/// top folders by `layers`, and between the parts of a top folder by its table in `inner`.
std::vector<std::string> upwardIncludes(const std::vector<Include>& includes, const std::map<std::string, int>& layers,
                                        const std::map<std::string, std::map<std::string, int>>& inner = {}) {
  std::vector<std::string> out;
  for (const Include& i : includes) {
    const std::string a = folderOf(i.from), b = folderOf(i.to);
    if (a == b) continue;
    const std::string where = "src/" + i.from + ":" + std::to_string(i.line) + ": ";
    const int* la = layerOf(layers, a);
    const int* lb = layerOf(layers, b);
    if (!la || !lb) {
      out.push_back(where + "the folder " + (!la ? a : b) + "/ has no layer (add it to the table in this test)");
      continue;
    }
    std::string fromName = a, toName = b;
    const std::string top = a.substr(0, a.find('/'));
    if (top == b.substr(0, b.find('/'))) {  // one tree: its parts by its own table, if it has one
      auto table = inner.find(top);
      if (table == inner.end()) continue;
      const std::string pa = partOf(a), pb = partOf(b);
      if (pa == pb) continue;
      auto ia = table->second.find(pa), ib = table->second.find(pb);
      if (ia == table->second.end() || ib == table->second.end()) {
        out.push_back(where + "the folder " + top + "/" + (ia == table->second.end() ? pa : pb) +
                      "/ has no layer inside " + top + "/ (add it to the table in this test)");
        continue;
      }
      la = &ia->second;
      lb = &ib->second;
      fromName = pa.empty() ? top : top + "/" + pa;
      toName = pb.empty() ? top : top + "/" + pb;
    }
    if (*lb < *la) continue;
    out.push_back(where + "includes \"" + i.to + "\": " + fromName + "/ (layer " + std::to_string(*la) +
                  ") may only include folders below it, and " + toName + "/ is layer " + std::to_string(*lb));
  }
  return out;
}

/// Circles of units that include each other, each as "a -> b -> … -> a"; empty when none. Inside
/// a cluster the includes do not count.
std::vector<std::string> circles(const std::vector<Include>& includes,
                                 const std::map<std::string, std::string>& clusters = kClusters) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Include& i : includes)
    if (unitOf(i.from) != unitOf(i.to) && !(folderOf(i.from) == folderOf(i.to) && clusters.count(folderOf(i.from))))
      edges[unitOf(i.from)].insert(unitOf(i.to));
  std::vector<std::string> out;
  std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& u) {
    state[u] = 1;
    path.push_back(u);
    for (const std::string& v : edges[u]) {
      if (state[v] == 1) {
        std::string c;
        for (auto it = std::find(path.begin(), path.end(), v); it != path.end(); ++it) c += *it + " -> ";
        out.push_back(c + v);
      } else if (state[v] == 0) {
        visit(v);
      }
    }
    path.pop_back();
    state[u] = 2;
  };
  for (const auto& [u, to] : edges)
    if (state[u] == 0) visit(u);
  return out;
}

std::string lines(const std::vector<std::string>& v) {
  std::ostringstream s;
  for (const std::string& l : v) s << "  " << l << "\n";
  return s.str();
}

TEST(Layers, NoIncludeRunsUpwardOrIntoAFolderOfItsOwnLayer) {
  const std::vector<std::string> bad = upwardIncludes(projectIncludes(MORVALON_TEST_SOURCE), kLayers, kInnerLayers);
  EXPECT_TRUE(bad.empty()) << bad.size() << " include(s) against the layers:\n" << lines(bad);
}

TEST(Layers, NoFilesIncludeEachOtherInACircle) {
  const std::vector<std::string> found = circles(projectIncludes(MORVALON_TEST_SOURCE));
  EXPECT_TRUE(found.empty()) << found.size() << " circle(s):\n" << lines(found);
}

// The checks themselves, on a small made-up tree of includes.
TEST(Layers, TheChecksFindWhatTheyAreFor) {
  EXPECT_EQ(quotedInclude("#include \"run/Bullet.h\""), "run/Bullet.h");
  EXPECT_EQ(quotedInclude("  #  include   \"a/B.h\"  // why"), "a/B.h");
  EXPECT_EQ(quotedInclude("#include <vector>"), "");
  EXPECT_EQ(quotedInclude("// #include \"a/B.h\""), "");
  const std::map<std::string, int> layers = {{"low", 1}, {"mid", 2}, {"side", 2}, {"top", 3}};
  const std::map<std::string, std::string> none;
  const std::vector<Include> fine = {{"top/A.cpp", 1, "mid/B.h"}, {"mid/B.cpp", 2, "low/C.h"}, {"mid/B.cpp", 3, "mid/D.h"},
                                     {"top/A.cpp", 4, "top/A.h"}};
  EXPECT_TRUE(upwardIncludes(fine, layers).empty());
  EXPECT_TRUE(circles(fine, none).empty());

  const std::vector<Include> up = {{"low/C.cpp", 7, "top/A.h"}, {"mid/B.cpp", 8, "side/E.h"}, {"odd/F.cpp", 9, "low/C.h"}};
  const std::vector<std::string> bad = upwardIncludes(up, layers);
  ASSERT_EQ(bad.size(), 3u) << lines(bad);
  EXPECT_NE(bad[0].find("src/low/C.cpp:7: includes \"top/A.h\""), std::string::npos) << bad[0];
  EXPECT_NE(bad[1].find("side/ is layer 2"), std::string::npos) << bad[1];  // the same layer: no
  EXPECT_NE(bad[2].find("odd/ has no layer"), std::string::npos) << bad[2];

  // inside a folder with layers of its own: its parts by its table, its own files by ""
  const std::map<std::string, std::map<std::string, int>> inner = {{"low", {{"base", 1}, {"core", 2}, {"save", 2}, {"", 3}}}};
  const std::vector<Include> parts = {{"low/core/A.cpp", 1, "low/base/B.h"},   {"low/X.cpp", 2, "low/core/A.h"},
                                      {"low/core/A.cpp", 3, "low/core/C.h"},   {"low/base/B.cpp", 4, "low/core/A.h"},
                                      {"low/core/A.cpp", 5, "low/save/S.h"},   {"low/core/A.cpp", 6, "low/X.h"},
                                      {"low/core/A.cpp", 7, "low/odd/O.h"},    {"low/core/deep/D.cpp", 8, "low/core/A.h"},
                                      {"low/core/deep/D.cpp", 9, "low/save/S.h"}};
  EXPECT_EQ(upwardIncludes(parts, layers).size(), 0u) << "without the inner table the folder is one tree";
  const std::vector<std::string> innerBad = upwardIncludes(parts, layers, inner);
  ASSERT_EQ(innerBad.size(), 5u) << lines(innerBad);
  EXPECT_NE(innerBad[0].find("src/low/base/B.cpp:4: includes \"low/core/A.h\": low/base/ (layer 1)"), std::string::npos)
      << innerBad[0];
  EXPECT_NE(innerBad[1].find("low/save/ is layer 2"), std::string::npos) << innerBad[1];  // beside, not below
  EXPECT_NE(innerBad[2].find("low/ is layer 3"), std::string::npos) << innerBad[2];       // the folder's own files
  EXPECT_NE(innerBad[3].find("low/odd/ has no layer inside low/"), std::string::npos) << innerBad[3];
  EXPECT_NE(innerBad[4].find("src/low/core/deep/D.cpp:9"), std::string::npos) << innerBad[4];  // a part's subfolder is the part

  // a source and its header are one unit: A.cpp -> B.h, B.cpp -> A.h is a circle
  const std::vector<Include> loop = {{"mid/A.cpp", 1, "mid/B.h"}, {"mid/B.cpp", 1, "mid/A.h"}, {"mid/A.cpp", 2, "mid/A.h"}};
  const std::vector<std::string> found = circles(loop, none);
  ASSERT_EQ(found.size(), 1u) << lines(found);
  EXPECT_EQ(found[0], "mid/A -> mid/B -> mid/A");
  EXPECT_TRUE(circles(loop, {{"mid", "one piece"}}).empty()) << "a cluster may know itself";
}

}  // namespace
}  // namespace mv
