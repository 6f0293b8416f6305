// WindowDisplay.h — SDL's side of the window: whether there is a display, opening the window
// where it is to open (no smaller than every panel can be read in), and showing a drawn frame.
#pragma once

#include <iosfwd>  // Required for: std::ostream
#include <memory>  // Required for: std::unique_ptr
#include <vector>  // Required for: std::vector

#include "app/RunViewer.h"
#include "app/desktop/WindowState.h"
#include "platform/core/Math.h"
#include "platform/render/Viewport.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace mv {

class Canvas;
class Renderer;
class World;

/// How the window is to open: at a size asked for (centred), else where `remembered` says
/// (placeWindow(): the remembered size and place when they still fit, else the largest 9:16 size
/// that fits the display), and in fullscreen when it closed so.
struct WindowRequest {
  int width = 0, height = 0;  ///< 0: as remembered, or fitted
  WindowState remembered;
};

/// Whether a window can be shown: a display is named and SDL reaches it with a real driver
/// (one line on `out` when not). SDL's video stays started for the window that follows.
bool displayReachable(std::ostream& out);
/// Opens the window and its renderer, and says where it was placed (`placed`, when given);
/// false (after one line on `out` saying why) when there is no display.
bool openDisplay(std::ostream& out, SDL_Window*& window, SDL_Renderer*& sdl, const WindowRequest& request = {},
                 WindowPlacement* placed = nullptr);
void closeDisplay(SDL_Window* window, SDL_Renderer* sdl);
/// The displays as SDL sees them, in its order; empty when not even the first one answers.
std::vector<DisplayArea> displayAreas();
/// Draws the world into a canvas the size of the window's pixels (in a page at most about a
/// phone's worth in the play area, scaled up) and shows it; false when nothing was shown
/// (minimised, no texture).
bool presentFrame(SDL_Renderer* sdl, SDL_Texture*& texture, Canvas& canvas, Renderer& renderer, World& world, float dt);

/// Window coordinates per renderer pixel (they differ on a high-density display).
Vec2 pixelScale(SDL_Window* window, SDL_Renderer* sdl);
/// Where the 9:16 play area lies in the renderer's pixels.
Viewport playArea(SDL_Renderer* sdl);
/// A window point (window coordinates) as a point of the reference canvas (origin centre, y up).
Vec2 windowToReference(SDL_Window* window, SDL_Renderer* sdl, float wx, float wy);
/// A point of the reference canvas in window coordinates.
Vec2 referenceToWindow(SDL_Window* window, SDL_Renderer* sdl, Vec2 ref);

/// A window for the headless runner's frames, or null (after one line on `out`) without a
/// display: what the program hands the runner for `--window`.
std::unique_ptr<RunViewer> openRunViewer(std::ostream& out);

}  // namespace mv
