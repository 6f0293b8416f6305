// ScenarioRunner.cpp — the commands and values of scenario scripts.
#include "app/runner/ScenarioRunner.h"

#include "app/runner/ShotFolder.h"

#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/TextInput.h"

#include <charconv>  // Required for: std::from_chars()
#include <chrono>    // Required for: std::chrono::steady_clock (print elapsed)
#include <climits>   // Required for: LLONG_MAX
#include <cmath>     // Required for: std::round()
#include <cstdlib>   // Required for: std::atoll()
#include <fstream>   // Required for: std::ifstream (print memory)
#include <istream>
#include <ostream>
#include <random>    // Required for: std::random_device (temporary folder names)

namespace mv {

namespace {

// Plays a scenario script against a Game, one line at a time, and counts the checks that pass and
// fail. run() reads the lines, runLine() splits each into words, and execute() looks the first
// word up in the commands() table and calls the member function named there. A ScriptError thrown
// on the way is caught in runLine() and ends the script, while a failed expectation is only
// counted. Game, save path, clock, seed and renderer are members that carry over between commands;
// whatever goes through world() needs a boot first. print and expect share value(), so they agree
// on the text.
struct ScriptError {
  std::string message;
};

// The whole word must be the number: "12x" stops short of the end, a number beyond 64 bits sets
// `ec`, and from_chars() takes no leading space or plus sign, so "+5" is refused too.
long long toInt(const std::string& s, const char* what) {
  long long v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc{} || r.ptr != s.data() + s.size())
    throw ScriptError{std::string(what) + " must be an integer, got \"" + s + "\""};
  return v;
}

double toNumber(const std::string& s, const char* what) {
  try {
    std::size_t used = 0;
    double v = std::stod(s, &used);
    // "1.5s" uses 3 of its 4 characters and is refused; "inf" and "nan" are read by stod() but
    // fail the finite test.
    if (used == s.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  // Also reached when stod() throws, for text that is no number or one too large such as 1e999, so
  // every refusal reads the same.
  throw ScriptError{std::string(what) + " must be a finite number, got \"" + s + "\""};
}

std::string quoteIfNeeded(const std::string& w) {
  // An empty word is quoted as well, or it would vanish from the printed line.
  if (w.empty() || w.find_first_of(" \"\t\\") != std::string::npos) return formatJsonString(w);
  return w;
}

std::string joinWords(const std::vector<std::string>& w, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < w.size(); ++i) {
    if (i > from) s += ' ';
    s += quoteIfNeeded(w[i]);
  }
  return s;
}

// The counts include the command word itself: "store set KEY VALUE" needs 4. The limits in the
// commands() table leave it out.
void need(const std::vector<std::string>& w, std::size_t min, std::size_t max, const char* usage) {
  if (w.size() < min || w.size() > max) throw ScriptError{std::string("usage: ") + usage};
}

/// Field values typed in a script, read in the same syntax the runner prints them.
Value textToValue(const std::string& text) {
  // Must come before the JSON reader, which would refuse the word and turn it into a string.
  if (text == "none") return Value();
  Value v;
  std::string error;
  bool tooDeep = false;
  if (!text.empty() && text.front() == '(' && text.back() == ')') {
    // "(0, 30)" becomes the array "[0, 30]". The two brackets differ, so the text has at least two
    // characters and the length cannot go below zero.
    std::string inner = "[" + text.substr(1, text.size() - 2) + "]";
    if (!parseJsonText(inner, "the vector", v, error, &tooDeep))
      throw ScriptError{tooDeep ? error : "malformed vector " + text};
    return v;
  }
  if (!parseJsonText(text, "the value", v, error, &tooDeep)) {
    if (tooDeep) throw ScriptError{error};  // JSON after all, only nested beyond reason
    return Value::string(text);             // a bare word: an object or template name
  }
  return v;
}

/// Field values set from a script resolve names among the live objects.
class LiveContext : public ValueContext {
 public:
  explicit LiveContext(World& w) : w_(w) {}
  bool hasObject(std::string_view path) const override { return object(path) != nullptr; }
  bool objectHasComponent(std::string_view path, const TypeInfo* type) const override {
    GameObject* o = object(path);
    return o && o->getComponent(type);
  }
  // The first part of "Panel/Button" is looked up in the whole world, each further part among the
  // children of the one before. A part that is not found ends the walk with null.
  GameObject* object(std::string_view path) const override {
    std::size_t slash = path.find('/');
    GameObject* o = w_.find(path.substr(0, slash));
    while (o && slash != std::string_view::npos) {
      path = path.substr(slash + 1);
      slash = path.find('/');
      o = o->findChild(path.substr(0, slash));
    }
    return o;
  }
  TemplatePtr loadTemplate(std::string_view name, std::string& error) override {
    return w_.assets().templ(name, error);
  }
  const Registry& registry() const override { return w_.registry(); }

 private:
  World& w_;
};

}  // namespace

std::string describeNotification(const ScheduledNotification& s) {
  return "title=" + formatJsonString(s.title) + " text=" + formatJsonString(s.text) + " fire=" + Clock::format(s.fire) +
         " channel=" + formatJsonString(s.channel);
}

// Matches the whole text, with `?` for one character and `*` for a run of them. It needs no
// recursion: it remembers the latest star and, on a mismatch, goes back to let that star take one
// character more.
bool globMatch(std::string_view p, std::string_view t) {
  std::size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && p[pi] == '*') {
      // `star` is the star's place in the pattern, `mark` the text position where its run ends for
      // now; the run starts out empty.
      star = pi++;
      mark = ti;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      // "*b" on "abb": the star first takes "a", `b` matches the middle letter, and the pattern
      // ends with text left over. The star then takes "ab" and `b` matches the last letter.
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The text is used up here; any pattern left after trailing stars would still need a character,
  // so there is no match.
  return pi == p.size();
}

namespace {
/// "R MB (peak P MB)": this process's resident memory now and at its highest, from /proc.
std::string residentMemory() {
  std::ifstream status("/proc/self/status");
  long long rss = -1, peak = -1;
  for (std::string line; std::getline(status, line);) {
    // The number starts after the six characters of the label; atoll() skips the blanks before it
    // and stops at the unit behind it.
    if (line.rfind("VmRSS:", 0) == 0) rss = std::atoll(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) peak = std::atoll(line.c_str() + 6);
  }
  // Where /proc cannot be read the values stay at -1, and the text says so instead of showing a
  // false size.
  if (rss < 0 || peak < 0) return "unknown";
  // Rounds to a tenth: 51200 kB / 102.4 is 500 tenths, so 50 MB.
  auto mb = [](long long kb) { return formatFloat(static_cast<float>(std::lround(kb / 102.4)) / 10.0f); };
  return mb(rss) + " MB (peak " + mb(peak) + " MB)";
}
}  // namespace

// Without a seed in the options a fixed one is used, so a script draws the same random numbers on
// every run. The viewer's opener is only kept here; bootCommand() calls it.
ScenarioRunner::ScenarioRunner(RunnerOptions options, std::ostream& out, RunViewerOpener openViewer)
    : options_(std::move(options)), out_(out), openViewer_(std::move(openViewer)),
      seed_(options_.seed.value_or(0x6d6f7276616c6f6eULL)) {
  if (options_.save) {
    savePath_ = *options_.save;
  } else {
    std::random_device rd;
    // Two random numbers in the name keep runs at the same time out of each other's folder.
    tempDir_ = std::filesystem::temp_directory_path() /
               ("morvalon-run-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(tempDir_);
    savePath_ = tempDir_ / "save.db";
  }
}

ScenarioRunner::~ScenarioRunner() {
  // The game and the offline store go first, so that neither still has the save open when its
  // folder is deleted.
  game_.reset();
  offline_.reset();
  // `tempDir_` is set only when no save was named, so a save given by the caller is never deleted.
  // The error code form is used because a destructor must not throw.
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

// The guard for commands that need a running game; some call it for this check alone and ignore
// the result.
World& ScenarioRunner::world() {
  if (!game_ || !game_->running()) throw ScriptError{"the game is not running (use boot first)"};
  return game_->world();
}

// Always throws, so code after a `fail()` may rely on the condition that was tested, such as a
// pointer not being null.
void ScenarioRunner::fail(const std::string& message) { throw ScriptError{message}; }

SaveStore& ScenarioRunner::offlineStore() {
  // Opened at first use, on the same path the game uses. bootCommand() drops it again, so after a
  // quit or crash the next use opens the file afresh.
  if (!offline_) offline_ = SaveStore::open(savePath_, [this](std::string_view l) { out_ << l << '\n'; });
  return *offline_;
}

int ScenarioRunner::run(std::istream& script) {
  started_ = std::chrono::steady_clock::now();
  std::string line;
  int lineNo = 0;
  bool broken = false;
  while (std::getline(script, line)) {
    ++lineNo;
    // An editor's UTF-8 byte-order mark is no part of the first command.
    if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (!runLine(line, lineNo)) {
      broken = true;
      break;
    }
  }
  if (!broken && script.bad()) {  // the text stops short: what was not read is not run
    out_ << "ERROR line " << lineNo + 1 << ": the script cannot be read past here\n";
    broken = true;
  }
  // A script that just ends counts as a quit and is saved. After a script error the game is not
  // saved here; the destructor lets it go.
  if (!broken && game_ && game_->running()) quitGame();
  out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
  // The exit status names the worst outcome: 2 for a script that broke off, then 1 for failed
  // checks, then 4 for progress that was not saved, else 0.
  if (broken) return 2;
  if (failed_ > 0) return 1;
  return unsaved_ ? 4 : 0;
}

// Needs a running game, which each caller checks. The game ends even when the save fails; the
// failure is kept in `unsaved_` for the exit status.
void ScenarioRunner::quitGame() {
  // As a window asks before it closes, a quit that would lose progress says so: here in a line
  // and in the exit status.
  if (!game_->saveNow()) {
    unsaved_ = true;
    out_ << "not saved: the save \"" << game_->saveFile().string()
         << "\" could not be written; what was played since its last write is lost\n";
  }
  game_->quit();
}

bool ScenarioRunner::runLine(const std::string& raw, int lineNo) {
  // Kept for the FAIL messages of expectCommand(), which is not handed the number.
  line_ = lineNo;
  std::string_view sv(raw);
  while (!sv.empty() && (sv.front() == ' ' || sv.front() == '\t')) sv.remove_prefix(1);
  // A lone carriage return is what remains of an empty line in a file with Windows line ends.
  if (sv.empty() || sv.front() == '#' || sv == "\r") return true;
  std::string err;
  auto parsed = splitScriptLine(sv, err);
  if (!parsed) {
    out_ << "ERROR line " << lineNo << ": " << err << '\n';
    return false;
  }
  try {
    // Only ScriptError is caught around this call; any other exception leaves run() as well.
    execute(*parsed);
    return true;
  } catch (const ScriptError& e) {
    out_ << "ERROR line " << lineNo << ": " << e.message << '\n';
    return false;
  }
}

void ScenarioRunner::makeRenderer() {
  RendererOptions ro;
  ro.warn = [this](const std::string& m) { out_ << "warning: " << m << '\n'; };
  renderer_ = std::make_unique<Renderer>(std::move(ro));
}

// Called after whatever can run game code: a batch of frames, a click, a direct call or Escape.
// Without a running game or a request it does nothing, so callers need no test of their own.
void ScenarioRunner::honourQuit() {
  if (!game_ || !game_->running() || !game_->world().quitRequested()) return;
  out_ << "quit: the game asked to end\n";
  quitGame();
}

void ScenarioRunner::takeCues() {
  if (!options_.effects || !renderer_) return;
  World& w = world();
  renderer_->takeCues(w);
  if (viewer_) viewer_->takeCues(w);
  // Cleared only after the renderer and the viewer have both read them; left in place, they would
  // be taken again after the next frame.
  w.clearCues();
}

// One round is a frame of the world, then its cues, then the drawing side moved on by 1 / rate
// seconds, such as 1/60 s at 60 fps.
void ScenarioRunner::runFrames(long long n) {
  World& w = world();
  for (long long i = 0; i < n; ++i) {
    w.frame(clock_.next());
    // Before advance() and show(), so effects asked for in this frame are already known to both.
    takeCues();
    if (renderer_) renderer_->advance(w, 1.0f / static_cast<float>(clock_.rate()));
    if (viewer_) viewer_->show(w, 1.0f / static_cast<float>(clock_.rate()));
    // The frames still to go are dropped once the game asks to end; honourQuit() then ends it
    // after the loop.
    if (w.quitRequested()) break;
  }
  honourQuit();
}

// Finds an object by "tag:", by "type:" or by name and path. Null means there is no such object
// and each caller decides what that means; an unknown component name is a mistake in the script
// and ends it.
GameObject* ScenarioRunner::resolve(const std::string& which) {
  World& w = world();
  if (which.rfind("tag:", 0) == 0) return w.findWithTag(which.substr(4));
  if (which.rfind("type:", 0) == 0) {
    const TypeInfo* t = w.registry().find(which.substr(5));
    if (!t) fail("unknown component \"" + which.substr(5) + "\"");
    return w.findOfType(t);
  }
  // "Panel/Button": a child by name below the first object named like the first part.
  std::size_t slash = which.find('/');
  GameObject* o = w.find(std::string_view(which).substr(0, slash));
  while (o && slash != std::string::npos) {
    // In "Panel/Box/Button" the slashes are at 5 and 9, so the next child's name has 9 - 5 - 1 = 3
    // letters. Behind the last slash the rest of the word is taken.
    const std::size_t next = which.find('/', slash + 1);
    o = o->findChild(std::string_view(which).substr(slash + 1, next == std::string::npos ? std::string::npos
                                                                                          : next - slash - 1));
    slash = next;
  }
  return o;
}

std::span<const RunnerCommand> ScenarioRunner::commands() {
  using R = ScenarioRunner;
  constexpr std::size_t any = RunnerCommand::kAnyNumber;
  // Each row holds name, usage, fewest and most arguments (without the command word), effect and
  // handler; the extra `true` lets expect take a " = " part. The table is static, so the pointers
  // findCommand() returns stay valid. describeCommands() prints the same rows, so a new command
  // needs only a row and its handler.
  static constexpr RunnerCommand kCommands[] = {
      {"boot", "boot [SCENE]", 0, 1,
       "start the game on the current save; the first scene is \"Mainmenu\" unless SCENE is given; runs no frame yet",
       &R::bootCommand},
      {"quit", "quit", 0, 0, "end the game as a clean quit does (the store is committed)", &R::quitCommand},
      {"crash", "crash", 0, 0, "end the game abruptly: only what the last completed frame committed survives",
       &R::crashCommand},
      {"fps", "fps N", 1, 1, "frames per second of the simulated clock (default 60)", &R::fpsCommand},
      {"frames", "frames N", 1, 1, "run N frames", &R::framesCommand},
      {"seconds", "seconds S", 1, 1, "run round(S × fps) frames", &R::secondsCommand},
      {"key", "key NAME", 1, 1,
       "NAME (`Space`, `U`, `Escape`, `Left`, `Right`, `A`, `D`, `M`, `F11`, `Return`, `Backspace`, `P`) counts as "
       "pressed in the next frame only; `Escape` also goes back one step in the menus, as the window's Escape does",
       &R::keyCommand},
      {"axis", "axis keyboard|touch V", 2, 2, "hold that horizontal axis at V (−1..1) from the next frame on",
       &R::axisCommand},
      {"click", "click OBJ", 1, 1,
       "press the button on OBJ as a player would, between two frames; when OBJ is missing, not active in the "
       "hierarchy or not interactable, nothing happens and `ignored: REASON` is printed (a locked button with a "
       "`hint` still says its hint on screen, as in the window)",
       &R::clickCommand},
      {"type", "type OBJ TEXT", 2, 2,
       "put TEXT into the text entry (`TextInput`) on OBJ, as if typed; its label shows it", &R::typeCommand},
      {"call", "call OBJ COMPONENT OP [INT]", 3, 4, "call a public operation directly", &R::callCommand},
      {"set", "set OBJ COMPONENT FIELD VALUE", 4, 63,
       "set a field (value syntax as printed; a bare name for a reference or a template)", &R::setCommand},
      {"tag", "tag OBJ TAG", 2, 2, "give OBJ the tag TAG (e.g. the invulnerable planet's \"GodSpieler\")",
       &R::tagCommand},
      {"move", "move OBJ X Y [Z]", 3, 4, "place OBJ and its body at that world position", &R::moveCommand},
      {"spawn", "spawn TEMPLATE X Y", 3, 3,
       "create a copy of a template (`assets/templates/TEMPLATE.json`) at that world position", &R::spawnCommand},
      {"store", "store set KEY VALUE | store remove KEY | store clear", 1, any,
       "change the save directly, before boot or between frames (committed at once)", &R::storeCommand},
      {"clock", "clock YYYY-MM-DDTHH:MM:SS", 1, 1,
       "set the device's local date and time, e.g. `2027-01-31T12:00:30`; it advances with the simulated frames",
       &R::clockCommand},
      {"seed", "seed N", 1, 1, "reseed the random source", &R::seedCommand},
      {"shot", "shot FILE.png", 1, 1,
       "draw the current frame at 540×960 with the software renderer into a PNG (no display needed; see "
       "`scripts/screenshots.sh`), inside the pictures' folder (`--shots DIR`, else the working folder): a FILE "
       "outside it (`..`, an absolute path elsewhere) is refused, a script error",
       &R::shotCommand},
      {"print", "print …", 0, any, "print one of the values below", &R::printCommand},
      {"expect", "expect VALUE... = EXPECTED | expect log \"TEXT\" | expect nolog \"TEXT\"", 0, any,
       "check one of the values below against the text after ` = ` (a mismatch prints `FAIL line L: … expected "
       "VALUE, got ACTUAL`); with `log` / `nolog`: that a debug line equal to TEXT was / was not written since the "
       "last `print log`",
       &R::expectCommand, true},
  };
  return kCommands;
}

// The name must match exactly, capitals included; null when there is no such command.
const RunnerCommand* ScenarioRunner::findCommand(std::string_view name) {
  for (const RunnerCommand& c : commands())
    if (c.name == name) return &c;
  return nullptr;
}

void describeCommands(std::ostream& out) {
  out << "| command | effect |\n|---|---|\n";
  for (const RunnerCommand& c : ScenarioRunner::commands()) {
    // each form its own code span; a '|' within one is escaped, or it would end the cell
    out << "| ";
    std::string_view rest = c.usage;
    for (bool first = true;; first = false) {
      // A bar with spaces round it parts two forms, as in store's usage; a bare one, as in
      // "keyboard|touch", belongs to the form and is escaped below.
      const std::size_t bar = rest.find(" | ");
      std::string form(rest.substr(0, bar));
      // The backslash pushes the bar to i + 1, so the search goes on at i + 2; from i + 1 it would
      // find the same bar for ever.
      for (std::size_t i = form.find('|'); i != std::string::npos; i = form.find('|', i + 2)) form.insert(i, "\\");
      out << (first ? "`" : " / `") << form << '`';
      if (bar == std::string_view::npos) break;
      rest.remove_prefix(bar + 3);
    }
    out << " | " << c.effect << " |\n";
  }
}

void ScenarioRunner::execute(const ScriptLine& l) {
  if (l.words.empty()) fail("empty command");
  const std::string& name = l.words[0];
  const RunnerCommand* c = findCommand(name);
  // Tested before the unknown name is reported, so `c` may still be null here.
  if (l.expected && !(c && c->takesExpected)) fail("\" = \" only belongs in an expect line");
  if (!c) fail("unknown command \"" + name + "\"");
  const std::size_t args = l.words.size() - 1;
  // Handlers rely on this check when they read their words by index without testing the length.
  if (args < c->minArgs || args > c->maxArgs) fail("usage: " + std::string(c->usage));
  (this->*c->run)(l);
}

void ScenarioRunner::expectCommand(const ScriptLine& l) {
  const auto& w = l.words;
  if (w.size() >= 2 && (w[1] == "log" || w[1] == "nolog") && !l.expected) {
    need(w, 3, 3, "expect log \"TEXT\" | expect nolog \"TEXT\"");
    // Without a game nothing was logged, so `nolog` passes and `log` fails.
    const bool seen = game_ ? game_->log().containsSinceDrain(w[2]) : false;
    const bool want = w[1] == "log";
    if (seen == want) {
      ++passed_;
    } else {
      ++failed_;
      out_ << "FAIL line " << line_ << ": " << w[1] << ' ' << formatJsonString(w[2])
           << (want ? " expected a line equal to it, none was written" : " expected no such line, one was written")
           << '\n';
    }
    return;
  }
  if (!l.expected) fail("usage: expect VALUE... = EXPECTED");
  if (w.size() >= 2 && (w[1] == "elapsed" || w[1] == "memory"))
    fail(w[1] + " is a measurement of this machine, different on every run: print it, never expect it");
  const std::string got = value(w, 1);
  // The texts must be equal to the letter, with no tolerance for numbers: 1 does not match 1.0. A
  // value that cannot be read at all throws instead, and ends the script rather than counting as a
  // failure.
  if (got == *l.expected) {
    ++passed_;
  } else {
    ++failed_;
    out_ << "FAIL line " << line_ << ": " << joinWords(w, 1) << " expected " << *l.expected << ", got " << got << '\n';
  }
}

void ScenarioRunner::shotCommand(const ScriptLine& l) {
  const auto& w = l.words;
  // Asked for first, so a shot before boot is reported as such before any path is looked at.
  World& wd = world();
  std::string err;
  // An empty path is shotPath()'s refusal, with the reason in `err`.
  const std::filesystem::path file = shotPath(options_.shots.value_or(std::filesystem::path()), w[1], err);
  if (file.empty()) fail(err);
  // Scripts that take pictures keep a renderer from now on (and from each later boot), so
  // trails have a history; scripts that never do pay nothing for drawing in their frames.
  takesShots_ = true;
  if (!renderer_) makeRenderer();
  takeCues();  // a click since the last frame may have asked for one
  Canvas canvas(static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight));
  renderer_->setMuted(game_->preferences().values().muted);  // the settings' "Ton", as a window shows it
  // No time is passed with the picture; runFrames() has already advanced the renderer for each
  // frame.
  renderer_->draw(wd, canvas, 0.0f);
  if (!writePng(canvas, file, err)) fail(err);
  out_ << "shot " << w[1] << '\n';
}

void ScenarioRunner::bootCommand(const ScriptLine& l) {
  const auto& w = l.words;
  if (game_ && game_->running()) fail("the game is already running (quit or crash first)");
  // Lets go of the offline store before the game opens the same file.
  offline_.reset();
  GameOptions go;
  go.assets = options_.assets;
  go.save = savePath_;
  go.seed = seed_;
  go.logFile = options_.logFile;
  // A game that has quit or crashed is kept until this line, so its log can still be printed and
  // checked after it ended.
  game_ = std::make_unique<Game>(go);
  std::string error;
  if (!game_->boot(w.size() > 1 ? w[1] : "Mainmenu", error)) fail("boot failed: " + error);
  // A new game gets a new renderer: no trails or effects carried over. With --effects the
  // world's cues are taken after every frame and played by the renderer's effects.
  renderer_.reset();
  if (takesShots_ || openViewer_ || options_.effects) makeRenderer();
  if (options_.effects) game_->world().listenForCues(true);
  // Tried once per run, even when no viewer comes back: later boots keep the same window, or stay
  // without one and do not ask again.
  if (openViewer_ && !viewerTried_) {
    viewerTried_ = true;
    viewer_ = openViewer_(out_);
  }
  if (pendingClock_) {
    // The text was parsed once in clockCommand() before it was kept, so the result can be used
    // without a test.
    game_->world().clock().set(*Clock::parse(*pendingClock_));
    pendingClock_.reset();
  }
  clock_.setRate(clock_.rate());
}

void ScenarioRunner::quitCommand(const ScriptLine&) {
  // Called only for its check that a game is running.
  world();
  quitGame();
}

void ScenarioRunner::crashCommand(const ScriptLine&) {
  world();
  game_->crash();
}

void ScenarioRunner::fpsCommand(const ScriptLine& l) {
  const long long n = toInt(l.words[1], "fps");
  // Checked before the cast to int; a rate of 0 would also make runFrames() divide by zero.
  if (n < 1 || n > 100000) fail("fps must be between 1 and 100000");
  clock_.setRate(static_cast<int>(n));
}

void ScenarioRunner::framesCommand(const ScriptLine& l) {
  const long long n = toInt(l.words[1], "frames");
  if (n < 0) fail("frames must not be negative");
  runFrames(n);
}

// Rounds to the nearest frame: at 60 fps, 1.5 seconds are 90 frames, 0.01 seconds (0.6) one frame
// and 0.008 (0.48) none.
void ScenarioRunner::secondsCommand(const ScriptLine& l) {
  const double s = toNumber(l.words[1], "seconds");
  if (s < 0) fail("seconds must not be negative");
  // A count of frames beyond a long long would round to nonsense (to none at all): refused,
  // as `frames` refuses a number it cannot hold.
  const double frames = std::round(s * clock_.rate());
  // The bound is 2^63, the first value too large, because LLONG_MAX itself has no exact double. An
  // infinite product is refused here too.
  if (!(frames < 0x1p63))
    fail("seconds " + l.words[1] + " at " + std::to_string(clock_.rate()) +
         " fps are more frames than a script can run (" + std::to_string(LLONG_MAX) + " at most)");
  runFrames(static_cast<long long>(frames));
}

void ScenarioRunner::keyCommand(const ScriptLine& l) {
  const auto& w = l.words;
  auto k = keyFromName(w[1]);
  if (!k) fail("unknown key \"" + w[1] + "\"");
  world().input().pressKey(*k);
  // Going back happens at once, without waiting for a frame, so a request to end has to be
  // honoured here as well.
  if (*k == Key::Escape) {  // back, as the window's Escape and a phone's back button do
    goBack(world());
    honourQuit();
  }
}

void ScenarioRunner::axisCommand(const ScriptLine& l) {
  const auto& w = l.words;
  if (w[1] != "keyboard" && w[1] != "touch") fail("the axis is keyboard or touch, not \"" + w[1] + "\"");
  world().input().holdAxis(w[1] == "keyboard" ? Axis::Keyboard : Axis::Touch,
                           static_cast<float>(toNumber(w[2], "the axis value")));
}

// What a player could not click is reported and skipped, and the script goes on; callCommand()
// ends the script when its object is missing.
void ScenarioRunner::clickCommand(const ScriptLine& l) {
  const auto& w = l.words;
  GameObject* o = resolve(w[1]);
  Button* b = o ? o->getComponent<Button>() : nullptr;
  if (!o) out_ << "ignored: no object " << w[1] << '\n';
  else if (!b) out_ << "ignored: " << w[1] << " has no button\n";
  else if (!o->activeInHierarchy()) out_ << "ignored: " << w[1] << " is not active\n";
  else {
    // a locked button answers with its hint, as in the window
    if (!b->interactable) out_ << "ignored: " << w[1] << " is not interactable\n";
    b->press();
  }
  honourQuit();
}

void ScenarioRunner::typeCommand(const ScriptLine& l) {
  const auto& w = l.words;
  GameObject* o = resolve(w[1]);
  if (!o) {
    out_ << "ignored: no object " << w[1] << '\n';
    return;
  }
  TextInput* entry = o->getComponent<TextInput>();
  // A missing object is only ignored, but one that has no entry to type into is a mistake in the
  // script and ends it.
  if (!entry) fail(w[1] + " has no text entry");
  entry->replace(w[2]);
}

void ScenarioRunner::callCommand(const ScriptLine& l) {
  const auto& w = l.words;
  GameObject* o = resolve(w[1]);
  if (!o) fail("no object " + w[1]);
  const TypeInfo* t = world().registry().find(w[2]);
  if (!t) fail("unknown component \"" + w[2] + "\"");
  Component* c = o->getComponent(t);
  if (!c) fail(w[1] + " carries no " + w[2]);
  const OpInfo* op = t->op(w[3]);
  if (!op) fail(w[2] + " has no operation \"" + w[3] + "\"");
  // An operation called without INT gets 0.
  long long arg = 0;
  if (w.size() == 5) {
    arg = toInt(w[4], "the argument");
    // Tested before the cast, which would otherwise cut a larger number down to a different one.
    if (arg < INT32_MIN || arg > INT32_MAX) fail("the argument must fit in 32 bits");
  }
  op->call(*c, static_cast<int32_t>(arg));
  honourQuit();
}

void ScenarioRunner::setCommand(const ScriptLine& l) {
  const auto& w = l.words;
  // A vector may be written as printed, "(0, 30)", spaces and all.
  std::string value = w[4];
  // `(0, 30)` arrives as the two words "(0," and "30)" and is joined again with one space between
  // them.
  for (std::size_t i = 5; i < w.size(); ++i) value += " " + w[i];
  setField(w[1], w[2], w[3], value);
}

void ScenarioRunner::tagCommand(const ScriptLine& l) {
  const auto& w = l.words;
  GameObject* o = resolve(w[1]);
  if (!o) fail("no object " + w[1]);
  o->setTag(w[2]);
}

void ScenarioRunner::moveCommand(const ScriptLine& l) {
  const auto& w = l.words;
  GameObject* o = resolve(w[1]);
  if (!o) fail("no object " + w[1]);
  // The current place supplies Z when the command leaves it out.
  const Vec3 p = o->transform().position();
  o->transform().setPosition({static_cast<float>(toNumber(w[2], "X")), static_cast<float>(toNumber(w[3], "Y")),
                              w.size() == 5 ? static_cast<float>(toNumber(w[4], "Z")) : p.z});
}

void ScenarioRunner::spawnCommand(const ScriptLine& l) {
  const auto& w = l.words;
  std::string error;
  TemplatePtr t = world().assets().templ(w[1], error);
  if (!t) fail(error);
  world().instantiate(TemplateRef{t},
                      {static_cast<float>(toNumber(w[2], "X")), static_cast<float>(toNumber(w[3], "Y")), 0.0f});
}

void ScenarioRunner::storeCommand(const ScriptLine& l) {
  const auto& w = l.words;
  // A running game's own store is used, so that two stores do not work on one file; otherwise the
  // offline one.
  SaveStore& s = (game_ && game_->running()) ? game_->store() : offlineStore();
  if (w[1] == "set") {
    need(w, 4, 4, "store set KEY VALUE");
    const long long v = toInt(w[3], "the value");
    if (v < INT32_MIN || v > INT32_MAX) fail("the value must fit in 32 bits");
    s.write(w[2], static_cast<int32_t>(v));
  } else if (w[1] == "remove") {
    need(w, 3, 3, "store remove KEY");
    s.remove(w[2]);
  } else if (w[1] == "clear") {
    need(w, 2, 2, "store clear");
    s.clear();
  } else {
    // Throws before the commit below, so a command that is refused commits nothing.
    fail("unknown store command \"" + w[1] + "\"");
  }
  // Straight to the file, as if another program had changed it.
  s.commit();
  if (!(game_ && game_->running())) s.flush();
}

void ScenarioRunner::clockCommand(const ScriptLine& l) {
  const auto& w = l.words;
  auto t = Clock::parse(w[1]);
  if (!t) fail("not a date and time: \"" + w[1] + "\" (expected YYYY-MM-DDTHH:MM:SS)");
  // Before boot there is no world to hold the time, so the text waits for bootCommand(); a second
  // `clock` replaces the first.
  if (game_ && game_->running()) game_->world().clock().set(*t);
  else pendingClock_ = w[1];
}

void ScenarioRunner::seedCommand(const ScriptLine& l) {
  // Kept for later boots too, not just for the running game. A negative number wraps round: -1
  // becomes the largest 64-bit seed.
  seed_ = static_cast<uint64_t>(toInt(l.words[1], "the seed"));
  if (game_ && game_->running()) game_->world().random().reseed(seed_);
}

void ScenarioRunner::printCommand(const ScriptLine& l) {
  const auto& w = l.words;
  // Exactly two words, here and for the two lists below: `print store` lists the save, while
  // `print store KEY` goes on to value().
  if (w.size() == 2 && w[1] == "log") {
    if (!game_) return;
    std::size_t dropped = 0;
    // Draining also moves the point from which `expect log` and `expect nolog` look, so a check
    // for an earlier line belongs before it.
    auto lines = game_->log().drain(&dropped);
    if (dropped) out_ << "log: (" << dropped << " earlier lines not kept)\n";
    for (auto& line : lines) out_ << "log: " << line << '\n';
    return;
  }
  if (w.size() == 2 && w[1] == "notifications") {
    if (!game_ || !game_->running()) fail("the game is not running (use boot first)");
    const auto& pending = game_->notifications().pending();
    for (std::size_t n = 0; n < pending.size(); ++n)
      out_ << "notification " << n + 1 << " = " << describeNotification(pending[n]) << '\n';
    return;
  }
  if (w.size() == 2 && w[1] == "store") {
    SaveStore& s = (game_ && game_->running()) ? game_->store() : offlineStore();
    for (auto& [k, v] : s.entries()) out_ << "store " << quoteIfNeeded(k) << " = " << v << '\n';
    return;
  }
  out_ << joinWords(w, 1) << " = " << value(w, 1) << '\n';
}

// `i` is where the value's name stands, and `n` counts the words from there on, name included. An
// object that is not there gives "missing", which a script can expect; a wrong name or word count
// ends the script.
std::string ScenarioRunner::value(const std::vector<std::string>& w, std::size_t i) {
  if (i >= w.size()) fail("which value?");
  const std::string& what = w[i];
  const std::size_t n = w.size() - i;
  if (what == "elapsed") {  // for measurements only
    if (n != 1) fail("usage: elapsed");
    // Counted from the start of run(), in real time and not in simulated frames.
    const auto wall = std::chrono::steady_clock::now() - started_;
    return formatFloat(static_cast<float>(std::chrono::duration<double>(wall).count()));
  }
  if (what == "memory") {  // for measurements only
    if (n != 1) fail("usage: memory");
    return residentMemory();
  }
  if (what == "label") {
    if (n != 2) fail("usage: label OBJ");
    GameObject* o = resolve(w[i + 1]);
    if (!o) return "missing";
    Text* t = o->getComponent<Text>();
    // The text is quoted, so an empty label can be told from a missing one.
    return t ? formatJsonString(t->text) : "missing";
  }
  if (what == "field") {
    if (n != 4) fail("usage: field OBJ COMPONENT FIELD");
    return fieldValue(w[i + 1], w[i + 2], w[i + 3]);
  }
  if (what == "store") {
    if (n != 2) fail("usage: store KEY");
    SaveStore& s = (game_ && game_->running()) ? game_->store() : offlineStore();
    // "absent" keeps a key that was never written apart from one that holds 0.
    return s.has(w[i + 1]) ? formatInt(s.read(w[i + 1], 0)) : "absent";
  }
  if (what == "count") {
    if (n != 2) fail("usage: count GLOB");
    long long c = 0;
    for (GameObject* o : world().liveObjects())
      if (globMatch(w[i + 1], o->name())) ++c;
    return formatInt(c);
  }
  if (what == "object") {
    if (n != 2) fail("usage: object OBJ");
    GameObject* o = resolve(w[i + 1]);
    if (!o) return "missing";
    return o->name() + " active=" + (o->activeInHierarchy() ? "true" : "false") +
           " tag=" + formatJsonString(o->tag()) + " position=" + formatVec3(o->transform().position());
  }
  if (what == "notification") {
    if (n != 2) fail("usage: notification N");
    const long long k = toInt(w[i + 1], "N");
    world();
    const auto& pending = game_->notifications().pending();
    // Scripts count from 1, so N = 1 reads index 0. The test for less than 1 comes first, because
    // a negative number would turn huge in the cast.
    if (k < 1 || static_cast<std::size_t>(k) > pending.size()) return "none";
    return describeNotification(pending[static_cast<std::size_t>(k - 1)]);
  }
  if (what == "sounds") {
    if (n != 1) fail("usage: sounds");
    world();
    const Sounds& played = game_->sounds();
    // Says how many sounds are no longer in the list, as in "(3 earlier) ", so a shortened list is
    // not taken for the whole.
    std::string s = played.dropped() ? "(" + formatInt(static_cast<int64_t>(played.dropped())) + " earlier) " : "";
    s += played.describe();
    return s.empty() ? "none" : s;
  }
  if (what == "sound") {
    if (n != 2) fail("usage: sound EFFECT");
    std::optional<Effect> e = findEffect(w[i + 1]);
    if (!e) fail("no sound effect \"" + w[i + 1] + "\" (known: " + effectNames() + ")");
    world();
    return formatInt(static_cast<int64_t>(game_->sounds().count(*e)));
  }
  if (what == "message") {
    if (n != 1) fail("usage: message");
    const BannerMessage* m = world().message();
    return m ? formatJsonString(m->text) : "none";
  }
  if (what == "scene") {
    if (n != 1) fail("usage: scene");
    return world().sceneName();
  }
  if (what == "timescale") {
    if (n != 1) fail("usage: timescale");
    return formatFloat(world().time().timeScale());
  }
  if (what == "time") {
    if (n != 1) fail("usage: time");
    return formatFloat(world().time().time());
  }
  if (what == "clock") {
    if (n != 1) fail("usage: clock");
    return Clock::format(world().clock().now());
  }
  fail("unknown value \"" + what + "\"");
}

std::string ScenarioRunner::fieldValue(const std::string& obj, const std::string& comp, const std::string& field) {
  GameObject* o = resolve(obj);
  if (comp == "Transform") {
    // The field's name is checked before the object, so a typing mistake is an error even when the
    // object is gone and would give "missing".
    if (field != "position" && field != "rotation" && field != "localPosition")
      fail("Transform has position, localPosition and rotation, not \"" + field + "\"");
    if (!o) return "missing";
    if (field == "position") return formatVec3(o->transform().position());
    if (field == "localPosition") return formatVec3(o->transform().localPosition());
    return formatFloat(o->transform().rotation());
  }
  if (comp == "GameObject") {
    if (!o) return "missing";
    if (field == "name") return formatJsonString(o->name());
    if (field == "tag") return formatJsonString(o->tag());
    // The object's own switch: it can be true while a parent is off. The `object` value prints the
    // state in the hierarchy instead.
    if (field == "active") return o->activeSelf() ? "true" : "false";
    fail("GameObject has name, tag and active, not \"" + field + "\"");
  }
  const TypeInfo* t = world().registry().find(comp);
  if (!t) fail("unknown component \"" + comp + "\"");
  const FieldInfo* f = t->field(field);
  if (!f) fail(comp + " has no field \"" + field + "\"");
  // Only now, after component and field are known to exist, does an absent object or component
  // count as "missing".
  if (!o) return "missing";
  Component* c = o->getComponent(t);
  if (!c) return "missing";
  return f->print(*c);
}

// Stricter than fieldValue(): a missing object or component ends the script, as there is nothing
// to set. Transform and GameObject are handled by hand, every other name through the registry's
// fields.
void ScenarioRunner::setField(const std::string& obj, const std::string& comp, const std::string& field,
                              const std::string& text) {
  GameObject* o = resolve(obj);
  if (!o) fail("no object " + obj);
  if (comp == "Transform") {
    Value j = textToValue(text);
    if (field == "rotation" && j.isNumber()) {
      o->transform().setRotation(j.asFloat());
      return;
    }
    if ((field == "position" || field == "localPosition") && j.isArray() && (j.size() == 2 || j.size() == 3) &&
        j[0].isNumber() && j[1].isNumber()) {
      // Two numbers leave the depth to be filled in from the object's present place.
      Vec3 v{j[0].asFloat(), j[1].asFloat(), j.size() > 2 ? j[2].asFloat() : o->transform().position().z};
      if (field == "position") o->transform().setPosition(v);
      else o->transform().setLocalPosition(v);
      return;
    }
    fail("Transform " + field + " cannot take " + text);
  }
  if (comp == "GameObject") {
    Value j = textToValue(text);
    // The text is read as JSON first, so a bare `Boss` is a string and accepted, while `123`
    // becomes a number and is refused as a name.
    if (field == "name" && j.isString()) o->setName(j.asString());
    else if (field == "tag" && j.isString()) o->setTag(j.asString());
    else if (field == "active" && j.isBoolean()) o->setActive(j.asBool());
    else fail("GameObject " + field + " cannot take " + text);
    return;
  }
  const TypeInfo* t = world().registry().find(comp);
  if (!t) fail("unknown component \"" + comp + "\"");
  const FieldInfo* f = t->field(field);
  if (!f) fail(comp + " has no field \"" + field + "\"");
  Component* c = o->getComponent(t);
  if (!c) fail(obj + " carries no " + comp);
  LiveContext ctx(world());
  Value j = textToValue(text);
  std::string err = f->check(j, ctx);
  // A bare name that the field will not take as plain text is tried as {"object": name} and then
  // as {"template": name}. The live object wins when both would do, and a field that accepts
  // strings never gets here.
  if (!err.empty() && j.isString()) {
    for (const char* key : {"object", "template"}) {
      Value alt = Value::object({{key, Value::string(j.asString())}});
      if (f->check(alt, ctx).empty()) {
        j = alt;
        err.clear();
        break;
      }
    }
  }
  // When neither form fits, the message is still the one from the first check, about the value as
  // it was written.
  if (!err.empty()) fail(comp + "." + field + ": " + err);
  // Reached only with a value that check() has accepted in the same context.
  f->assign(*c, j, ctx);
}

}  // namespace mv
