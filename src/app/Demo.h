// Demo.h — what `morvalon` shows until the window arrives: a short run, told in text.
#pragma once

#include <iosfwd>

#include "app/ScenarioRunner.h"

namespace mv {
/// Boots the main menu on the player's save, flies a minute of "EndlessSpace" and reports.
int runDemo(const RunnerOptions& options, std::ostream& out);
}  // namespace mv
