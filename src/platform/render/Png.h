// Png.h — writes a canvas as a PNG file (deflated, and its checksums, by zlib).
#pragma once

#include <filesystem>  // Required for: std::filesystem::path
#include <string>      // Required for: std::string
#include <vector>      // Required for: std::vector

#include "platform/render/Canvas.h"

namespace mv {

/// The PNG file's bytes for the canvas (RGBA, 8 bits a channel).
std::vector<unsigned char> encodePng(const Canvas& canvas);
/// Writes the canvas to `path`; false with `error` naming the file and the reason.
bool writePng(const Canvas& canvas, const std::filesystem::path& path, std::string& error);

}  // namespace mv
