// PlanetIcon.h — the program's icon: the first skin's planet, drawn round on a transparent
// background by the game's own renderer (the look's style, seed and colours as it flies), at any
// size. The build draws the desktop's icons with it (IconsMain.cpp).
#pragma once

#include <filesystem>  // Required for: std::filesystem::path
#include <memory>      // Required for: std::unique_ptr
#include <string>      // Required for: std::string
#include <vector>      // Required for: std::vector

#include "platform/render/Canvas.h"

namespace mv {

class Shape;

class PlanetIcon {
 public:
  /// Reads the look of the first skin of the catalogue from its template in `assets`; see ok().
  explicit PlanetIcon(const std::filesystem::path& assets);
  ~PlanetIcon();
  PlanetIcon(const PlanetIcon&) = delete;
  PlanetIcon& operator=(const PlanetIcon&) = delete;

  /// Whether the look could be read; if not, problem() names the file and what is wrong.
  bool ok() const;
  const std::string& problem() const;
  /// The template the look comes from ("skins/Skin1").
  const std::string& templateName() const;
  /// The look itself (only when ok()).
  const Shape& look() const;

  /// Where the look lies in an icon of `size` pixels: its centre (the same across and down) and
  /// the pixels per world unit it is drawn at.
  struct Placement {
    float centre;
    float pixelsPerUnit;
  };
  Placement placement(int size) const;

  /// The icon, `size` × `size` pixels (at least 1): the planet filling it but for a thin margin,
  /// in straight (not premultiplied) RGBA; transparent around it, its edge anti-aliased. Without
  /// a look (not ok()) the picture is all transparent.
  Canvas draw(int size);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Draws the icon at every size into `folder`/NxN/apps/morvalon.png (an icon theme's layout),
/// making the folders; false with `error` naming the file that could not be written.
bool writePlanetIcons(PlanetIcon& icon, const std::filesystem::path& folder, const std::vector<int>& sizes,
                      std::string& error);

}  // namespace mv
