// ScenarioRunner.cpp — the commands and values of scenario scripts.
#include "app/ScenarioRunner.h"

#include "app/Window.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/TextInput.h"

#include <charconv>  // Required for: std::from_chars()
#include <chrono>    // Required for: std::chrono::steady_clock (print elapsed)
#include <cmath>     // Required for: std::lround()
#include <cstdlib>   // Required for: std::atoll()
#include <fstream>   // Required for: std::ifstream (print memory)
#include <istream>
#include <ostream>
#include <random>    // Required for: std::random_device (temporary folder names)

namespace mv {

namespace {

// Plays a scenario script against a real Game: run() reads it line by line, runLine() splits a
// line into words and execute() carries out the command. Time passes only through runFrames(),
// which steps the world with clock_ and feeds the renderer and the viewer. Both `print` and
// `expect` get their text from value(), so what one prints is what the other compares. A wrong
// `expect` is counted and the script goes on, while a ScriptError, thrown by the helpers here and
// by fail(), unwinds to runLine() and ends the script. Between games, store commands work on the
// same save file through offlineStore(), which `boot` closes before the game opens that file.
struct ScriptError {
  std::string message;
};

// Takes the whole word or nothing: for "12x" from_chars stops at the x, so r.ptr is not the end
// and the word is refused. Empty words and numbers beyond 64 bits come back as an error code.
long long toInt(const std::string& s, const char* what) {
  long long v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc{} || r.ptr != s.data() + s.size())
    throw ScriptError{std::string(what) + " must be an integer, got \"" + s + "\""};
  return v;
}

// std::stod stops quietly at the first odd character and also accepts "inf" and "nan", hence the
// checks on `used` and on isfinite: "1.5s" uses 3 of 4 characters and is refused. Its own
// exceptions are swallowed so that every failure ends in the one message below.
double toNumber(const std::string& s, const char* what) {
  try {
    std::size_t used = 0;
    double v = std::stod(s, &used);
    if (used == s.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  throw ScriptError{std::string(what) + " must be a finite number, got \"" + s + "\""};
}

// Keeps word borders visible in the output: a word with a blank in it is quoted, and an empty one
// shows as quotes instead of vanishing.
std::string quoteIfNeeded(const std::string& w) {
  if (w.empty() || w.find_first_of(" \"\t\\") != std::string::npos) return formatJsonString(w);
  return w;
}

// `from` is the first word taken; callers pass 1 to leave out the command itself.
std::string joinWords(const std::vector<std::string>& w, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < w.size(); ++i) {
    if (i > from) s += ' ';
    s += quoteIfNeeded(w[i]);
  }
  return s;
}

// Both bounds count the command word too, so "key NAME" is 2 to 2 and "boot [SCENE]" is 1 to 2.
void need(const std::vector<std::string>& w, std::size_t min, std::size_t max, const char* usage) {
  if (w.size() < min || w.size() > max) throw ScriptError{std::string("usage: ") + usage};
}

/// Field values typed in a script, read in the same syntax the runner prints them.
nlohmann::json textToJson(const std::string& text) {
  // Null is how a script clears a reference or another field that accepts it.
  if (text == "none") return nullptr;
  // A printed vector becomes a JSON array by swapping its brackets: "(0, 30)" is parsed as "[0,
  // 30]". With parentheses around it, text that does not parse is an error and not a bare word.
  if (!text.empty() && text.front() == '(' && text.back() == ')') {
    std::string inner = "[" + text.substr(1, text.size() - 2) + "]";
    try {
      return nlohmann::json::parse(inner);
    } catch (const std::exception&) {
      throw ScriptError{"malformed vector " + text};
    }
  }
  // Numbers, true, false and quoted strings parse as JSON and keep their type, so 12 is a number
  // here and "12" in quotes a string.
  try {
    return nlohmann::json::parse(text);
  } catch (const std::exception&) {
    return text;  // a bare word: an object or template name
  }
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
  // Walks "Panel/Button" part by part: the first name is looked up in the whole world, each
  // further one only among the children of the object found so far. A part that is not found ends
  // the walk with null.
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

// The one wording for a notification, shared by `print notifications` and the value `notification
// N`, so a printed line can be copied into an `expect`.
std::string describeNotification(const ScheduledNotification& s) {
  return "title=" + formatJsonString(s.title) + " text=" + formatJsonString(s.text) + " fire=" + Clock::format(s.fire) +
         " channel=" + formatJsonString(s.channel);
}

// Matches without recursion by remembering only the latest star and the place in the text where
// its share ends. For "a*c" against "abcc" the star first takes nothing, then "b", then "bc", and
// the last c matches at the end of the text.
bool globMatch(std::string_view p, std::string_view t) {
  std::size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && p[pi] == '*') {
      // The star starts out standing for no characters; `mark` is where the text goes on after it.
      star = pi++;
      mark = ti;
    } else if (star != std::string_view::npos) {
      // A mismatch after a star: let the star take one character more and try the rest of the
      // pattern again from there.
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The text is used up; it matches only if the pattern is too, apart from the trailing stars
  // skipped above.
  return pi == p.size();
}

namespace {
/// "R MB (peak P MB)": this process's resident memory now and at its highest, from /proc.
std::string residentMemory() {
  std::ifstream status("/proc/self/status");
  // -1 means "line not found", so a system without these /proc entries gives "unknown" and not a
  // false 0.
  long long rss = -1, peak = -1;
  for (std::string line; std::getline(status, line);) {
    // The number follows the label after some padding; atoll skips the padding and stops before
    // the unit.
    if (line.rfind("VmRSS:", 0) == 0) rss = std::atoll(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) peak = std::atoll(line.c_str() + 6);
  }
  if (rss < 0 || peak < 0) return "unknown";
  // From kB to MB with one decimal: dividing by 102.4 gives tenths of a MB, which are rounded and
  // then divided by 10. 12345 kB is 120.56 tenths, rounded to 121, shown as 12.1.
  auto mb = [](long long kb) { return formatFloat(static_cast<float>(std::lround(kb / 102.4)) / 10.0f); };
  return mb(rss) + " MB (peak " + mb(peak) + " MB)";
}
}  // namespace

// Without a seed in the options the runner uses the same number as GameOptions does by default, so
// runs are repeatable. Without a save it makes a temporary folder for one; a non-empty tempDir_
// then marks the folder as the runner's own, to be deleted at the end.
ScenarioRunner::ScenarioRunner(RunnerOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out), seed_(options_.seed.value_or(0x6d6f7276616c6f6eULL)) {
  if (options_.save) {
    savePath_ = *options_.save;
  } else {
    // Two random numbers in the name keep runners started side by side out of each other's folder.
    std::random_device rd;
    tempDir_ = std::filesystem::temp_directory_path() /
               ("morvalon-run-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(tempDir_);
    savePath_ = tempDir_ / "save.db";
  }
}

ScenarioRunner::~ScenarioRunner() {
  // Both may hold the save file open and write to it while closing, so they must go before the
  // folder is deleted.
  game_.reset();
  offline_.reset();
  if (!tempDir_.empty()) {
    // The error code version of remove_all is used because an exception must not leave a
    // destructor. A save named in the options is not touched.
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

// Also called just for its check, with the result thrown away, wherever a command needs a running
// game before it reaches into game_.
World& ScenarioRunner::world() {
  if (!game_ || !game_->running()) throw ScriptError{"the game is not running (use boot first)"};
  return game_->world();
}

// Must never return: execute() and value() end in a call to it without a return after it, and
// callers use pointers right after the check that calls it.
void ScenarioRunner::fail(const std::string& message) { throw ScriptError{message}; }

SaveStore& ScenarioRunner::offlineStore() {
  // Opened on first use and kept until the next `boot`, so that several store commands between two
  // games share one open store.
  if (!offline_) offline_ = SaveStore::open(savePath_, [this](std::string_view l) { out_ << l << '\n'; });
  return *offline_;
}

int ScenarioRunner::run(std::istream& script) {
  // The start of the time that the value `elapsed` measures.
  started_ = std::chrono::steady_clock::now();
  std::string line;
  int lineNo = 0;
  bool broken = false;
  while (std::getline(script, line)) {
    ++lineNo;
    // A line that cannot be carried out stops the script, since the lines after it would run in a
    // state the script did not mean.
    if (!runLine(line, lineNo)) {
      broken = true;
      break;
    }
  }
  // A script that ends without `quit` still gets a clean end here, before the summary. After a
  // broken line the game stays up until the destructor.
  if (!broken && game_ && game_->running()) game_->quit();
  out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
  // The result is 2 for a broken script, even if expectations failed before it, 1 for failed
  // expectations alone and 0 when all passed.
  if (broken) return 2;
  return failed_ > 0 ? 1 : 0;
}

bool ScenarioRunner::runLine(const std::string& raw, int lineNo) {
  line_ = lineNo;
  std::string_view sv(raw);
  while (!sv.empty() && (sv.front() == ' ' || sv.front() == '\t')) sv.remove_prefix(1);
  // getline removes only the line feed, so an empty line of a file with CRLF endings arrives as a
  // lone "\r".
  if (sv.empty() || sv.front() == '#' || sv == "\r") return true;
  std::string err;
  auto parsed = splitScriptLine(sv, err);
  if (!parsed) {
    out_ << "ERROR line " << lineNo << ": " << err << '\n';
    return false;
  }
  try {
    // execute() either returns true or throws; the false that ends the script comes from the
    // handler below.
    return execute(*parsed, lineNo);
  } catch (const ScriptError& e) {
    out_ << "ERROR line " << lineNo << ": " << e.message << '\n';
    return false;
  }
}

void ScenarioRunner::makeRenderer() {
  RendererOptions ro;
  // Renderer warnings go into the run's own output, in order with the script's results.
  ro.warn = [this](const std::string& m) { out_ << "warning: " << m << '\n'; };
  renderer_ = std::make_unique<Renderer>(std::move(ro));
}

// A game that wants to end only raises a flag in its world; this is where the runner acts on it.
// Each command that may have run game code calls it last, because quit() destroys the world and
// references into it are dead afterwards.
void ScenarioRunner::honourQuit() {
  if (!game_ || !game_->running() || !game_->world().quitRequested()) return;
  out_ << "quit: the game asked to end\n";
  game_->quit();
}

void ScenarioRunner::runFrames(long long n) {
  World& w = world();
  for (long long i = 0; i < n; ++i) {
    // The frame comes first, so the renderer and the viewer see its result. Both get the script's
    // fixed frame time, 1/60 s at a rate of 60, and not real time, so pictures do not depend on
    // the machine's speed.
    w.frame(clock_.next());
    if (renderer_) renderer_->advance(w, 1.0f / static_cast<float>(clock_.rate()));
    if (viewer_) viewer_->show(w, 1.0f / static_cast<float>(clock_.rate()));
    // Frames still to come are dropped once the game asks to end. The quit itself waits until
    // after the loop, which still uses `w`.
    if (w.quitRequested()) break;
  }
  honourQuit();
}

// Finds the object a command names: "tag:T" by tag, "type:C" by component type, else a name or a
// path of names. Null means no such object, and each caller decides whether that is an error; an
// unknown component type always is one.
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
  // For "A/B/C" `slash` is 1 and `next` 3, so B is looked up first; then `slash` is 3, `next` is
  // npos and the rest, C, is the last part.
  while (o && slash != std::string::npos) {
    const std::size_t next = which.find('/', slash + 1);
    o = o->findChild(std::string_view(which).substr(slash + 1, next == std::string::npos ? std::string::npos
                                                                                          : next - slash - 1));
    slash = next;
  }
  return o;
}

bool ScenarioRunner::execute(const ScriptLine& l, int lineNo) {
  const auto& w = l.words;
  if (w.empty()) fail("empty command");
  const std::string& cmd = w[0];

  if (cmd == "expect") {
    // With an " = " after it the line is not this form and goes on to the ordinary comparison
    // below.
    if (w.size() >= 2 && (w[1] == "log" || w[1] == "nolog") && !l.expected) {
      need(w, 3, 3, "expect log \"TEXT\" | expect nolog \"TEXT\"");
      // Only lines written since the last `print log` count, as that empties the log. The Game
      // object outlives `quit`, so its closing lines can still be tested; before the first boot
      // nothing has been logged and `nolog` passes.
      const bool seen = game_ ? game_->log().containsSinceDrain(w[2]) : false;
      const bool want = w[1] == "log";
      if (seen == want) {
        ++passed_;
      } else {
        ++failed_;
        out_ << "FAIL line " << lineNo << ": " << w[1] << ' ' << formatJsonString(w[2])
             << (want ? " expected a line equal to it, none was written" : " expected no such line, one was written")
             << '\n';
      }
      return true;
    }
    if (!l.expected) fail("usage: expect VALUE... = EXPECTED");
    if (w.size() >= 2 && (w[1] == "elapsed" || w[1] == "memory"))
      fail(w[1] + " is a measurement of this machine, different on every run: print it, never expect it");
    // The comparison is on the exact text, so the expected side must be written as `print` shows
    // it: a label in quotes, a missing object as missing.
    const std::string got = value(w, 1);
    if (got == *l.expected) {
      ++passed_;
    } else {
      ++failed_;
      out_ << "FAIL line " << lineNo << ": " << joinWords(w, 1) << " expected " << *l.expected << ", got " << got
           << '\n';
    }
    return true;
  }
  if (l.expected) fail("\" = \" only belongs in an expect line");

  if (cmd == "shot") {
    need(w, 2, 2, "shot FILE.png");
    World& wd = world();
    // Scripts that take pictures keep a renderer from now on (and from each later boot), so
    // trails have a history; scripts that never do pay nothing for drawing in their frames.
    takesShots_ = true;
    if (!renderer_) makeRenderer();
    // Pictures have the reference size, whatever the size of a viewer's window.
    Canvas canvas(static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight));
    renderer_->draw(wd, canvas, 0.0f);
    std::string err;
    if (!writePng(canvas, w[1], err)) fail(err);
    out_ << "shot " << w[1] << '\n';
    return true;
  }
  if (cmd == "boot") {
    need(w, 1, 2, "boot [SCENE]");
    if (game_ && game_->running()) fail("the game is already running (quit or crash first)");
    // The game is about to open the same save file, so the runner's own store has to let go of it
    // first.
    offline_.reset();
    // What is not set here keeps its default: notifications and sounds are only recorded, which is
    // what the values `notification`, `sounds` and `sound` read.
    GameOptions go;
    go.assets = options_.assets;
    go.save = savePath_;
    go.seed = seed_;
    go.logFile = options_.logFile;
    game_ = std::make_unique<Game>(go);
    std::string error;
    if (!game_->boot(w.size() > 1 ? w[1] : "Mainmenu", error)) fail("boot failed: " + error);
    // A new game gets a new renderer: no trails carried over.
    renderer_.reset();
    if (takesShots_ || options_.window) makeRenderer();
    // The viewer is opened once and kept for later boots. If none could be shown, viewerTried_
    // stops each further boot from trying again.
    if (options_.window && !viewerTried_) {
      viewerTried_ = true;
      viewer_ = openRunViewer(out_);
    }
    if (pendingClock_) {
      // The text was parsed once when `clock` stored it, so the result can be used without a
      // check. It is set after boot() has returned, so the first scene is already loaded by then.
      game_->world().clock().set(*Clock::parse(*pendingClock_));
      pendingClock_.reset();
    }
    clock_.setRate(clock_.rate());
    return true;
  }
  if (cmd == "quit" || cmd == "crash") {
    need(w, 1, 1, cmd == "quit" ? "quit" : "crash");
    // Called for its check only: ending a game that is not running is an error.
    world();
    if (cmd == "quit") game_->quit();
    else game_->crash();
    return true;
  }
  if (cmd == "fps") {
    need(w, 2, 2, "fps N");
    const long long n = toInt(w[1], "fps");
    // The upper bound also keeps the value within an int for the cast below.
    if (n < 1 || n > 100000) fail("fps must be between 1 and 100000");
    clock_.setRate(static_cast<int>(n));
    return true;
  }
  if (cmd == "frames") {
    need(w, 2, 2, "frames N");
    const long long n = toInt(w[1], "frames");
    if (n < 0) fail("frames must not be negative");
    runFrames(n);
    return true;
  }
  if (cmd == "seconds") {
    need(w, 2, 2, "seconds S");
    const double s = toNumber(w[1], "seconds");
    if (s < 0) fail("seconds must not be negative");
    // Rounded to the nearest whole frame: at 60 frames a second 0.5 gives 30 frames, 0.01 (0.6 of
    // a frame) gives one and 0.008 gives none.
    runFrames(std::llround(s * clock_.rate()));
    return true;
  }
  if (cmd == "key") {
    need(w, 2, 2, "key NAME");
    auto k = keyFromName(w[1]);
    if (!k) fail("unknown key \"" + w[1] + "\"");
    world().input().pressKey(*k);
    if (*k == Key::Escape) {  // back, as the window's Escape and a phone's back button do
      // Done at once and not in the next frame, and going back may make the game ask to end, hence
      // the check after it.
      goBack(world());
      honourQuit();
    }
    return true;
  }
  if (cmd == "axis") {
    need(w, 3, 3, "axis keyboard|touch V");
    if (w[1] != "keyboard" && w[1] != "touch") fail("the axis is keyboard or touch, not \"" + w[1] + "\"");
    world().input().holdAxis(w[1] == "keyboard" ? Axis::Keyboard : Axis::Touch,
                             static_cast<float>(toNumber(w[2], "the axis value")));
    return true;
  }
  if (cmd == "click") {
    need(w, 2, 2, "click OBJ");
    GameObject* o = resolve(w[1]);
    // A click on something missing, without a button or inactive is reported and the script goes
    // on; only the last branch presses.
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
    return true;
  }
  if (cmd == "type") {
    need(w, 3, 3, "type OBJ TEXT");
    GameObject* o = resolve(w[1]);
    // A missing object is only reported, as with a click, but an object without a text entry is an
    // error in the script.
    if (!o) {
      out_ << "ignored: no object " << w[1] << '\n';
      return true;
    }
    TextInput* entry = o->getComponent<TextInput>();
    if (!entry) fail(w[1] + " has no text entry");
    entry->replace(w[2]);
    return true;
  }
  // Runs an operation of a component by its registered name. Unlike `click`, every name that does
  // not resolve is an error.
  if (cmd == "call") {
    need(w, 4, 5, "call OBJ COMPONENT OP [INT]");
    GameObject* o = resolve(w[1]);
    if (!o) fail("no object " + w[1]);
    const TypeInfo* t = world().registry().find(w[2]);
    if (!t) fail("unknown component \"" + w[2] + "\"");
    Component* c = o->getComponent(t);
    if (!c) fail(w[1] + " carries no " + w[2]);
    const OpInfo* op = t->op(w[3]);
    if (!op) fail(w[2] + " has no operation \"" + w[3] + "\"");
    // Operations are always called with a number; a script that gives none passes 0.
    long long arg = 0;
    if (w.size() == 5) {
      arg = toInt(w[4], "the argument");
      if (arg < INT32_MIN || arg > INT32_MAX) fail("the argument must fit in 32 bits");
    }
    op->call(*c, static_cast<int32_t>(arg));
    honourQuit();
    return true;
  }
  if (cmd == "set") {
    need(w, 5, 64, "set OBJ COMPONENT FIELD VALUE");
    // A vector may be written as printed, "(0, 30)", spaces and all.
    std::string value = w[4];
    // The line was split at blanks, so "(0, 30)" arrives as "(0," and "30)" and is put together
    // again with one blank between the words.
    for (std::size_t i = 5; i < w.size(); ++i) value += " " + w[i];
    setField(w[1], w[2], w[3], value);
    return true;
  }
  if (cmd == "tag") {
    need(w, 3, 3, "tag OBJ TAG");
    GameObject* o = resolve(w[1]);
    if (!o) fail("no object " + w[1]);
    o->setTag(w[2]);
    return true;
  }
  if (cmd == "move") {
    need(w, 4, 5, "move OBJ X Y [Z]");
    GameObject* o = resolve(w[1]);
    if (!o) fail("no object " + w[1]);
    // Without a Z the object keeps its present depth.
    const Vec3 p = o->transform().position();
    o->transform().setPosition({static_cast<float>(toNumber(w[2], "X")), static_cast<float>(toNumber(w[3], "Y")),
                                w.size() == 5 ? static_cast<float>(toNumber(w[4], "Z")) : p.z});
    return true;
  }
  if (cmd == "spawn") {
    need(w, 4, 4, "spawn TEMPLATE X Y");
    std::string error;
    // `error` is filled by the assets when the template cannot be loaded and becomes the script's
    // error as it stands.
    TemplatePtr t = world().assets().templ(w[1], error);
    if (!t) fail(error);
    world().instantiate(TemplateRef{t},
                        {static_cast<float>(toNumber(w[2], "X")), static_cast<float>(toNumber(w[3], "Y")), 0.0f});
    return true;
  }
  if (cmd == "store") {
    storeCommand(w);
    return true;
  }
  if (cmd == "clock") {
    need(w, 2, 2, "clock YYYY-MM-DDTHH:MM:SS");
    auto t = Clock::parse(w[1]);
    // Checked even when no game runs, so a bad date is reported on its own line and not at a later
    // boot.
    if (!t) fail("not a date and time: \"" + w[1] + "\" (expected YYYY-MM-DDTHH:MM:SS)");
    if (game_ && game_->running()) game_->world().clock().set(*t);
    else pendingClock_ = w[1];
    return true;
  }
  if (cmd == "seed") {
    need(w, 2, 2, "seed N");
    // Kept for later boots as well as given to a running game. A negative number wraps around: -1
    // becomes the largest 64-bit seed.
    seed_ = static_cast<uint64_t>(toInt(w[1], "the seed"));
    if (game_ && game_->running()) game_->world().random().reseed(seed_);
    return true;
  }
  if (cmd == "print") {
    if (w.size() == 2 && w[1] == "log") {
      if (!game_) return true;
      std::size_t dropped = 0;
      // Draining empties the log, so a later `expect log` sees only lines written after this
      // point.
      auto lines = game_->log().drain(&dropped);
      if (dropped) out_ << "log: (" << dropped << " earlier lines not kept)\n";
      for (auto& line : lines) out_ << "log: " << line << '\n';
      return true;
    }
    if (w.size() == 2 && w[1] == "notifications") {
      if (!game_ || !game_->running()) fail("the game is not running (use boot first)");
      const auto& pending = game_->notifications().pending();
      // Counted from 1, the same numbers that the value `notification N` takes.
      for (std::size_t n = 0; n < pending.size(); ++n)
        out_ << "notification " << n + 1 << " = " << describeNotification(pending[n]) << '\n';
      return true;
    }
    if (w.size() == 2 && w[1] == "store") {
      SaveStore& s = (game_ && game_->running()) ? game_->store() : offlineStore();
      for (auto& [k, v] : s.entries()) out_ << "store " << quoteIfNeeded(k) << " = " << v << '\n';
      return true;
    }
    // Prints the question with its answer, such as "scene = Mainmenu", which makes an expectation
    // once "expect" is put before it.
    out_ << joinWords(w, 1) << " = " << value(w, 1) << '\n';
    return true;
  }
  fail("unknown command \"" + cmd + "\"");
}

void ScenarioRunner::storeCommand(const std::vector<std::string>& w) {
  if (w.size() < 2) fail("usage: store set KEY VALUE | store remove KEY | store clear");
  // A running game is changed through its own store, so it sees the new value; otherwise the
  // runner's store on the same file is used.
  SaveStore& s = (game_ && game_->running()) ? game_->store() : offlineStore();
  if (w[1] == "set") {
    need(w, 4, 4, "store set KEY VALUE");
    const long long v = toInt(w[3], "the value");
    // Refused here because the cast below would silently change a larger number.
    if (v < INT32_MIN || v > INT32_MAX) fail("the value must fit in 32 bits");
    s.write(w[2], static_cast<int32_t>(v));
  } else if (w[1] == "remove") {
    need(w, 3, 3, "store remove KEY");
    s.remove(w[2]);
  } else if (w[1] == "clear") {
    need(w, 2, 2, "store clear");
    s.clear();
  } else {
    fail("unknown store command \"" + w[1] + "\"");
  }
  // Straight to the file, as if another program had changed it.
  s.commit();
  // With no game running the store is also flushed, beyond the commit that both cases get.
  if (!(game_ && game_->running())) s.flush();
}

// Answers the question that starts at word `i`; `n` counts the words from there, so "expect field
// OBJ COMPONENT FIELD" has `i` 1 and `n` 4. Something that is not there gives a word such as
// missing, absent or none, which a script can expect, while a malformed question is an error.
std::string ScenarioRunner::value(const std::vector<std::string>& w, std::size_t i) {
  if (i >= w.size()) fail("which value?");
  const std::string& what = w[i];
  const std::size_t n = w.size() - i;
  if (what == "elapsed") {  // for measurements only
    if (n != 1) fail("usage: elapsed");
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
    // An object without a Text gives the same answer as no object at all.
    return t ? formatJsonString(t->text) : "missing";
  }
  if (what == "field") {
    if (n != 4) fail("usage: field OBJ COMPONENT FIELD");
    return fieldValue(w[i + 1], w[i + 2], w[i + 3]);
  }
  if (what == "store") {
    if (n != 2) fail("usage: store KEY");
    SaveStore& s = (game_ && game_->running()) ? game_->store() : offlineStore();
    // has() is asked first because read() with its fallback of 0 could not tell a stored 0 from a
    // missing key.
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
    // The check for less than 1 comes before the cast, which would turn a negative number into a
    // huge one. With two pending, N = 3 gives none.
    if (k < 1 || static_cast<std::size_t>(k) > pending.size()) return "none";
    return describeNotification(pending[static_cast<std::size_t>(k - 1)]);
  }
  if (what == "sounds") {
    if (n != 1) fail("usage: sounds");
    world();
    const Sounds& played = game_->sounds();
    // Says how many sounds are no longer in the list, as in "(5 earlier) ", so a shortened list is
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

// Component and field names are checked before the object is, so a misspelt name is an error even
// when the object is gone. Transform and GameObject are answered by hand, ahead of the registry
// lookup.
std::string ScenarioRunner::fieldValue(const std::string& obj, const std::string& comp, const std::string& field) {
  GameObject* o = resolve(obj);
  if (comp == "Transform") {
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
    // The object's own switch, not that of its parents: below an inactive parent this can be true
    // while the value `object` shows active=false.
    if (field == "active") return o->activeSelf() ? "true" : "false";
    fail("GameObject has name, tag and active, not \"" + field + "\"");
  }
  const TypeInfo* t = world().registry().find(comp);
  if (!t) fail("unknown component \"" + comp + "\"");
  const FieldInfo* f = t->field(field);
  if (!f) fail(comp + " has no field \"" + field + "\"");
  if (!o) return "missing";
  Component* c = o->getComponent(t);
  if (!c) return "missing";
  return f->print(*c);
}

void ScenarioRunner::setField(const std::string& obj, const std::string& comp, const std::string& field,
                              const std::string& text) {
  GameObject* o = resolve(obj);
  // Reading a field of a missing object gives "missing", but setting one has no effect to report
  // and is an error.
  if (!o) fail("no object " + obj);
  if (comp == "Transform") {
    nlohmann::json j = textToJson(text);
    if (field == "rotation" && j.is_number()) {
      o->transform().setRotation(j.get<float>());
      return;
    }
    if ((field == "position" || field == "localPosition") && j.is_array() && (j.size() == 2 || j.size() == 3) &&
        j[0].is_number() && j[1].is_number()) {
      Vec3 v{j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : o->transform().position().z};
      if (field == "position") o->transform().setPosition(v);
      else o->transform().setLocalPosition(v);
      return;
    }
    fail("Transform " + field + " cannot take " + text);
  }
  if (comp == "GameObject") {
    nlohmann::json j = textToJson(text);
    if (field == "name" && j.is_string()) o->setName(j.get<std::string>());
    else if (field == "tag" && j.is_string()) o->setTag(j.get<std::string>());
    else if (field == "active" && j.is_boolean()) o->setActive(j.get<bool>());
    else fail("GameObject " + field + " cannot take " + text);
    return;
  }
  const TypeInfo* t = world().registry().find(comp);
  if (!t) fail("unknown component \"" + comp + "\"");
  const FieldInfo* f = t->field(field);
  if (!f) fail(comp + " has no field \"" + field + "\"");
  Component* c = o->getComponent(t);
  if (!c) fail(obj + " carries no " + comp);
  // Lets the field's check and assignment look up names among the objects alive now.
  LiveContext ctx(world());
  nlohmann::json j = textToJson(text);
  std::string err = f->check(j, ctx);
  // A bare name may mean a reference. If the field refuses the plain string, it is offered as
  // {"object": name} and then as {"template": name}, and the first form accepted wins, so a live
  // object comes before a template of the same name. If neither fits, the message about the string
  // as typed remains.
  if (!err.empty() && j.is_string()) {
    for (const char* key : {"object", "template"}) {
      nlohmann::json alt = {{key, j.get<std::string>()}};
      if (f->check(alt, ctx).empty()) {
        j = alt;
        err.clear();
        break;
      }
    }
  }
  // Nothing has been assigned up to here, so a refused value leaves the field as it was.
  if (!err.empty()) fail(comp + "." + field + ": " + err);
  f->assign(*c, j, ctx);
}

}  // namespace mv
