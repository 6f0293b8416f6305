// WindowDisplay.cpp — opening the display and the window, showing frames, and the runner's
// window (`--window`).
#include "app/desktop/WindowDisplay.h"

#include <algorithm>    // Required for: std::max()
#include <cmath>        // Required for: std::sqrt(), std::lround()
#include <cstdlib>      // Required for: std::getenv()
#include <memory>       // Required for: std::unique_ptr
#include <ostream>
#include <string_view>  // Required for: std::string_view

#include <SDL.h>

#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"

namespace mv {

namespace {

#ifdef __EMSCRIPTEN__
/// The most pixels a page draws in its play area each frame: a phone held upright at twice the
/// density of a desktop screen (780×1387) and a bit more.
constexpr double kPagePlayPixels = 1.2e6;
#endif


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
  // after the canvas's first frame only the play area changes (and the bar below it while the
  // pads reach into it): only that goes to the texture (beside a 9:16 picture on a wide screen,
  // most of it is bars)
  const Renderer::PixelArea drawn = renderer.drawnArea();
  const SDL_Rect area{drawn.x, drawn.y, drawn.w, drawn.h};
  if (whole) SDL_UpdateTexture(texture, nullptr, canvas.data(), w * 4);
  else SDL_UpdateTexture(texture, &area, canvas.data() + (static_cast<std::size_t>(drawn.y) * w + drawn.x), w * 4);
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

bool openDisplay(std::ostream& out, SDL_Window*& window, SDL_Renderer*& sdl, const WindowRequest& request,
                 WindowPlacement* placed) {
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
  // no smaller than every panel can still be read in (on a display too small for that: what fits)
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(place.display, &usable) == 0) {
    const ScreenSize least = minimumWindowSize({usable.x, usable.y, usable.w, usable.h});
    SDL_SetWindowMinimumSize(window, least.w, least.h);
  }
  if (!sized && request.remembered.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (placed) *placed = place;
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

Vec2 pixelScale(SDL_Window* window, SDL_Renderer* sdl) {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GetRendererOutputSize(sdl, &ow, &oh);
  return {ww > 0 ? static_cast<float>(ow) / ww : 1.0f, wh > 0 ? static_cast<float>(oh) / wh : 1.0f};
}

Viewport playArea(SDL_Renderer* sdl) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl, &ow, &oh);
  return Renderer::viewport(ow, oh);
}

Vec2 windowToReference(SDL_Window* window, SDL_Renderer* sdl, float wx, float wy) {
  const Vec2 s = pixelScale(window, sdl);
  return Renderer::toReference(playArea(sdl), wx * s.x, wy * s.y);
}

Vec2 referenceToWindow(SDL_Window* window, SDL_Renderer* sdl, Vec2 ref) {
  const Viewport vp = playArea(sdl);
  const Vec2 s = pixelScale(window, sdl);
  const float px = vp.x + vp.w * 0.5f + ref.x * vp.scale, py = vp.y + vp.h * 0.5f - ref.y * vp.scale;
  return {px / s.x, py / s.y};
}

std::unique_ptr<RunViewer> openRunViewer(std::ostream& out) {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  if (!openDisplay(out, window, sdl)) {
    out << "; the run goes on without a window\n";
    return nullptr;
  }
  return std::make_unique<WindowViewer>(window, sdl);
}

}  // namespace mv
