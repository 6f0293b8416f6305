// OpenedStore.h — a save store opened on a file with what it said kept: its lines and the
// problems it reported, for the store's tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/save/SaveStore.h"

namespace mv::test {

struct OpenedStore {
  std::vector<std::string> lines;
  std::vector<SaveProblem> problems;
  std::unique_ptr<SaveStore> store;

  explicit OpenedStore(const std::filesystem::path& file)
      : store(SaveStore::open(
            file, [this](std::string_view l) { lines.emplace_back(l); },
            [this](const SaveProblem& p) { problems.push_back(p); })) {}
  /// The kinds of the problems, in the order they were told.
  std::vector<SaveProblem::Kind> kinds() const {
    std::vector<SaveProblem::Kind> out;
    for (const SaveProblem& p : problems) out.push_back(p.kind);
    return out;
  }
};

}  // namespace mv::test
