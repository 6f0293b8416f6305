// IconsMain.cpp — morvalon_icons ASSETS FOLDER SIZE...: the build's tool that draws the
// program's icon (PlanetIcon.h) at each SIZE into FOLDER/SIZExSIZE/apps/morvalon.png.
#include <iostream>  // Required for: std::cerr
#include <string>    // Required for: std::string
#include <vector>    // Required for: std::vector

#include "app/tools/PlanetIcon.h"

namespace {

constexpr int kLargest = 4096;

int usage(const std::string& why) {
  std::cerr << "morvalon_icons: " << why << "\n"
            << "usage: morvalon_icons ASSETS FOLDER SIZE...   (SIZE in pixels, 1 to " << kLargest << ")\n";
  return 2;
}

/// A size: decimal digits only, 1 to kLargest; 0 when it is none.
int readSize(const std::string& s) {
  if (s.empty() || s.size() > 4) return 0;
  int v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return 0;
    v = v * 10 + (ch - '0');
  }
  return v <= kLargest ? v : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage("needs the assets folder, the output folder and at least one size");
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) {
    const int size = readSize(argv[i]);
    if (size == 0) return usage(std::string("the size \"") + argv[i] + "\" is no whole number of pixels from 1 to " +
                                std::to_string(kLargest));
    sizes.push_back(size);
  }
  mv::PlanetIcon icon(argv[1]);
  if (!icon.ok()) {
    std::cerr << "morvalon_icons: " << icon.problem() << "\n";
    return 1;
  }
  std::string error;
  if (!mv::writePlanetIcons(icon, argv[2], sizes, error)) {
    std::cerr << "morvalon_icons: " << error << "\n";
    return 1;
  }
  return 0;
}
