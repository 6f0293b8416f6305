// FuzzEntries.cpp
#include "FuzzEntries.h"

#include <cmath>       // Required for: std::llround()
#include <charconv>    // Required for: std::from_chars()
#include <cstdlib>     // Required for: std::getenv()
#include <filesystem>  // Required for: std::filesystem::path
#include <memory>      // Required for: std::unique_ptr
#include <sstream>     // Required for: std::istringstream, std::ostringstream

#include "app/Game.h"
#include "app/runner/ScenarioRunner.h"
#include "app/runner/ScriptLine.h"
#include "game/GameComponents.h"
#include "platform/EngineComponents.h"
#include "platform/core/Assets.h"

namespace mv::fuzz {

namespace {

// Turns raw bytes into calls on the program's own readers and reports, as an Outcome, whether the
// input was accepted, what was said about it and whether that answer broke a rule. The scene,
// template and config entries each make one load and judge its error text, while the script
// entries go through splitScriptLine, a full run only after keepFast has cut the costly lines.
// nesting builds a large text from a few bytes and hands it to the three loading entries. Scene
// and template loads share one Loader for the life of the process, so parsed state carries over
// between inputs.
std::filesystem::path assetsFolder() {
  // A variable that is set but empty counts as unset, so the compiled-in folder is used then too.
  if (const char* env = std::getenv("MORVALON_ASSETS"); env && *env) return env;
  return MORVALON_FUZZ_ASSETS;
}

/// One registry and one assets folder for every input: templates read from disk stay parsed.
struct Loader {
  // Declared before `assets`, so it is built first and destroyed last.
  Registry registry;
  std::unique_ptr<Assets> assets;
  Loader() {
    registerEngineComponents(registry);
    registerGameComponents(registry);
    assets = std::make_unique<Assets>(assetsFolder(), registry);
  }
};

// Built on the first call and kept until the process ends; entries that never call it don't pay
// for registering the components.
Loader& loader() {
  static Loader l;
  return l;
}

// substr clamps to the length of `s`, so a text shorter than the prefix compares unequal instead
// of throwing.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

/// A refused file must say so, naming the file first.
Outcome judgeLoad(bool loaded, std::string error, std::string_view file) {
  Outcome o;
  o.loaded = loaded;
  o.message = std::move(error);
  // Only refusals are judged. An empty message is tested first, so it is reported as missing
  // rather than as wrongly prefixed.
  if (!loaded && o.message.empty()) o.violation = "refused without a message";
  else if (!loaded && !startsWith(o.message, std::string(file) + ": "))
    o.violation = "the message does not start with the file's name: " + o.message;
  return o;
}

}  // namespace

Outcome scene(std::string_view data) {
  std::string error;
  auto desc = loader().assets->sceneFromText("Fuzz", std::string(data), error);
  return judgeLoad(desc != nullptr, desc ? std::string() : error, "scenes/Fuzz.json");
}

Outcome templ(std::string_view data) {
  std::string error;
  auto t = loader().assets->templateFromText("Fuzz", std::string(data), error);
  return judgeLoad(t != nullptr, t ? std::string() : error, "templates/Fuzz.json");
}

Outcome config(std::string_view data) {
  // Without a NUL, substr(0, npos) takes everything as the base config. Only the first NUL splits;
  // later ones stay in the settings text.
  const std::size_t nul = data.find('\0');
  const std::string base(data.substr(0, nul));
  Value cfg;
  std::string error;
  bool ok = parseConfigText(base, cfg, error);
  // A NUL with nothing after it still merges an empty settings text, whereas no NUL skips the
  // merge altogether.
  if (ok && nul != std::string_view::npos)
    ok = mergeUserSettings(cfg, std::string(data.substr(nul + 1)), "settings.json", error);
  // Each step runs only if the one before succeeded, so `error` belongs to the step that refused.
  if (ok) ok = checkConfig(cfg, error);
  WorldSettings settings;
  if (ok) ok = readWorldSettings(cfg, settings, error);
  Outcome o;
  o.loaded = ok;
  o.message = ok ? std::string() : error;
  if (!ok && !startsWith(error, "config.json: ") && !startsWith(error, "settings.json: ") &&
      !startsWith(error, "settings: "))
    o.violation = "the message does not name the file or the setting: " + error;
  // Written as a negated "all good" because comparisons with NaN are false and so land here as
  // well. isfinite is still needed for infinity, which is greater than 0. Gravity may be zero or
  // negative.
  if (ok && !(settings.physicsActiveRadius > 0 && std::isfinite(settings.physicsActiveRadius) &&
              settings.unitsPerMeter > 0 && std::isfinite(settings.unitsPerMeter) &&
              std::isfinite(settings.gravity.x) && std::isfinite(settings.gravity.y)))
    o.violation = "accepted world settings that are not positive finite numbers";
  return o;
}

Outcome scriptLines(std::string_view data) {
  Outcome o;
  o.loaded = true;
  while (!data.empty()) {
    const std::size_t end = data.find('\n');
    const std::string_view line = data.substr(0, end);
    // Emptying `data` after the last line ends the loop. "a\nb" and "a\nb\n" both give two lines,
    // and empty input gives none and counts as accepted.
    data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    std::string error;
    auto parsed = splitScriptLine(line, error);
    if (!parsed) {
      o.loaded = false;
      if (error.empty()) o.violation = "a line refused without a message";
      // A refused line doesn't stop the loop: the messages pile up, one per line, and the lines
      // after it are still split.
      o.message += error + '\n';
      continue;
    }
    if (parsed->expected && parsed->expected->find('\n') != std::string::npos)
      o.violation = "an expected value spans lines";
  }
  return o;
}

namespace {

constexpr long long kFrameBudget = 240;  // frames per input, over all its lines
constexpr int kMaxBoots = 3;
constexpr int kMaxSpawns = 20;

// The whole string must be the number: "12x" fails because parsing stops at the x, and " 5" or
// "+5" fails at once. "-5" passes, so callers check the sign themselves.
bool parseInt(const std::string& s, long long& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

/// The script with the lines that would make the run slow, or write files, taken out.
std::string keepFast(std::string_view data) {
  std::string out;
  // `rate` follows the `fps` lines and turns seconds into frames; an fps value outside 1 to 100000
  // leaves it alone, but its line is still kept.
  long long frames = 0, rate = 60;
  int boots = 0, spawns = 0;
  while (!data.empty()) {
    const std::size_t end = data.find('\n');
    const std::string line(data.substr(0, end));
    data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    std::string error;
    auto parsed = splitScriptLine(line, error);
    bool keep = true;
    // Lines that don't parse or hold no words are kept, so that the runner meets them too.
    if (parsed && !parsed->words.empty()) {
      const auto& w = parsed->words;
      const std::string& cmd = w[0];
      long long n = 0;
      if (cmd == "shot") keep = false;
      else if (cmd == "boot") keep = ++boots <= kMaxBoots;
      else if (cmd == "spawn") keep = ++spawns <= kMaxSpawns;
      else if (cmd == "fps" && w.size() == 2 && parseInt(w[1], n) && n >= 1 && n <= 100000) rate = n;
      else if (cmd == "frames" && w.size() == 2 && parseInt(w[1], n)) {
        // Comparing with what is left avoids adding a huge `n` to `frames`, which could overflow.
        // With 200 frames used, `frames 40` stays and `frames 41` goes; a negative count stays and
        // uses nothing.
        keep = n <= kFrameBudget - frames;
        if (keep && n > 0) frames += n;
      } else if (cmd == "seconds" && w.size() == 2) {
        // std::stod throws on text without a number or out of range; the line is then kept for the
        // runner to judge.
        try {
          std::size_t used = 0;
          const double s = std::stod(w[1], &used);
          // At 30 fps, `seconds 8` is 240 frames and just fits an unused budget; `seconds 8.1` is
          // 243 and is dropped.
          const double f = s * static_cast<double>(rate);
          keep = !(f > static_cast<double>(kFrameBudget - frames));  // NaN stays: the runner must refuse it
          if (keep && f > 0) frames += std::llround(f);
        } catch (const std::exception&) {
        }
      }
    }
    if (keep) out += line + '\n';
  }
  return out;
}

}  // namespace

Outcome scenario(std::string_view data) {
  std::istringstream script(keepFast(data));
  std::ostringstream out;
  int status = 0;
  {
    // The inner block destroys the runner before `out` is read, so anything written during its
    // destruction would be in the text.
    RunnerOptions options;
    options.assets = assetsFolder();
    ScenarioRunner runner(options, out);
    status = runner.run(script);
  }
  Outcome o;
  o.loaded = status != 2;
  o.message = out.str();
  // The last line is always the count; a script that cannot run names the line.
  std::string_view text = o.message;
  // Without this, rfind would find the final newline and the last line would come out empty.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::string_view last = text.substr(text.rfind('\n') == std::string_view::npos ? 0 : text.rfind('\n') + 1);
  if (last.find(" passed, ") == std::string_view::npos || last.find(" failed") == std::string_view::npos)
    o.violation = "the output does not end with the count of expectations";
  else if (status == 2 && o.message.find("ERROR line ") == std::string::npos)
    o.violation = "the script stopped without an ERROR line";
  else if (status < 0 || status > 2)
    o.violation = "exit status " + std::to_string(status);
  return o;
}

Outcome nesting(std::string_view data) {
  constexpr std::size_t kMaxText = 1 << 20;
  if (data.size() < 2) return {};
  // Bytes 01 00 give 256 * 4 = 1024 repeats. The casts matter where char is signed: a byte of FF
  // would otherwise count as -1.
  const std::size_t count = ((static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1])) * 4u;
  std::string_view rest = data.substr(2);
  auto piece = [&rest] {
    const std::size_t nul = rest.find('\0');
    const std::string_view p = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    return p;
  };
  // The declarators are evaluated left to right, so the first call takes OPEN and the second
  // MIDDLE; CLOSE is whatever remains, further NULs included.
  const std::string_view open = piece(), middle = piece(), close = rest;
  std::string text;
  // Openings stop at 1 MiB, closings at 2 MiB in total, so a capped text need not balance: a
  // 100-byte OPEN fits 10485 times, while a one-byte CLOSE may still follow 262140 times.
  for (std::size_t i = 0; i < count && text.size() + open.size() <= kMaxText; ++i) text += open;
  text += middle;
  for (std::size_t i = 0; i < count && text.size() + close.size() <= 2 * kMaxText; ++i) text += close;

  // Each reader on its own; the outcome is the first refusal, or the first broken rule.
  Outcome all;
  all.loaded = true;
  // '\0' is appended as a char because a string literal would end at it. All three readers run
  // before the loop starts.
  for (const Outcome& o : {templ(text), scene(text), config(std::string("{}") + '\0' + text)}) {
    if (all.violation.empty()) all.violation = o.violation;
    if (!o.loaded && all.loaded) {
      all.loaded = false;
      all.message = o.message;
    }
  }
  return all;
}

// Names must match exactly; the libFuzzer target aborts on null. "template" maps to `templ`
// because the word itself is reserved in C++.
Entry entryFor(std::string_view target) {
  if (target == "scene") return &scene;
  if (target == "template") return &templ;
  if (target == "config") return &config;
  if (target == "script_line") return &scriptLines;
  if (target == "scenario") return &scenario;
  if (target == "nesting") return &nesting;
  return nullptr;
}

}  // namespace mv::fuzz
