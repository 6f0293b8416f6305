// WindowMemory.cpp
#include "app/desktop/WindowMemory.h"

#include <cstdlib>   // Required for: std::abs()
#include <iostream>  // Required for: std::cerr
#include <string>    // Required for: std::string

#include <SDL.h>

namespace mv {

namespace {
/// Frames to wait for a window manager's frame before taking it that there is none.
constexpr int kFrameWait = 60;
}  // namespace

WindowMemory::WindowMemory(SDL_Window* window, std::filesystem::path file, LoadedWindowState loaded,
                           std::optional<ScreenPoint> placedAt)
    : window_(window), file_(std::move(file)), writable_(loaded.writable), state_(loaded.state),
      placeInside_(placedAt) {
  noteGeometry();
}

bool WindowMemory::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void WindowMemory::setFullscreen(bool on) {
#ifndef __EMSCRIPTEN__  // in a page the browser's own F11 fills the screen
  if (on) noteGeometry();  // the windowed size and place, to come back to
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!on && state_.width > 0) {
    // a window that opened in fullscreen has no windowed size of its own to go back to (SDL
    // takes the fullscreen one): the remembered one it is
    SDL_SetWindowSize(window_, state_.width, state_.height);
    if (state_.position) SDL_SetWindowPosition(window_, state_.position->x, state_.position->y);
  }
#else
  (void)on;
#endif
}

void WindowMemory::noteGeometry() {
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

void WindowMemory::placeInside() {
  if (!placeInside_) return;
  int top = 0, left = 0;
  const bool framed = SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0 && (top > 0 || left > 0);
  if (!framed && ++placeTries_ < kFrameWait) return;
  if (framed) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    if (x != placeInside_->x || y != placeInside_->y) SDL_SetWindowPosition(window_, placeInside_->x, placeInside_->y);
  }
  placeInside_.reset();
}

void WindowMemory::save(bool muted) {
  if (file_.empty() || !writable_) return;
  noteGeometry();
  state_.fullscreen = fullscreen();
  state_.muted = muted;
  std::string error;
  if (saveWindowState(file_, state_, error) || warned_) return;
  warned_ = true;
  std::cerr << "morvalon: the window's size and the settings are not remembered: " << error << "\n";
}

}  // namespace mv
