// Warnings.h — the renderer's one-time warnings (a missing font, a look that cannot be drawn):
// each is said once per renderer, through the owner's hook or on standard error.
#pragma once

#include <functional>     // Required for: std::function
#include <iostream>       // Required for: std::cerr (warnings without a hook)
#include <string>         // Required for: std::string
#include <unordered_set>  // Required for: std::unordered_set

namespace mv {

class Warnings {
 public:
  explicit Warnings(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}
  /// Says `line` unless something was already said for `site`.
  void once(const std::string& site, const std::string& line) {
    if (!said_.insert(site).second) return;
    if (sink_) sink_(line);
    else std::cerr << "morvalon: " << line << "\n";
  }

 private:
  std::function<void(const std::string&)> sink_;
  std::unordered_set<std::string> said_;
};

}  // namespace mv
