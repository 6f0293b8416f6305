// FuzzEntries.h — the fuzzers' way into the loaders, one function per fuzz target.
// The fuzz targets (built with clang and libFuzzer) and the regression test (built with every
// ordinary build) call the same functions, so a replayed input takes exactly the fuzzer's path.
#pragma once

#include <string>
#include <string_view>

namespace mv::fuzz {

struct Outcome {
  bool loaded = false;    ///< the input was accepted
  std::string message;    ///< the error when it was not (or the runner's output)
  std::string violation;  ///< non-empty: a rule was broken (no message, a vague message, …)
};

/// Bytes read as the scene file scenes/Fuzz.json; templates it names come from the real assets.
Outcome scene(std::string_view data);
/// Bytes read as the template file templates/Fuzz.json.
Outcome templ(std::string_view data);
/// Bytes read as config.json, then (after the first NUL byte, if any) as the user's settings
/// file merged over it, checked, and turned into world settings.
Outcome config(std::string_view data);
/// Every line split as a scenario-script line.
Outcome scriptLines(std::string_view data);
/// Bytes played as a scenario script by the headless runner on a fresh temporary save. Lines that
/// would make one input slow (more than a few hundred frames in all, more than a few boots or
/// spawns) or write files outside the save (`shot`) are left out before the run.
Outcome scenario(std::string_view data);

/// Deep nesting from a few bytes, which the other targets' short inputs cannot reach: the first
/// two bytes give a count N (big-endian, times 4: up to 262,140), the rest is OPEN, MIDDLE and
/// CLOSE split at NUL bytes, and the text OPEN×N MIDDLE CLOSE×N (cut at 1 MB) is read as the
/// template file, the scene file and the user's settings over an empty config.json.
Outcome nesting(std::string_view data);

/// The function for a target's name ("scene", "template", "config", "script_line",
/// "scenario", "nesting"), or null.
using Entry = Outcome (*)(std::string_view);
Entry entryFor(std::string_view target);

}  // namespace mv::fuzz
