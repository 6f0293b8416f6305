// ScriptLine.h — splitting one scenario-script line into words. Words are separated by
// spaces; a word holding spaces or quotes is written as a JSON string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct ScriptLine {
  std::vector<std::string> words;  ///< left of " = " (or the whole line)
  std::optional<std::string> expected;  ///< the text after the first " = " outside quotes
};

/// Splits `line`; nullopt with `error` for an unterminated or malformed string.
std::optional<ScriptLine> splitScriptLine(std::string_view line, std::string& error);

}  // namespace mv
