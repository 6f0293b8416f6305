// Png.cpp — a small PNG writer: "Sub" filtered rows, deflated with fixed Huffman codes and runs
// of one byte (flat colour compresses well; nothing else is needed), CRC-32 and Adler-32.
#include "platform/render/Png.h"

#include <array>    // Required for: std::array
#include <cerrno>   // Required for: errno
#include <cstring>  // Required for: std::strerror()
#include <algorithm>  // Required for: std::min()
#include <fstream>  // Required for: std::ofstream

namespace mv {

namespace {

const std::array<uint32_t, 256>& crcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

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
  uint32_t c = 0xffffffffu;
  for (std::size_t i = start; i < out.size(); ++i) c = crcTable()[(c ^ out[i]) & 0xff] ^ (c >> 8);
  put32(out, c ^ 0xffffffffu);
}

/// Bits into bytes, least significant first, as deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(std::vector<unsigned char>& out) : out_(out) {}
  void bits(uint32_t value, int count) {
    acc_ |= static_cast<uint64_t>(value) << n_;
    n_ += count;
    while (n_ >= 8) {
      out_.push_back(static_cast<unsigned char>(acc_ & 0xff));
      acc_ >>= 8;
      n_ -= 8;
    }
  }
  /// A Huffman code, sent most significant bit first.
  void code(uint32_t c, int len) {
    uint32_t r = 0;
    for (int i = 0; i < len; ++i) r |= ((c >> i) & 1u) << (len - 1 - i);
    bits(r, len);
  }
  void flush() {
    if (n_ > 0) bits(0, 8 - n_);
  }

 private:
  std::vector<unsigned char>& out_;
  uint64_t acc_ = 0;
  int n_ = 0;
};

void literal(BitWriter& w, int v) {
  if (v < 144) w.code(0x30 + v, 8);
  else if (v < 256) w.code(0x190 + (v - 144), 9);
  else if (v < 280) w.code(v - 256, 7);
  else w.code(0xc0 + (v - 280), 8);
}

/// A copy of the previous byte `len` times (3..258): deflate's length code, distance 1.
void repeat(BitWriter& w, int len) {
  static constexpr int kBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  int i = 28;
  while (kBase[i] > len) --i;
  literal(w, 257 + i);
  if (kExtra[i]) w.bits(static_cast<uint32_t>(len - kBase[i]), kExtra[i]);
  w.code(0, 5);  // distance code 0: one byte back
}

}  // namespace

std::vector<unsigned char> encodePng(const Canvas& canvas) {
  const int w = canvas.width(), h = canvas.height();
  // "Sub" filtered rows: a flat stretch of colour becomes a run of zeros
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<std::size_t>(h) * (w * 4 + 1));
  for (int y = 0; y < h; ++y) {
    raw.push_back(1);
    const uint32_t* row = canvas.data() + static_cast<std::size_t>(y) * w;
    Rgba left{0, 0, 0, 0};
    for (int x = 0; x < w; ++x) {
      const Rgba p = unpack(row[x]);
      raw.insert(raw.end(), {static_cast<unsigned char>(p.r - left.r), static_cast<unsigned char>(p.g - left.g),
                             static_cast<unsigned char>(p.b - left.b), static_cast<unsigned char>(p.a - left.a)});
      left = p;
    }
  }
  // zlib stream: one fixed-Huffman block whose only matches are runs of one byte
  std::vector<unsigned char> z = {0x78, 0x01};
  BitWriter bw(z);
  bw.bits(1, 1);  // last block
  bw.bits(1, 2);  // fixed codes
  std::size_t i = 0;
  while (i < raw.size()) {
    literal(bw, raw[i]);
    std::size_t j = i + 1;
    while (j < raw.size() && raw[j] == raw[i] && j - i <= 258) ++j;
    std::size_t run = j - i - 1;  // bytes after the literal equal to it
    i += 1;
    while (run >= 3) {
      const int len = static_cast<int>(std::min<std::size_t>(run, 258));
      repeat(bw, len);
      run -= static_cast<std::size_t>(len);
      i += static_cast<std::size_t>(len);
    }
  }
  literal(bw, 256);  // end of block
  bw.flush();
  uint32_t s1 = 1, s2 = 0;
  for (unsigned char b : raw) {
    s1 = (s1 + b) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  put32(z, (s2 << 16) | s1);

  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> ihdr;
  put32(ihdr, static_cast<uint32_t>(w));
  put32(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

bool writePng(const Canvas& canvas, const std::filesystem::path& path, std::string& error) {
  const std::vector<unsigned char> bytes = encodePng(canvas);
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
