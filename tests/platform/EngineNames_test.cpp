// The engine decides nothing from the game's names: no scene, object, template or button name of
// the files under assets/ appears in a string literal of src/platform/. What a scene wants from
// the engine (snow, the steering pads, a modal panel) is a component in its file instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "support/Files.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

struct Literal {
  int line;
  std::string text;  ///< as written between the quotes, escapes untouched
};

bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/// The string literals of a C++ source, with the line each starts on. Comments, character
/// literals, digit separators and the header names of #include are not literals; raw strings and
/// prefixed strings are.
std::vector<Literal> stringLiterals(const std::string& src) {
  std::vector<Literal> out;
  int line = 1;
  bool lineStart = true;  // only blanks so far on this line
  const std::size_t n = src.size();
  std::size_t i = 0;
  auto skipQuoted = [&](char quote) {  // from just past the opening quote to just past the close
    const std::size_t begin = i;
    while (i < n && src[i] != quote && src[i] != '\n') {
      if (src[i] == '\\' && i + 1 < n) ++i;
      ++i;
    }
    std::string text = src.substr(begin, i - begin);
    if (i < n && src[i] == quote) ++i;
    return text;
  };
  while (i < n) {
    const char c = src[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    const bool atLineStart = lineStart;
    lineStart = false;
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      while (i < n && src[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      const std::size_t end = src.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? n : end + 2;
      line += static_cast<int>(std::count(src.begin() + i, src.begin() + stop, '\n'));
      i = stop;
    } else if (c == '#' && atLineStart) {
      std::size_t j = i + 1;
      while (j < n && (src[j] == ' ' || src[j] == '\t')) ++j;
      if (src.compare(j, 7, "include") == 0)
        while (i < n && src[i] != '\n') ++i;
      else
        i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // a number, digit separators (1'000) and exponents (1e-3) included
      while (i < n && (identChar(src[i]) || src[i] == '.' || src[i] == '\'' ||
                       ((src[i] == '+' || src[i] == '-') && std::strchr("eEpP", src[i - 1]))))
        ++i;
    } else if (identChar(c)) {
      const std::size_t begin = i;
      while (i < n && identChar(src[i])) ++i;
      const std::string_view word(src.data() + begin, i - begin);
      if (i < n && src[i] == '"' &&
          (word == "R" || word == "LR" || word == "uR" || word == "UR" || word == "u8R")) {
        const std::size_t open = src.find('(', i);
        if (open == std::string::npos) break;
        const std::string close = ")" + src.substr(i + 1, open - i - 1) + "\"";
        const std::size_t end = src.find(close, open);
        const std::size_t stop = end == std::string::npos ? n : end;
        out.push_back({line, src.substr(open + 1, stop - open - 1)});
        line += static_cast<int>(std::count(src.begin() + i, src.begin() + stop, '\n'));
        i = std::min(n, stop + close.size());
      }
      // a prefix (u8"", L'x') is followed by its literal, read on the next turn
    } else if (c == '"') {
      const int at = line;
      ++i;
      out.push_back({at, skipQuoted('"')});
    } else if (c == '\'') {
      ++i;
      skipQuoted('\'');
    } else {
      ++i;
    }
  }
  return out;
}

/// Whether `text` is `name` or holds it as a whole word (not inside a longer identifier).
bool mentions(std::string_view text, std::string_view name) {
  for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
    const bool before = at > 0 && identChar(text[at - 1]);
    const bool after = at + name.size() < text.size() && identChar(text[at + name.size()]);
    if (!before && !after) return true;
  }
  return false;
}

/// The words a CamelCase name is made of, letters only, three or more long ("EndlessSpaceWinter":
/// Endless, Space, Winter). A scene can be told apart by a part of its name, so the parts count too.
std::vector<std::string> nameParts(const std::string& name) {
  std::vector<std::string> parts;
  std::string cur;
  auto flush = [&] {
    if (cur.size() >= 3) parts.push_back(cur);
    cur.clear();
  };
  for (char c : name) {
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      flush();
      continue;
    }
    if (std::isupper(static_cast<unsigned char>(c)) && !cur.empty() &&
        std::islower(static_cast<unsigned char>(cur.back())))
      flush();
    cur += c;
  }
  flush();
  return parts;
}

/// Every name of the game's files, with what it is and where it comes from.
class GameNames {
 public:
  explicit GameNames(const fs::path& assets) {
    for (const auto& e : fs::directory_iterator(assets / "scenes")) {
      if (e.path().extension() != ".json") continue;
      const std::string stem = e.path().stem().string();
      add(stem, "scene name", e.path());
      for (const std::string& part : nameParts(stem))
        if (part != stem) add(part, "part of the scene name \"" + stem + "\"", e.path());
      const nlohmann::json scene = nlohmann::json::parse(test::slurp(e.path()));
      if (scene.contains("name") && scene["name"].is_string()) add(scene["name"], "scene name", e.path());
      for (const auto& o : scene.value("objects", nlohmann::json::array())) object(o, e.path());
    }
    for (const auto& e : fs::recursive_directory_iterator(assets / "templates")) {
      if (e.path().extension() != ".json") continue;
      const fs::path rel = fs::relative(e.path(), assets / "templates");
      add((rel.parent_path() / rel.stem()).generic_string(), "template", e.path());
      add(rel.stem().string(), "template", e.path());
      object(nlohmann::json::parse(test::slurp(e.path())), e.path());
    }
  }

  struct Origin {
    std::string what;
    fs::path file;
  };
  const std::map<std::string, Origin>& all() const { return names_; }

 private:
  void add(const std::string& name, std::string what, const fs::path& file) {
    if (!name.empty()) names_.try_emplace(name, Origin{std::move(what), file});
  }
  void object(const nlohmann::json& o, const fs::path& file) {
    if (!o.is_object()) return;
    if (o.contains("name") && o["name"].is_string()) add(o["name"], "object name", file);
    for (const auto& c : o.value("components", nlohmann::json::array())) buttonOps(c, file);
    for (const auto& child : o.value("children", nlohmann::json::array())) object(child, file);
  }
  // the operations a button's wiring names (most are called after their button)
  void buttonOps(const nlohmann::json& v, const fs::path& file) {
    if (v.is_object()) {
      if (v.contains("op") && v["op"].is_string()) add(v["op"], "button operation", file);
      for (const auto& [key, value] : v.items()) buttonOps(value, file);
    } else if (v.is_array()) {
      for (const auto& value : v) buttonOps(value, file);
    }
  }
  std::map<std::string, Origin> names_;
};

/// Engine words that are also names in the game's files, each allowed in one file only.
struct Allowed {
  const char* name;
  const char* file;  ///< below src/
  const char* why;
};
constexpr Allowed kAllowed[] = {
    {"Camera", "platform/EngineComponents.cpp",
     "the engine's camera component is registered under this name; the scenes name their camera "
     "object after it"},
    {"Space", "platform/input/Input.cpp",
     "the space bar's key name in scripts, which is also a part of the scene name \"EndlessSpace\""},
};

bool allowed(const std::string& name, const std::string& file) {
  return std::any_of(std::begin(kAllowed), std::end(kAllowed),
                     [&](const Allowed& a) { return name == a.name && file == a.file; });
}

TEST(EngineNames, TheScannerSeesStringLiteralsOnly) {
  struct Case {
    const char* source;
    std::vector<std::string> literals;
  };
  const Case cases[] = {
      {"f(\"Ziel\");", {"Ziel"}},
      {"// \"Ziel\" in a comment\nf();", {}},
      {"/* \"Ziel\"\n   \"Komet\" */ f(\"x\");", {"x"}},
      {"#include \"run/Ziel.h\"\nf(\"y\");", {"y"}},
      {"#define NAME \"Ziel\"", {"Ziel"}},
      {"f(R\"(a \"quoted\" Ziel)\");", {"a \"quoted\" Ziel"}},
      {"f(u8R\"x(Ziel)\")x\");", {"Ziel)\""}},
      {"f(u8\"Ziel\", L\"Komet\");", {"Ziel", "Komet"}},
      {"char q = '\"'; f(\"Ziel\");", {"Ziel"}},
      {"int n = 16'666'667; f(\"Ziel\");", {"Ziel"}},
      {"f(\"a \\\"Ziel\\\" b\");", {"a \\\"Ziel\\\" b"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const Literal& l : stringLiterals(c.source)) got.push_back(l.text);
    EXPECT_EQ(got, c.literals) << c.source;
  }
  // lines count across comments and raw strings
  const auto lits = stringLiterals("/*\n*/\nR\"(\n)\"\n\"here\"");
  ASSERT_EQ(lits.size(), 2u);
  EXPECT_EQ(lits[1].line, 5);

  struct Word {
    const char* text;
    const char* name;
    bool found;
  };
  const Word words[] = {
      {"Winter", "Winter", true},           {"Frostiger Winter", "Winter", true},
      {"WinterPiece1", "Winter", false},    {"EndlessSpaceWinter", "Winter", false},
      {"ui/RunScreen", "ui/RunScreen", true}, {"templates/ui/RunScreen.json", "ui/RunScreen", true},
  };
  for (const Word& w : words) EXPECT_EQ(mentions(w.text, w.name), w.found) << w.text << " / " << w.name;
  EXPECT_EQ(nameParts("EndlessSpaceWinter"), (std::vector<std::string>{"Endless", "Space", "Winter"}));
  EXPECT_EQ(nameParts("Level1"), (std::vector<std::string>{"Level"}));
}

TEST(EngineNames, NoNameOfTheGamesFilesAppearsInTheEnginesStrings) {
  const fs::path src = MORVALON_TEST_SOURCE;
  const GameNames names(MORVALON_TEST_ASSETS);
  ASSERT_GT(names.all().size(), 50u) << "the scene and template files were not read";

  std::vector<std::string> found;
  std::map<std::string, bool> allowanceUsed;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(src / "platform")) {
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    ++files;
    const std::string rel = fs::relative(e.path(), src).generic_string();
    for (const Literal& lit : stringLiterals(test::slurp(e.path())))
      for (const auto& [name, origin] : names.all()) {
        if (!mentions(lit.text, name)) continue;
        if (allowed(name, rel)) {
          allowanceUsed[name] = true;
          continue;
        }
        found.push_back(rel + ":" + std::to_string(lit.line) + ": \"" + lit.text + "\" holds \"" + name + "\", " +
                        origin.what + " in " + fs::relative(origin.file, MORVALON_TEST_ASSETS).generic_string());
      }
  }
  ASSERT_GT(files, 20) << "src/platform/ was not found under " << src;
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "the engine decides from the game's names; say it with a component in the "
                                "scene files instead:"
                             << list;
  for (const Allowed& a : kAllowed)
    EXPECT_TRUE(allowanceUsed[a.name]) << "\"" << a.name << "\" is no longer needed in the allowed list (" << a.file
                                       << ")";
}

}  // namespace
}  // namespace mv
