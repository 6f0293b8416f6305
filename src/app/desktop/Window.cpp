// Window.cpp — the SDL2 front end. The world runs one frame per 60th of a second (with vsync,
// per refresh of the display) on the real clock; the Renderer draws into a Canvas the size of
// the window, shown as a streaming texture. A frame whose picture is the one already on screen
// (the same picture stamp) is neither drawn nor shown: a menu or a pause left alone costs next
// to nothing. Between frames the window sleeps in SDL_WaitEventTimeout until the next frame is
// due; an event wakes it at once and is handled as it comes.
#include "app/desktop/Window.h"

#include <algorithm>      // Required for: std::min(), std::find()
#include <cstdlib>        // Required for: std::abs()
#include <iostream>       // Required for: std::cerr (the window's own warnings)
#include <optional>       // Required for: std::optional
#include <ostream>
#include <string_view>    // Required for: std::string_view
#include <utility>        // Required for: std::pair
#include <vector>         // Required for: std::vector

#include <SDL.h>

#include "app/Demo.h"
#include "app/Game.h"
#include "app/desktop/Gamepads.h"
#include "app/desktop/KeyFocus.h"
#include "app/desktop/PointerPresses.h"
#include "app/desktop/SdlAudio.h"
#include "app/desktop/WindowDisplay.h"
#include "app/desktop/WindowMemory.h"
#include "app/desktop/WindowState.h"
#include "platform/audio/CueSounds.h"
#include "platform/render/FocusMove.h"
#include "platform/render/PictureStamp.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Preferences.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace mv {

namespace {

/// The button a gamepad's A presses in a run (as the "Feuer" button: bought shots first).
constexpr const char* kFireButton = "ShootButton";
/// The run's pause button: pressed when the window loses the focus (or a page is hidden).
constexpr const char* kPauseButton = "PauseButton";
/// The sound switch in the top strip's corner is no object of the world, but it presses as a
/// button does (where the pointer lets go inside it; sliding off presses nothing): the
/// pointers hold it under this id, which no object has (slot 0 is nobody's).
constexpr ObjectId kSoundSwitch{0, 1};

/// Removes the last UTF-8 code point.
void popCodePoint(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xc0) != 0x80) break;
  }
}

}  // namespace

struct GameWindow::Impl {
  Impl(Game& game, SDL_Window* window, SDL_Renderer* sdl, std::filesystem::path stateFile, LoadedWindowState loaded,
       std::optional<ScreenPoint> placedAt)
      : game_(game), window_(window), sdl_(sdl), memory_(window, std::move(stateFile), std::move(loaded), placedAt) {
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
    takePreferences();
    SDL_StartTextInput();
    gamepads_ = std::make_unique<Gamepads>([this](std::string_view line) { game_.log().write(std::string(line)); });
  }
  ~Impl() {
    game_.preferences().watch({});
    // The sounds may be gone by now (they go before the window): the state saved is the one
    // the settings had at their last change.
    memory_.save(muted_);
    SDL_StopTextInput();
    gamepads_.reset();  // before SDL goes
    if (texture_) SDL_DestroyTexture(texture_);
    closeDisplay(window_, sdl_);
  }

  // ---- the settings: remembered by the window, applied by it ------------------------------

  /// The settings as the window last closed (the mute switch only when something was
  /// remembered: else the sounds keep theirs), applied at once and watched from then on.
  void takePreferences() {
    Preferences& prefs = game_.preferences();
#ifdef __EMSCRIPTEN__
    prefs.offerFullscreen(false);  // the browser's own
#endif
    const WindowState& was = memory_.state();
    Preferences::Values v;
    v.muted = was.width > 0 ? was.muted : game_.sounds().muted();
    v.musicVolume = was.musicVolume;
    v.effectsVolume = was.effectsVolume;
    v.reminders = was.reminders;
    v.fullscreen = memory_.fullscreen();
    prefs.set(v);
    apply(prefs.values(), false);
    prefs.watch([this](const Preferences::Values& now) {
      apply(now, true);
      memory_.save(muted_);
    });
  }

  /// Puts the settings into the sound, the reminders and the window (`said`: a mute switched by
  /// the player is written to the debug log, as M always did).
  void apply(const Preferences::Values& v, bool said) {
    Sounds& sounds = game_.sounds();
    if (sounds.muted() != v.muted) {
      sounds.setMuted(v.muted);
      if (said) game_.log().write(v.muted ? "window: sound muted" : "window: sound on");
    }
    muted_ = sounds.muted();
    sounds.setVolumes(static_cast<float>(v.musicVolume) / 100.0f, static_cast<float>(v.effectsVolume) / 100.0f);
    if (game_.running()) game_.notifications().setDelivering(v.reminders);
    WindowState& kept = memory_.state();
    kept.musicVolume = v.musicVolume;
    kept.effectsVolume = v.effectsVolume;
    kept.reminders = v.reminders;
    if (v.fullscreen != memory_.fullscreen()) memory_.setFullscreen(v.fullscreen);
  }

  // ---- frames ----------------------------------------------------------------------------

  bool step() {
    waitForTurn();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (quit_) return false;
    resolveMoves();
    memory_.placeInside();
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
    typeIntoNewEntry();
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
    const float pads = (pointers_.padHeld(+1) ? 1.0f : 0.0f) - (pointers_.padHeld(-1) ? 1.0f : 0.0f);
    return pads != 0.0f ? pads : gamepads_->steer();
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

  /// The showing button of that id, or null (gone, hidden, no button).
  GameObject* shownButton(ObjectId id) {
    GameObject* o = world().get(id);
    if (!o || o->destroyed() || !o->activeInHierarchy() || !o->getComponent<Button>()) return nullptr;
    return o;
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
    GameObject* ringed = shownButton(keyFocus_.current());
    extras.buttonFocus = ringed;
    extras.hovered = shownButton(hovered_);
    extras.pressed = shownButton(pointers_.pressedLook());
    extras.speakerHovered = hovered_ == kSoundSwitch;
    extras.speakerPressed = pointers_.pressedLook() == kSoundSwitch;
    extras.padLeft = pointers_.padHeld(-1);
    extras.padRight = pointers_.padHeld(+1);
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
    renderer_->setButtonPointer(extras.hovered, extras.pressed);
    renderer_->setSpeakerPointer(extras.speakerHovered, extras.speakerPressed);
    renderer_->setPadsHeld(extras.padLeft, extras.padRight);
    renderer_->setMuted(muted_);
    renderer_->setCaretPhase(extras.caretOn);
    if (!presentFrame(sdl_, texture_, canvas_, *renderer_, world(), dt)) return;
    shownStamp_ = stamp;
    redraw_ = false;
    ++presented_;
  }

  // ---- where things are ------------------------------------------------------------------

  /// A window point (in window coordinates) as a point of the reference canvas.
  Vec2 toReference(float wx, float wy) { return windowToReference(window_, sdl_, wx, wy); }
  Vec2 toWindow(Vec2 ref) { return referenceToWindow(window_, sdl_, ref); }

  Vec2 worldToWindow(Vec2 point) {
    const Vec2 px = Renderer::worldToTarget(world(), playArea(sdl_), point);
    const Vec2 s = pixelScale(window_, sdl_);
    return {px.x / s.x, px.y / s.y};
  }

  /// The button under a reference point (a locked one too), as an id: the sound switch's over
  /// everything; none where the pads are.
  ObjectId buttonUnder(Vec2 ref) {
    if (Renderer::speakerAt(ref)) return kSoundSwitch;
    GameObject* b = renderer_->buttonAt(world(), ref);
    return b ? b->id() : ObjectId{};
  }

  /// A steering pad (-1, +1) as the window draws it: on a window taller than 9:16 down to its
  /// bottom edge, through the bar below the play area.
  UiBox pad(int side) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return Renderer::padIn(side, w, h);
  }

  // ---- the mouse and fingers -------------------------------------------------------------

  void pointerDown(PointerPresses::Pointer pointer, Vec2 ref) {
    World& w = world();
    focus_ = {};        // a press anywhere but on a text entry leaves it
    keyFocus_.drop();   // and a finger or the mouse takes over from the keys
    PointerPresses::Under under;
    if (Renderer::hasPads(w) && pad(-1).contains(ref)) under.pad = -1;
    else if (Renderer::hasPads(w) && pad(+1).contains(ref)) under.pad = +1;
    if (under.pad == 0 && Renderer::speakerAt(ref)) {
      under.button = kSoundSwitch;
    } else if (under.pad == 0) {
      if (GameObject* entry = renderer_->textInputAt(w, ref)) focus_ = entry->id();
      if (GameObject* b = renderer_->buttonAt(w, ref)) {
        under.button = b->id();
        under.pressesOnDown = b->getComponent<Button>()->pressOn == PressOn::Down;
      }
    }
    if (const std::optional<ObjectId> now = pointers_.down(pointer, under)) pressButton(*now);
  }

  /// A pointer moved: where it is now is looked at once a frame (resolveMoves()), however
  /// many moves the frame brought.
  void pointerMoved(PointerPresses::Pointer pointer, Vec2 ref) {
    if (pointer == PointerPresses::kMouse) {
      mouseAt_ = ref;
      mouseIn_ = true;
    }
    for (auto& [p, at] : movedTo_)
      if (p == pointer) {
        at = ref;
        return;
      }
    movedTo_.emplace_back(pointer, ref);
  }

  /// What lies under the pointers that moved: the mouse's hover, a held button's pressed look.
  void resolveMoves() {
    for (const auto& [pointer, at] : movedTo_) {
      const ObjectId under = buttonUnder(at);
      pointers_.moved(pointer, under);
      if (pointer == PointerPresses::kMouse) hovered_ = mouseIn_ ? under : ObjectId{};
    }
    movedTo_.clear();
  }

  void pointerUp(PointerPresses::Pointer pointer, Vec2 ref) {
    if (const std::optional<ObjectId> now = pointers_.up(pointer, buttonUnder(ref))) pressButton(*now);
  }

  /// Presses a button as a player does (a locked one says why); the mouse may be over another
  /// one afterwards (a new panel).
  void pressButton(ObjectId id) {
    if (id == kSoundSwitch) {
      switchMute();  // the same switch as M and the settings' "Ton"
      return;
    }
    GameObject* b = shownButton(id);
    if (!b) return;
    if (b->getComponent<TextInput>()) focus_ = id;
    b->getComponent<Button>()->press();
    if (mouseIn_) hovered_ = buttonUnder(mouseAt_);
  }

  // ---- typing ----------------------------------------------------------------------------

  /// The text entry that has the keyboard: the focused one while it shows; else null.
  GameObject* typingInto() {
    GameObject* o = world().get(focus_);
    if (!o || o->destroyed() || !o->activeInHierarchy() || !o->getComponent<TextInput>() || !o->getComponent<Text>())
      return nullptr;
    return o;
  }

  /// An entry that has just come on screen (its panel opened) takes the keyboard: typing goes
  /// straight in, and the keys' focus walks on from it.
  void typeIntoNewEntry() {
    const ObjectList& entries = world().objectsOfType(world().registry().find<TextInput>());
    entriesNow_.clear();
    for (GameObject* o : entries)
      if (!o->destroyed() && o->activeInHierarchy()) entriesNow_.push_back(o->id());
    for (const ObjectId id : entriesNow_)
      if (std::find(entriesShown_.begin(), entriesShown_.end(), id) == entriesShown_.end()) {
        focus_ = id;
        keyFocus_.set(id);
      }
    entriesShown_.swap(entriesNow_);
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

  /// Enter in an entry (a key, or a phone keyboard's): the game sees Return, and the button the
  /// entry names is pressed.
  void enterWhileTyping(GameObject& entry) {
    world().input().pressKey(Key::Return);
    submit(entry);
  }

  /// Enter in an entry presses the button it names (the reward code's "Einlösen").
  void submit(GameObject& entry) {
    GameObject* b = entry.getComponent<TextInput>()->submit.get();
    if (!b || !shownButton(b->id())) return;
    b->getComponent<Button>()->press();  // a locked one says why
  }

  // ---- the keys' focus -------------------------------------------------------------------

  KeyFocus::Targets focusTargets() {
    KeyFocus::Targets out;
    for (const auto& [o, box] : renderer_->focusable(world())) out.emplace_back(o->id(), box);
    return out;
  }

  /// The button or entry the keys' or the gamepad's focus is on, while a press can reach it.
  GameObject* focusedButton() {
    const ObjectId id = keyFocus_.current();
    if (id == ObjectId{}) return nullptr;
    for (const auto& [o, box] : renderer_->focusable(world()))
      if (o->id() == id) return o;
    return nullptr;
  }

  /// Moves the focus over what a press can reach (the panel on top); from none, to the first.
  /// On an entry, the keyboard is the entry's.
  void moveButtonFocus(FocusStep step) {
    keyFocus_.move(focusTargets(), step);
    GameObject* o = world().get(keyFocus_.current());
    focus_ = o && o->getComponent<TextInput>() ? o->id() : ObjectId{};
  }

  /// Presses the focused button as a finger would; false when the focus is on none. On an
  /// entry, it takes the keyboard.
  bool pressFocused() {
    GameObject* b = focusedButton();
    if (!b) return false;
    if (b->getComponent<TextInput>()) focus_ = b->id();
    if (!b->getComponent<Button>()) return true;
    keyFocus_.pressed();
    pressButton(b->id());
    keyFocus_.settle(focusTargets());
    return true;
  }

  /// Enter: the focused button; with no focus yet, the focus goes to the first of the panel on
  /// top (the ring shows what the next Enter presses).
  void enter() {
    if (pressFocused()) return;
    moveButtonFocus(FocusStep::Next);
  }

  /// Escape, a gamepad's B, a browser's back: the marked "Zurück" of the panel on top (in a
  /// run, pause and resume); the focus goes back to what opened the panel left.
  bool goBackKey() {
    world().input().pressKey(Key::Escape);
    const bool went = goBack(world());
    if (went) {
      if (mouseIn_) hovered_ = buttonUnder(mouseAt_);
      keyFocus_.settle(focusTargets());
    }
    return went;
  }

  // ---- keys ------------------------------------------------------------------------------

  void switchMute() {
    Preferences& prefs = game_.preferences();
    prefs.setMuted(!prefs.values().muted);  // applied, logged and remembered by the watcher
  }

  void switchFullscreen() {
    world().input().pressKey(Key::F11);
#ifndef __EMSCRIPTEN__  // in a page the browser's own F11 fills the screen
    game_.preferences().setFullscreen(!memory_.fullscreen());
#endif
  }

  /// A key while a text entry has the keyboard. Letters, digits and the space bar are its text
  /// (they arrive as text input): M does not mute, A and D do not steer, Space does not shoot.
  /// Backspace deletes, Enter presses the entry's own button, Tab walks on; Escape leaves the
  /// entry and then goes back as it always does.
  void keyWhileTyping(SDL_Keycode sym, GameObject& entry) {
    switch (sym) {
      case SDLK_BACKSPACE: backspace(); break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: enterWhileTyping(entry); break;
      case SDLK_TAB:  // the keys walk the buttons again
        keyFocus_.set(entry.id());
        moveButtonFocus((SDL_GetModState() & KMOD_SHIFT) ? FocusStep::Previous : FocusStep::Next);
        break;
      case SDLK_ESCAPE:
        focus_ = {};
        keyFocus_.set({});
        goBackKey();
        break;
      case SDLK_F11: switchFullscreen(); break;
      default: break;
    }
  }

  void key(const SDL_KeyboardEvent& k, bool down) {
    const SDL_Keycode sym = k.keysym.sym;
    GameObject* typing = typingInto();
    // a release always lets go; a press steers only when it is not typed into an entry
    if ((sym == SDLK_LEFT || sym == SDLK_a) && (!down || !typing)) keyLeft_ = down;
    if ((sym == SDLK_RIGHT || sym == SDLK_d) && (!down || !typing)) keyRight_ = down;
    if (!down || k.repeat) {
      if (down && sym == SDLK_BACKSPACE) backspace();  // held backspace keeps deleting
      return;
    }
    if (typing) {
      keyWhileTyping(sym, *typing);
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
        enter();
        break;
      case SDLK_BACKSPACE:
        in.pressKey(Key::Backspace);
        backspace();
        break;
      case SDLK_ESCAPE:
        keyFocus_.set({});
        goBackKey();
        break;
      case SDLK_m:
        in.pressKey(Key::M);
        switchMute();
        break;
      case SDLK_F11: switchFullscreen(); break;
      default: break;
    }
  }

  void letGo() {
    keyLeft_ = keyRight_ = false;
    gamepads_->letGo();
    pointers_.letGo();
  }

  /// A running run pauses as its pause button does (when it shows: not in a menu, not paused
  /// already, not after a lost run).
  void pauseRun() {
    GameObject* pause = world().find(kPauseButton);
    if (!pause || pause->destroyed() || !pause->activeInHierarchy()) return;
    Button* b = pause->getComponent<Button>();
    if (b && b->interactable) b->press();
  }

  /// In a run the gamepad's A is the "Feuer" button.
  bool fire() {
    GameObject* f = world().find(kFireButton);
    if (!f || f->destroyed() || !f->activeInHierarchy()) return false;
    Button* b = f->getComponent<Button>();
    if (b && b->interactable) b->press();
    return true;
  }

  /// What a gamepad asks: A the focused button, else fire (outside a run: the focus goes to the
  /// first button); B and Start back (in a run: pause, resume); the d-pad and the stick walk
  /// the focus.
  void gamepad(PadIntent intent) {
    switch (intent) {
      case PadIntent::Press:
        if (!pressFocused() && !fire()) moveButtonFocus(FocusStep::Next);
        break;
      case PadIntent::Back:
        keyFocus_.set({});
        goBackKey();
        break;
      case PadIntent::Up: moveButtonFocus(FocusStep::Up); break;
      case PadIntent::Down: moveButtonFocus(FocusStep::Down); break;
      case PadIntent::Left: moveButtonFocus(FocusStep::Left); break;
      case PadIntent::Right: moveButtonFocus(FocusStep::Right); break;
      case PadIntent::None: break;
    }
  }

  Vec2 fingerAt(const SDL_TouchFingerEvent& f) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return toReference(f.x * ww, f.y * wh);
  }

  void windowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // releases that happen while another window has the focus never arrive: let go now;
        // and a run does not go on while the player looks elsewhere
        letGo();
        pauseRun();
        break;
      case SDL_WINDOWEVENT_LEAVE:
        mouseIn_ = false;
        hovered_ = {};
        break;
      case SDL_WINDOWEVENT_MOVED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        memory_.noteGeometry();
        // fullscreen left or taken by the desktop's own means: the settings say what it is
        if (game_.preferences().values().fullscreen != memory_.fullscreen())
          game_.preferences().setFullscreen(memory_.fullscreen());
        break;
      default: break;
    }
    // what the window shows may be gone or the wrong size: the next frame is drawn whatever its stamp
    if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SHOWN ||
        e.event == SDL_WINDOWEVENT_RESTORED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      redraw_ = true;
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
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          pointerMoved(PointerPresses::kMouse, toReference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pointerDown(PointerPresses::kMouse, toReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pointerUp(PointerPresses::kMouse, toReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_FINGERDOWN: pointerDown(static_cast<int64_t>(e.tfinger.fingerId), fingerAt(e.tfinger)); break;
      case SDL_FINGERMOTION: pointerMoved(static_cast<int64_t>(e.tfinger.fingerId), fingerAt(e.tfinger)); break;
      case SDL_FINGERUP: pointerUp(static_cast<int64_t>(e.tfinger.fingerId), fingerAt(e.tfinger)); break;
      case SDL_WINDOWEVENT: windowEvent(e.window); break;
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
  WindowMemory memory_;  // the size, the place and the settings, as the state file keeps them
  bool muted_ = false;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  Canvas canvas_;
  ObjectId focus_{};                    // the text entry that has the keyboard
  std::vector<ObjectId> entriesShown_;  // the entries that showed at the last frame
  std::vector<ObjectId> entriesNow_;    // the same for this frame (kept to spare an allocation)
  PointerPresses pointers_;             // what the mouse and the fingers hold
  ObjectId hovered_{};                  // the button under the mouse
  std::vector<std::pair<PointerPresses::Pointer, Vec2>> movedTo_;  // this frame's moves, the last of each pointer
  Vec2 mouseAt_{};                      // where the mouse was last seen, reference units
  bool mouseIn_ = false;
  bool keyLeft_ = false, keyRight_ = false;
  KeyFocus keyFocus_;                   // the keys' and the gamepad's, ringed while it can be pressed
  std::unique_ptr<Gamepads> gamepads_;  // made with the window, gone before SDL
  bool quit_ = false;
  bool vsync_ = false;
  bool paced_ = true;
  double freq_ = 1.0;
  Uint64 last_ = 0;            // when the last frame began
  uint64_t shownStamp_ = 0;    // the picture on screen
  bool redraw_ = true;         // the next frame is drawn whatever its stamp (the first, an exposure)
  uint64_t presented_ = 0;     // frames drawn and shown
  ObjectId caretOf_{};         // the entry whose caret blinks, since caretSince_
  Uint64 caretSince_ = 0;
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::open(Game& game, std::ostream& out, int width, int height) {
  const std::filesystem::path file = windowStateFile();
  // The reason, with the field at fault, is the debug log's; the player is told on screen and
  // on standard error, as of a damaged settings file.
  LoadedWindowState loaded =
      loadWindowState(file, [&game](std::string_view line) { game.log().write("Window: " + std::string(line)); });
  if (!loaded.forPlayer.empty()) {
    if (game.running()) game.world().reportProblem(loaded.forPlayer, false);
    else printProblem(loaded.forPlayer);
  }
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  WindowPlacement placed;
  if (!openDisplay(out, window, sdl, {width, height, loaded.state}, &placed)) return nullptr;
  return std::unique_ptr<GameWindow>(
      new GameWindow(std::make_unique<Impl>(game, window, sdl, file, std::move(loaded), placed.position)));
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
void GameWindow::pauseRun() { impl_->pauseRun(); }
GameObject* GameWindow::focusedButton() { return impl_->focusedButton(); }
GameObject* GameWindow::textEntryAt(Vec2 at) { return impl_->renderer_->textInputAt(impl_->world(), impl_->toReference(at.x, at.y)); }
bool GameWindow::replaceTyped(const std::string& text) {
  GameObject* o = impl_->typingInto();
  if (!o) return false;
  o->getComponent<TextInput>()->replace(text);
  return true;
}
bool GameWindow::submitTyped() {
  GameObject* o = impl_->typingInto();
  if (!o) return false;
  impl_->enterWhileTyping(*o);
  return true;
}
UiBox GameWindow::steeringPad(int side) { return impl_->pad(side); }
SDL_Window* GameWindow::sdlWindow() { return impl_->window_; }
Renderer& GameWindow::renderer() { return *impl_->renderer_; }
Vec2 GameWindow::windowPoint(Vec2 ref) { return impl_->toWindow(ref); }
Vec2 GameWindow::windowPointOfWorld(Vec2 point) { return impl_->worldToWindow(point); }


namespace {

// The text broken into lines of at most `width` bytes at its spaces (a longer word, a path, stands
// alone): the system's message box breaks no line itself and would run off the screen.
std::string brokenIntoLines(const std::string& text, std::size_t width) {
  std::string out, line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return out + line;
}

// True for "Erneut versuchen". The losses of "Trotzdem beenden" are said on standard error too,
// as the store closes.
bool askToSaveAgain(SDL_Window* window, const std::filesystem::path& save) {
  const std::string text = "Dein Fortschritt konnte nicht gespeichert werden: Der Spielstand \"" + save.string() +
                           "\" kann gerade nicht geschrieben werden (ist der Datenträger voll?). Wenn du jetzt "
                           "beendest, geht der Fortschritt seit dem letzten Speichern verloren.";
  const std::string shown = brokenIntoLines(text, 60);
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Erneut versuchen"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Trotzdem beenden"},
  };
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, window, "Morvalon", shown.c_str(), 2, buttons, nullptr};
  int chosen = 0;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) {
    std::cerr << "morvalon: " << text << " (" << SDL_GetError() << ")\n";
    return false;  // no dialog to be had: the loss is told on standard error
  }
  return chosen == 1;
}

}  // namespace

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
  // A quit never loses progress without a word: while the save cannot be written, the player
  // may try again (room made on the disk) or end anyway.
  while (!game.saveNow() && askToSaveAgain(window->sdlWindow(), game.saveFile())) {
  }
  game.quit();
  sounds.reset();  // before the window takes SDL down with it
  window.reset();
  return 0;
}

}  // namespace mv
