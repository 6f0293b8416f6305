// SceneDocs.cpp
#include "app/SceneDocs.h"

#include <algorithm>
#include <ostream>

namespace mv {

namespace {

std::string valueText(const nlohmann::json& v) {
  if (v.is_object() && v.size() == 1) {
    if (v.contains("object")) return "→ " + v["object"].get<std::string>();
    if (v.contains("template")) return "template " + v["template"].get<std::string>();
  }
  if (v.is_array() && !v.empty() && v[0].is_object() && v[0].contains("op")) {
    std::string s;
    for (auto& a : v) {
      if (!s.empty()) s += "; ";
      s += a.value("component", "?") + "." + a.value("op", "?");
      if (a.contains("arg")) s += "(" + detail::jsonText(a["arg"]) + ")";
      else s += "()";
      if (a.contains("target") && a["target"].contains("object")) s += " on " + a["target"]["object"].get<std::string>();
      if (a.contains("target") && a["target"].contains("find"))
        s += " on " + a["target"]["find"].get<std::string>() + " (found when pressed)";
    }
    return s;
  }
  if (v.is_array()) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + valueText(v[i]);
    return s + "]";
  }
  return detail::jsonText(v);
}

void describeObject(const ObjectDesc& d, const std::string& parent, std::ostream& out) {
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
