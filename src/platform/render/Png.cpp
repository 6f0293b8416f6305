// Png.cpp — a PNG writer on zlib: "Sub" filtered rows (a flat stretch of colour becomes a run of
// zeros, which deflate takes to almost nothing), one IDAT chunk, zlib's CRC-32 for the chunks.
#include "platform/render/Png.h"

#include <zlib.h>  // Required for: compress2(), compressBound(), crc32()

#include <cerrno>    // Required for: errno
#include <cstring>   // Required for: std::strerror()
#include <fstream>   // Required for: std::ofstream
#include <stdexcept> // Required for: std::runtime_error

namespace mv {

namespace {

void put32(std::vector<unsigned char>& out, uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 24));
  out.push_back(static_cast<unsigned char>(v >> 16));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + start, static_cast<uInt>(out.size() - start));
  put32(out, static_cast<uint32_t>(crc));
}

/// The filtered rows as one zlib stream. Level 6, zlib's own default: the screenshots are a few
/// hundred kilobytes of mostly flat colour, where higher levels save little and cost time.
std::vector<unsigned char> deflated(const std::vector<unsigned char>& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> z(size);
  const int rc = compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION);
  // compressBound() is enough by zlib's own promise; only memory running out can fail here
  if (rc != Z_OK) throw std::runtime_error(std::string("zlib cannot compress the picture: ") + zError(rc));
  z.resize(size);
  return z;
}

}  // namespace

std::vector<unsigned char> encodePng(const Canvas& canvas) {
  const int w = canvas.width(), h = canvas.height();
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<std::size_t>(h) * (static_cast<std::size_t>(w) * 4 + 1));
  for (int y = 0; y < h; ++y) {
    raw.push_back(1);  // "Sub": each byte less the same channel of the pixel on its left
    const uint32_t* row = canvas.data() + static_cast<std::size_t>(y) * w;
    Rgba left{0, 0, 0, 0};
    for (int x = 0; x < w; ++x) {
      const Rgba p = unpack(row[x]);
      raw.insert(raw.end(), {static_cast<unsigned char>(p.r - left.r), static_cast<unsigned char>(p.g - left.g),
                             static_cast<unsigned char>(p.b - left.b), static_cast<unsigned char>(p.a - left.a)});
      left = p;
    }
  }

  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> ihdr;
  put32(ihdr, static_cast<uint32_t>(w));
  put32(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", deflated(raw));
  chunk(out, "IEND", {});
  return out;
}

bool writePng(const Canvas& canvas, const std::filesystem::path& path, std::string& error) {
  std::vector<unsigned char> bytes;
  try {
    bytes = encodePng(canvas);
  } catch (const std::exception& e) {
    error = "cannot write " + path.string() + ": " + e.what();
    return false;
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  f.close();
  if (!f) {
    error = "cannot write " + path.string() + ": the write failed";
    return false;
  }
  return true;
}

}  // namespace mv
