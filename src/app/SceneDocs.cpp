// SceneDocs.cpp
#include "app/SceneDocs.h"

#include <algorithm>
#include <ostream>

namespace mv {

namespace {

// Turns the scene files into Markdown tables. describeScenes takes the scenes in name order,
// describeObject writes one row per object and then recurses into its children, and valueText
// renders each component value as cell text. Output goes to the stream as it is made, so a scene
// that fails to load leaves the earlier ones already written.
std::string valueText(const Value& v) {
  if (v.isObject() && v.size() == 1) {
    if (v.contains("object")) return "→ " + v["object"].asString();
    if (v.contains("template")) return "template " + v["template"].asString();
  }
  // The first element alone decides that this is a list of operations. A component "Shop" with op
  // "buy", no argument and the target object "Panel" reads "Shop.buy() on Panel"; a missing key
  // shows as "?".
  if (v.isArray() && !v.empty() && v[0].isObject() && v[0].contains("op")) {
    auto word = [](const Value& a, const char* key) { return a.contains(key) ? a[key].asString() : std::string("?"); };
    std::string s;
    for (auto& a : v.items()) {
      if (!s.empty()) s += "; ";
      s += word(a, "component") + "." + word(a, "op");
      if (a.contains("arg")) s += "(" + detail::jsonText(a["arg"]) + ")";
      else s += "()";
      if (a.contains("target") && a["target"].contains("object")) s += " on " + a["target"]["object"].asString();
      if (a.contains("target") && a["target"].contains("find"))
        s += " on " + a["target"]["find"].asString() + " (found when pressed)";
    }
    return s;
  }
  // Elements go through valueText again, so references inside a list keep their arrow.
  if (v.isArray()) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + valueText(v[i]);
    return s + "]";
  }
  return detail::jsonText(v);
}

void describeObject(const ObjectDesc& d, const std::string& parent, std::ostream& out) {
  // Roots come with an empty parent; a child "Play" of "Menu" becomes "Menu/Play".
  const std::string path = parent.empty() ? d.name : parent + "/" + d.name;
  out << "| `" << path << "` | " << (d.tag == "Untagged" ? "" : d.tag) << " | " << (d.active ? "" : "hidden") << " | ";
  bool first = true;
  for (auto& c : d.components) {
    out << (first ? "" : "<br>") << "**" << c.type->name << "**";
    first = false;
    for (auto& [f, v] : c.values) out << " " << f->name << "=" << valueText(v);
  }
  out << " |\n";
  for (auto& c : d.children) describeObject(c, path, out);
}

}  // namespace

bool describeScenes(Assets& assets, std::ostream& out, std::string& error) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(assets.root() / "scenes"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  // Directory iteration has no fixed order; sorting keeps the text the same from run to run.
  std::sort(names.begin(), names.end());
  out << "# Scenes\n\nMade by `morvalon --describe-scenes` from `assets/scenes/`; a test checks that this file is "
         "current. Each row is one object: its path, tag, whether it starts hidden, and its components with the "
         "values the scene sets (→ points at another object; buttons list the operations they call with their "
         "argument).\n";
  for (auto& n : names) {
    auto scene = assets.scene(n, error);
    if (!scene) return false;
    out << "\n## " << n << "\n\n| object | tag | | components |\n|---|---|---|---|\n";
    for (auto& r : scene->roots) describeObject(r, "", out);
  }
  return true;
}

}  // namespace mv
