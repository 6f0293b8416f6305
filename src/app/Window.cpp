// Window.cpp — the SDL2 front end. The world runs one frame per 60th of a second (with vsync,
// per refresh of the display) on the real clock; the Renderer draws into a Canvas the size of
// the window, shown as a streaming texture. A frame whose picture is the one already on screen
// (the same picture stamp) is neither drawn nor shown: a menu or a pause left alone costs next
// to nothing. Between frames the window sleeps in SDL_WaitEventTimeout until the next frame is
// due; an event wakes it at once and is handled as it comes.
#include "app/Window.h"

#include <algorithm>      // Required for: std::min()
#include <cmath>          // Required for: std::sqrt(), std::lround()
#include <cstdlib>        // Required for: std::getenv()
#include <iostream>       // Required for: std::cerr (the window's own warnings)
#include <optional>       // Required for: std::optional
#include <ostream>
#include <string_view>    // Required for: std::string_view
#include <unordered_map>  // Required for: std::unordered_map
#include <vector>         // Required for: std::vector

#include <SDL.h>

#include "app/Demo.h"
#include "app/Game.h"
#include "app/Gamepads.h"
#include "app/SdlAudio.h"
#include "app/WindowState.h"
#include "platform/audio/CueSounds.h"
#include "platform/render/FocusMove.h"
#include "platform/render/PictureStamp.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace mv {

namespace {

/// The button a gamepad's A presses in a run (as the "Feuer" button: bought shots first).
constexpr const char* kFireButton = "ShootButton";

/// Removes the last UTF-8 code point.
void popCodePoint(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xc0) != 0x80) break;
  }
}

#ifdef __EMSCRIPTEN__
/// The most pixels a page draws in its play area each frame: a phone held upright at twice the
/// density of a desktop screen (780×1387) and a bit more.
constexpr double kPagePlayPixels = 1.2e6;
#endif

/// Draws the world into a canvas the size of the window's pixels (in a page at most about
/// kPagePlayPixels in the play area, scaled up) and shows it; false when nothing was shown
/// (minimised, no texture).
bool presentFrame(SDL_Renderer* sdl, SDL_Texture*& texture, Canvas& canvas, Renderer& renderer, World& world, float dt) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl, &w, &h);
  if (w <= 0 || h <= 0) return false;  // minimised
#ifdef __EMSCRIPTEN__
  // A phone's dense screen has three times the pixels of a desktop's in each direction: beyond
  // kPagePlayPixels in the play area the frame is drawn smaller and WebGL scales it up (the
  // browser has to copy every drawn pixel to the GPU each frame).
  if (const Viewport full = Renderer::viewport(w, h); static_cast<double>(full.w) * full.h > kPagePlayPixels) {
    const double s = std::sqrt(kPagePlayPixels / (static_cast<double>(full.w) * full.h));
    w = std::max(1, static_cast<int>(std::lround(w * s)));
    h = std::max(1, static_cast<int>(std::lround(h * s)));
  }
#endif
  bool whole = false;  // a new texture takes the whole canvas, the bars too
  if (w != canvas.width() || h != canvas.height() || !texture) {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    canvas.resize(w, h);
    whole = true;
  }
  renderer.draw(world, canvas, dt);
  if (!texture) return false;
  // nothing is drawn outside the play area after the canvas's first frame: only the play
  // area goes to the texture (beside a 9:16 picture on a wide screen, most of it is bars)
  const Viewport vp = Renderer::viewport(w, h);
  const SDL_Rect area{vp.x, vp.y, vp.w, vp.h};
  if (whole) SDL_UpdateTexture(texture, nullptr, canvas.data(), w * 4);
  else SDL_UpdateTexture(texture, &area, canvas.data() + (static_cast<std::size_t>(vp.y) * w + vp.x), w * 4);
  SDL_RenderClear(sdl);
  SDL_RenderCopy(sdl, texture, nullptr, nullptr);
  SDL_RenderPresent(sdl);
  return true;
}

/// The displays as SDL sees them, in its order; empty when not even the first one answers.
std::vector<DisplayArea> displayAreas() {
  std::vector<DisplayArea> out;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect b{}, u{};
    if (SDL_GetDisplayBounds(i, &b) != 0) {
      if (i == 0) return {};
      out.push_back({});  // keeps the indices SDL's; an empty display is never chosen
      continue;
    }
    if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
    out.push_back({{b.x, b.y, b.w, b.h}, {u.x, u.y, u.w, u.h}});
  }
  return out;
}

/// How the window is to open: at a size asked for (centred), else where `remembered` says
/// (placeWindow(): the remembered size and place when they still fit, else the largest 9:16 size
/// that fits the display), and in fullscreen when it closed so.
struct WindowRequest {
  int width = 0, height = 0;  ///< 0: as remembered, or fitted
  WindowState remembered;
};

/// Opens the window; false (after one line on `out` saying why) when there is no display.
/// Whether a window can be shown: a display is named and SDL reaches it with a real driver
/// (one line on `out` when not). SDL's video stays started for the window that follows.
bool displayReachable(std::ostream& out) {
#ifdef __EMSCRIPTEN__
  // the page's canvas is the display
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    out << "morvalon: cannot draw into the page (" << SDL_GetError() << ")";
    return false;
  }
  return true;
#else
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    out << "morvalon: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    out << "morvalon: cannot open the display (" << SDL_GetError() << ")";
    return false;
  }
  // SDL falls back to an invisible driver when the display cannot be reached; that is no
  // window for a player (unless someone asked for it by name, as a smoke test does)
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
      !(asked && std::string_view(asked) == driver)) {
    out << "morvalon: cannot open the display " << (x11 && *x11 ? x11 : wayland);
    SDL_Quit();
    return false;
  }
  return true;
#endif
}

bool openDisplay(std::ostream& out, SDL_Window*& window, SDL_Renderer*& sdl, const WindowRequest& request = {}) {
  if (!displayReachable(out)) return false;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  const bool sized = request.width > 0 && request.height > 0;
  const WindowPlacement place = sized ? WindowPlacement{request.width, request.height, std::nullopt, 0}
                                      : placeWindow(request.remembered, displayAreas());
  const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(place.display));
  window = SDL_CreateWindow("Morvalon", place.position ? place.position->x : centred,
                            place.position ? place.position->y : centred, place.width, place.height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    out << "morvalon: cannot open a window (" << SDL_GetError() << ")";
    SDL_Quit();
    return false;
  }
  if (!sized && request.remembered.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
#ifdef __EMSCRIPTEN__
  // the browser paces the frames (requestAnimationFrame); WebGL draws them
  sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
#else
  sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
#endif
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl) {
    out << "morvalon: cannot draw into the window (" << SDL_GetError() << ")";
    SDL_DestroyWindow(window);
    SDL_Quit();
    return false;
  }
  return true;
}

void closeDisplay(SDL_Window* window, SDL_Renderer* sdl) {
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

/// The runner's frames in a window, paced by vsync; closing the window stops the showing only.
class WindowViewer : public RunViewer {
 public:
  WindowViewer(SDL_Window* window, SDL_Renderer* sdl) : window_(window), sdl_(sdl) {}
  ~WindowViewer() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (window_) closeDisplay(window_, sdl_);
  }
  void show(World& world, float dt) override {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        closeDisplay(window_, sdl_);
        window_ = nullptr;
        return;
      }
    presentFrame(sdl_, texture_, canvas_, renderer_, world, dt);
  }
  void takeCues(World& world) override { renderer_.takeCues(world); }

 private:
  SDL_Window* window_;
  SDL_Renderer* sdl_;
  SDL_Texture* texture_ = nullptr;
  Canvas canvas_;
  Renderer renderer_;
};

}  // namespace

struct GameWindow::Impl {
  Impl(Game& game, SDL_Window* window, SDL_Renderer* sdl, std::filesystem::path stateFile, LoadedWindowState loaded)
      : game_(game), window_(window), sdl_(sdl), stateFile_(std::move(stateFile)), stateWritable_(loaded.writable),
        state_(loaded.state) {
    RendererOptions ro;
    ro.warn = [this](const std::string& m) {
      game_.log().write(m);
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", m.c_str());
    };
    renderer_ = std::make_unique<Renderer>(std::move(ro));
    SDL_RendererInfo info{};
    vsync_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = SDL_GetPerformanceCounter();
    if (state_.width > 0) game_.sounds().setMuted(state_.muted);  // as the window last closed
    muted_ = game_.sounds().muted();
    noteGeometry();
    SDL_StartTextInput();
    gamepads_ = std::make_unique<Gamepads>([this](std::string_view line) { game_.log().write(std::string(line)); });
  }
  ~Impl() {
    // The sounds may be gone by now (they go before the window): the mute switch is the one
    // seen at the last frame.
    saveState();
    SDL_StopTextInput();
    gamepads_.reset();  // before SDL goes
    if (texture_) SDL_DestroyTexture(texture_);
    closeDisplay(window_, sdl_);
  }

  bool fullscreen() { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

  /// Keeps the windowed size and place; in fullscreen or maximised the window's are not the ones
  /// to come back to.
  void noteGeometry() {
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0 && w <= kMaxWindowSide && h <= kMaxWindowSide) {
      state_.width = w;
      state_.height = h;
    }
    SDL_GetWindowPosition(window_, &x, &y);
    if (std::abs(x) <= kMaxWindowCoordinate && std::abs(y) <= kMaxWindowCoordinate) state_.position = ScreenPoint{x, y};
    else state_.position.reset();
  }

  /// Writes the state file (at close, and when the player flips mute or fullscreen); a failure
  /// is said once.
  void saveState() {
    if (stateFile_.empty() || !stateWritable_) return;
    noteGeometry();
    state_.fullscreen = fullscreen();
    state_.muted = muted_;
    std::string error;
    if (saveWindowState(stateFile_, state_, error) || saveWarned_) return;
    saveWarned_ = true;
    std::cerr << "morvalon: the window's size and the mute switch are not remembered: " << error << "\n";
  }

  bool step() {
    waitForTurn();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (quit_) return false;
    World& w = game_.world();
    w.input().holdAxis(Axis::Keyboard, (keyRight_ ? 1.0f : 0.0f) - (keyLeft_ ? 1.0f : 0.0f));
    w.input().holdAxis(Axis::Touch, touchAxis());
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = std::min(0.1, static_cast<double>(now - last_) / freq_);  // a stall is not a leap
    last_ = now;
    if (!w.cuesWanted()) w.listenForCues(true);
    w.frame(static_cast<Nanos>(dt * 1e9));
    answerCues(w);
    if (w.quitRequested()) return false;
    present(static_cast<float>(dt));
    return true;
  }

  /// What the frame asks to be seen and heard beyond the world itself: its cues become effects
  /// to draw and flourishes to hear, and the sounds follow the scene's music.
  void answerCues(World& w) {
    renderer_->takeCues(w);
    soundCues(w.cues(), w, game_.sounds());
    w.clearCues();
  }

  /// How long a frame lasts: a 60th of a second, or with vsync the display's refresh (what a
  /// present would have waited for).
  double framePeriod() {
    if (vsync_) {
      SDL_DisplayMode mode{};
      const int display = SDL_GetWindowDisplayIndex(window_);
      if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    }
    return 1.0 / 60.0;
  }

  /// Holds the frame back until it is due, a frame's length after the last one began, handling
  /// the events that come meanwhile as they come. (A frame shown with vsync has mostly waited
  /// for the display already; one that was not shown has not.) Less than a millisecond early
  /// is on time.
  void waitForTurn() {
    if (!paced_) return;
    const Uint64 due = last_ + static_cast<Uint64>(framePeriod() * freq_);
    while (!quit_) {
      const Uint64 now = SDL_GetPerformanceCounter();
      if (now >= due) return;
      const int ms = static_cast<int>(static_cast<double>(due - now) * 1000.0 / freq_);
      if (ms <= 0) return;
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, ms)) handle(e);
    }
  }

  World& world() { return game_.world(); }

  /// The touch axis: the pads held (full), else what a gamepad asks for.
  float touchAxis() const {
    const float pads = (padHeld(+1) ? 1.0f : 0.0f) - (padHeld(-1) ? 1.0f : 0.0f);
    return pads != 0.0f ? pads : gamepads_->steer();
  }

  bool padHeld(int side) const {
    for (const auto& [id, s] : pointers_)
      if (s == side) return true;
    return false;
  }

  /// The caret's blink: on for half a second, off for half a second, from the moment the entry
  /// took the keyboard.
  bool caretPhase(const GameObject* focus) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const ObjectId id = focus ? focus->id() : ObjectId{};
    if (!(id == caretOf_)) {
      caretOf_ = id;
      caretSince_ = now;
    }
    return static_cast<uint64_t>(static_cast<double>(now - caretSince_) / (freq_ * 0.5)) % 2 == 0;
  }

  /// Draws and shows the frame, unless its picture is the one on screen (or the window is
  /// minimised: restored, it is drawn again).
  void present(float dt) {
    GameObject* focus = world().get(focus_);
    if (focus && focus->destroyed()) focus = nullptr;
    muted_ = game_.sounds().muted();
    StampExtras extras;
    SDL_GetRendererOutputSize(sdl_, &extras.targetWidth, &extras.targetHeight);
    if (extras.targetWidth <= 0 || extras.targetHeight <= 0) return;
    extras.muted = muted_;
    extras.focus = focus;
    // the renderer rings it only where a press can reach it (not below a modal panel); which
    // buttons those are is worked out while drawing, not on every frame
    GameObject* ringed = world().get(buttonFocus_);
    if (ringed && (ringed->destroyed() || !ringed->activeInHierarchy() || !ringed->getComponent<Button>())) ringed = nullptr;
    extras.buttonFocus = ringed;
    extras.padLeft = padHeld(-1);
    extras.padRight = padHeld(+1);
    extras.caretOn = caretPhase(focus);
    extras.looks = &renderer_->looksNearView(world(), extras.targetWidth, extras.targetHeight);
    extras.effects = renderer_->effectsStamp(world());
    const uint64_t stamp = pictureStamp(world(), extras);  // every frame: it reads the banner's queue
    if (!redraw_ && stamp == shownStamp_) {
      renderer_->advance(world(), dt);  // the trails out of view age as if drawn
      return;
    }
    renderer_->setFocus(focus);
    renderer_->setButtonFocus(ringed);
    renderer_->setPadsHeld(extras.padLeft, extras.padRight);
    renderer_->setMuted(muted_);
    renderer_->setCaretPhase(extras.caretOn);
    if (!presentFrame(sdl_, texture_, canvas_, *renderer_, world(), dt)) return;
    shownStamp_ = stamp;
    redraw_ = false;
    ++presented_;
  }

  /// Window coordinates per renderer pixel (they differ on a high-density display).
  Vec2 pixelScale() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    return {ww > 0 ? static_cast<float>(ow) / ww : 1.0f, wh > 0 ? static_cast<float>(oh) / wh : 1.0f};
  }

  Viewport viewport() {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    return Renderer::viewport(ow, oh);
  }

  /// A window point (in window coordinates) as a point of the reference canvas.
  Vec2 toReference(float wx, float wy) {
    const Vec2 s = pixelScale();
    return Renderer::toReference(viewport(), wx * s.x, wy * s.y);
  }

  Vec2 toWindow(Vec2 ref) {
    const Viewport vp = viewport();
    const Vec2 s = pixelScale();
    const float px = vp.x + vp.w * 0.5f + ref.x * vp.scale, py = vp.y + vp.h * 0.5f - ref.y * vp.scale;
    return {px / s.x, py / s.y};
  }

  Vec2 worldToWindow(Vec2 point) {
    const Vec2 px = Renderer::worldToTarget(world(), viewport(), point);
    const Vec2 s = pixelScale();
    return {px.x / s.x, px.y / s.y};
  }

  void press(int64_t pointer, Vec2 ref) {
    World& w = world();
    focus_ = {};  // a press anywhere but on a text entry leaves it
    buttonFocus_ = {};  // and a finger or the mouse takes over from the keys
    if (Renderer::hasPads(w)) {
      if (Renderer::leftPad().contains(ref)) {
        pointers_[pointer] = -1;
        return;
      }
      if (Renderer::rightPad().contains(ref)) {
        pointers_[pointer] = +1;
        return;
      }
    }
    if (GameObject* entry = renderer_->textInputAt(w, ref)) focus_ = entry->id();
    if (GameObject* b = renderer_->buttonAt(w, ref)) {
      if (b->getComponent<TextInput>()) focus_ = b->id();
      b->getComponent<Button>()->press();  // a locked one says why
      if (pressHook_) pressHook_();
    }
  }

  /// The text entry that has the keyboard: the focused one while it shows; else null.
  GameObject* typingInto() {
    GameObject* o = world().get(focus_);
    if (!o || o->destroyed() || !o->activeInHierarchy() || !o->getComponent<TextInput>() || !o->getComponent<Text>())
      return nullptr;
    return o;
  }

  void typed(const char* utf8) {
    GameObject* o = typingInto();
    if (!o) return;
    o->getComponent<TextInput>()->replace(o->getComponent<Text>()->text + utf8);
  }

  void backspace() {
    GameObject* o = typingInto();
    if (!o) return;
    TextInput* in = o->getComponent<TextInput>();
    Text* t = o->getComponent<Text>();
    std::string s = t->text;
    popCodePoint(s);
    in->replace(s);
  }

  bool goBackKey() {
    world().input().pressKey(Key::Escape);
    return goBack(world());  // the marked "Zurück" of the panel on top; in a run, pause and resume
  }

  void toggleFullscreen() {
    world().input().pressKey(Key::F11);
#ifndef __EMSCRIPTEN__  // in a page the browser's own F11 fills the screen
    const bool leaving = fullscreen();
    if (!leaving) noteGeometry();  // the windowed size and place, to come back to
    SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (leaving && state_.width > 0) {
      // a window that opened in fullscreen has no windowed size of its own to go back to (SDL
      // takes the fullscreen one): the remembered one it is
      SDL_SetWindowSize(window_, state_.width, state_.height);
      if (state_.position) SDL_SetWindowPosition(window_, state_.position->x, state_.position->y);
    }
    saveState();
#endif
  }

  /// A key while a text entry has the keyboard. Letters, digits and the space bar are its text
  /// (they arrive as text input): M does not mute, A and D do not steer, Space does not shoot.
  /// Backspace deletes; Escape leaves the entry and then goes back as it always does.
  void keyWhileTyping(SDL_Keycode sym) {
    switch (sym) {
      case SDLK_BACKSPACE: backspace(); break;
      case SDLK_RETURN: world().input().pressKey(Key::Return); break;
      case SDLK_TAB:  // the keys walk the buttons again
        focus_ = {};
        moveButtonFocus(FocusStep::Next);
        break;
      case SDLK_ESCAPE:
        focus_ = {};
        goBackKey();
        break;
      case SDLK_F11: toggleFullscreen(); break;
      default: break;
    }
  }

  void key(const SDL_KeyboardEvent& k, bool down) {
    const SDL_Keycode sym = k.keysym.sym;
    const bool typing = typingInto() != nullptr;
    // a release always lets go; a press steers only when it is not typed into an entry
    if ((sym == SDLK_LEFT || sym == SDLK_a) && (!down || !typing)) keyLeft_ = down;
    if ((sym == SDLK_RIGHT || sym == SDLK_d) && (!down || !typing)) keyRight_ = down;
    if (!down || k.repeat) {
      if (down && sym == SDLK_BACKSPACE) backspace();  // held backspace keeps deleting
      return;
    }
    if (typing) {
      keyWhileTyping(sym);
      return;
    }
    Input& in = world().input();
    // the menus' focus: Tab and the arrows (left and right only where they do not steer)
    const bool run = Renderer::hasPads(world());
    switch (sym) {
      case SDLK_TAB: moveButtonFocus((k.keysym.mod & KMOD_SHIFT) ? FocusStep::Previous : FocusStep::Next); break;
      case SDLK_UP: moveButtonFocus(FocusStep::Up); break;
      case SDLK_DOWN: moveButtonFocus(FocusStep::Down); break;
      case SDLK_LEFT:
        in.pressKey(Key::Left);
        if (!run) moveButtonFocus(FocusStep::Left);
        break;
      case SDLK_RIGHT:
        in.pressKey(Key::Right);
        if (!run) moveButtonFocus(FocusStep::Right);
        break;
      case SDLK_a: in.pressKey(Key::A); break;
      case SDLK_d: in.pressKey(Key::D); break;
      case SDLK_SPACE: in.pressKey(Key::Space); break;
      case SDLK_u: in.pressKey(Key::U); break;
      case SDLK_p: in.pressKey(Key::P); break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        in.pressKey(Key::Return);
        pressFocused();
        break;
      case SDLK_BACKSPACE:
        in.pressKey(Key::Backspace);
        backspace();
        break;
      case SDLK_ESCAPE:
        buttonFocus_ = {};
        goBackKey();
        break;
      case SDLK_m: {
        in.pressKey(Key::M);
        Sounds& sounds = game_.sounds();
        sounds.setMuted(!sounds.muted());
        game_.log().write(sounds.muted() ? "window: sound muted" : "window: sound on");
        muted_ = sounds.muted();
        saveState();
        break;
      }
      case SDLK_F11: toggleFullscreen(); break;
      default: break;
    }
  }

  void letGo() {
    keyLeft_ = keyRight_ = false;
    gamepads_->letGo();
    pointers_.clear();
  }

  /// The button the keys' or the gamepad's focus is on, while a press can reach it; else null.
  GameObject* focusedButton() {
    if (buttonFocus_ == ObjectId{}) return nullptr;
    for (const auto& [o, box] : renderer_->pressableButtons(world()))
      if (o->id() == buttonFocus_) return o;
    return nullptr;
  }

  /// Moves the focus over the buttons a press can reach (the panel on top); from none, to the
  /// first.
  void moveButtonFocus(FocusStep step) {
    const auto buttons = renderer_->pressableButtons(world());
    std::vector<UiBox> boxes;
    std::optional<std::size_t> from;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      boxes.push_back(buttons[i].second);
      if (buttons[i].first->id() == buttonFocus_) from = i;
    }
    const std::optional<std::size_t> to = moveFocus(boxes, from, step);
    buttonFocus_ = to ? buttons[*to].first->id() : ObjectId{};
  }

  /// Presses the focused button as a finger would; false when the focus is on none.
  bool pressFocused() {
    GameObject* b = focusedButton();
    if (!b) return false;
    if (b->getComponent<TextInput>()) focus_ = b->id();
    b->getComponent<Button>()->press();  // a locked one says why
    if (pressHook_) pressHook_();
    return true;
  }

  /// In a run the gamepad's A is the "Feuer" button.
  void fire() {
    GameObject* f = world().find(kFireButton);
    if (!f || f->destroyed() || !f->activeInHierarchy()) return;
    Button* b = f->getComponent<Button>();
    if (b && b->interactable) b->press();
  }

  /// What a gamepad asks: A the focused button, else fire; B and Start back (in a run: pause,
  /// resume); the d-pad and the stick walk the focus.
  void gamepad(PadIntent intent) {
    switch (intent) {
      case PadIntent::Press:
        if (!pressFocused()) fire();
        break;
      case PadIntent::Back:
        buttonFocus_ = {};
        goBackKey();
        break;
      case PadIntent::Up: moveButtonFocus(FocusStep::Up); break;
      case PadIntent::Down: moveButtonFocus(FocusStep::Down); break;
      case PadIntent::Left: moveButtonFocus(FocusStep::Left); break;
      case PadIntent::Right: moveButtonFocus(FocusStep::Right); break;
      case PadIntent::None: break;
    }
  }

  void handle(const SDL_Event& e) {
    if (PadIntent intent; gamepads_->handle(e, Renderer::hasPads(world()), intent)) {
      gamepad(intent);
      return;
    }
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_KEYDOWN: key(e.key, true); break;
      case SDL_KEYUP: key(e.key, false); break;
      case SDL_TEXTINPUT: typed(e.text.text); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          press(-1, toReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID) pointers_.erase(-1);
        break;
      case SDL_FINGERDOWN: {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        press(static_cast<int64_t>(e.tfinger.fingerId), toReference(e.tfinger.x * ww, e.tfinger.y * wh));
        break;
      }
      case SDL_FINGERUP: pointers_.erase(static_cast<int64_t>(e.tfinger.fingerId)); break;
      case SDL_WINDOWEVENT:
        // releases that happen while another window has the focus never arrive: let go now
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) letGo();
        if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) noteGeometry();
        // what the window shows may be gone or the wrong size: the next frame is drawn whatever its stamp
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          redraw_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // the texture's pixels are gone (its bars too): a new one takes the whole next frame
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        redraw_ = true;
        break;
      default: break;
    }
  }

  Game& game_;
  SDL_Window* window_;
  SDL_Renderer* sdl_;
  std::filesystem::path stateFile_;  // empty: nothing remembered
  bool stateWritable_ = true;
  bool saveWarned_ = false;
  WindowState state_;
  bool muted_ = false;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  Canvas canvas_;
  ObjectId focus_{};
  std::unordered_map<int64_t, int> pointers_;  // pointer (mouse -1, or a finger) -> pad held (-1 / +1)
  bool keyLeft_ = false, keyRight_ = false;
  ObjectId buttonFocus_{};     // the keys' and the gamepad's focus, ringed while it can be pressed
  std::unique_ptr<Gamepads> gamepads_;  // made with the window, gone before SDL
  bool quit_ = false;
  bool vsync_ = false;
  bool paced_ = true;
  double freq_ = 1.0;
  Uint64 last_ = 0;            // when the last frame began
  uint64_t shownStamp_ = 0;    // the picture on screen
  bool redraw_ = true;         // the next frame is drawn whatever its stamp (the first, an exposure)
  uint64_t presented_ = 0;     // frames drawn and shown
  std::function<void()> pressHook_;  // after a press on a button
  ObjectId caretOf_{};         // the entry whose caret blinks, since caretSince_
  Uint64 caretSince_ = 0;
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::open(Game& game, std::ostream& out, int width, int height) {
  const std::filesystem::path file = windowStateFile();
  LoadedWindowState loaded = loadWindowState(file, [](std::string_view line) { std::cerr << line << "\n"; });
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  if (!openDisplay(out, window, sdl, {width, height, loaded.state})) return nullptr;
  return std::unique_ptr<GameWindow>(new GameWindow(std::make_unique<Impl>(game, window, sdl, file, std::move(loaded))));
}

bool GameWindow::step() { return impl_->step(); }
void GameWindow::run() {
  while (impl_->step()) {
  }
}
void GameWindow::setPaced(bool paced) { impl_->paced_ = paced; }
uint64_t GameWindow::presentedFrames() const { return impl_->presented_; }
bool GameWindow::back() { return impl_->goBackKey(); }
void GameWindow::letGo() { impl_->letGo(); }
void GameWindow::redraw() { impl_->redraw_ = true; }
void GameWindow::onButtonPress(std::function<void()> hook) { impl_->pressHook_ = std::move(hook); }
GameObject* GameWindow::focusedButton() { return impl_->focusedButton(); }
GameObject* GameWindow::textEntryAt(Vec2 at) { return impl_->renderer_->textInputAt(impl_->world(), impl_->toReference(at.x, at.y)); }
bool GameWindow::replaceTyped(const std::string& text) {
  GameObject* o = impl_->typingInto();
  if (!o) return false;
  o->getComponent<TextInput>()->replace(text);
  return true;
}
SDL_Window* GameWindow::sdlWindow() { return impl_->window_; }
Renderer& GameWindow::renderer() { return *impl_->renderer_; }
Vec2 GameWindow::windowPoint(Vec2 ref) { return impl_->toWindow(ref); }
Vec2 GameWindow::windowPointOfWorld(Vec2 point) { return impl_->worldToWindow(point); }


std::unique_ptr<RunViewer> openRunViewer(std::ostream& out) {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  if (!openDisplay(out, window, sdl)) {
    out << "; the run goes on without a window\n";
    return nullptr;
  }
  return std::make_unique<WindowViewer>(window, sdl);
}

int runWindow(const ProgramOptions& options, std::ostream& out) {
  // Without a display the demo plays on a copy of the save: the real one is not even opened.
  if (!displayReachable(out)) {
    out << "; showing the headless demo\n";
    return runDemo(options, out);
  }
  // the sound device outlives the game that plays on it
  std::unique_ptr<Sounds> sounds = openSdlAudio([](std::string_view line) { std::cerr << line << "\n"; });
  GameOptions go = playOptions(options);
  go.sounds = sounds.get();
  Game game(go);
  std::string error;
  if (!game.boot("Mainmenu", error)) {
    std::cerr << "morvalon: cannot start: " << error << "\n";
    return 2;
  }
  std::unique_ptr<GameWindow> window = GameWindow::open(game, out);
  if (!window) {
    game.quit();
    std::cerr << "morvalon: the window could not be opened; the game ends\n";
    return 2;
  }
  window->run();
  game.quit();
  sounds.reset();  // before the window takes SDL down with it
  window.reset();
  return 0;
}

}  // namespace mv
