// ScriptLine.cpp
#include "app/runner/ScriptLine.h"

#include <nlohmann/json.hpp>  // Required for: decoding JSON string words

namespace mv {

// Scans left to right; each pass of the loop skips one blank, takes one quoted or bare word, or
// ends at the "=".
std::optional<ScriptLine> splitScriptLine(std::string_view line, std::string& error) {
  ScriptLine out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    // Tested only where a word would start, so "a=b" and "==" stay ordinary words.
    if (line[i] == '=' && (i + 1 == line.size() || line[i + 1] == ' ')) {
      std::size_t start = i + 1;
      while (start < line.size() && line[start] == ' ') ++start;
      std::string_view rest = line.substr(start);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.remove_suffix(1);
      // "x =" gives an empty expected text, which differs from nullopt, the result without "=".
      out.expected = std::string(rest);
      return out;
    }
    if (line[i] == '"') {
      std::size_t j = i + 1;
      bool closed = false;
      while (j < line.size()) {
        if (line[j] == '\\') {
          // Steps over the escaped character, so \" does not close the string; after a final
          // backslash j passes the end and closed stays false.
          j += 2;
          continue;
        }
        if (line[j] == '"') {
          closed = true;
          break;
        }
        ++j;
      }
      if (!closed) {
        error = "unterminated string";
        return std::nullopt;
      }
      try {
        // The slice keeps both quotes, because parse needs a whole JSON string to decode its
        // escapes.
        out.words.push_back(nlohmann::json::parse(line.substr(i, j - i + 1)).get<std::string>());
      } catch (const std::exception&) {
        error = "malformed string " + std::string(line.substr(i, j - i + 1));
        return std::nullopt;
      }
      i = j + 1;
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        error = "a string must be followed by a space";
        return std::nullopt;
      }
      continue;
    }
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    std::string_view w = line.substr(i, j - i);
    // With CRLF line ends, a line holding only "\r" adds no word.
    if (!w.empty() && w.back() == '\r') w.remove_suffix(1);
    if (!w.empty()) out.words.emplace_back(w);
    i = j;
  }
  return out;
}

}  // namespace mv
