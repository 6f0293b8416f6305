// Format.cpp — std::to_chars does the shortest round-trip for us.
#include "platform/core/Format.h"

#include <charconv>  // Required for: std::to_chars()
#include <cmath>     // Required for: std::isnan()
#ifdef __EMSCRIPTEN__
#include <cstdio>   // Required for: std::snprintf()
#include <cstdlib>  // Required for: std::strtof(), std::atoi()
#endif

namespace mv {

#ifdef __EMSCRIPTEN__
namespace {
// The web build's standard library (Emscripten 3.1.6's libc++) has no std::to_chars for floats:
// the same text from printf — the fewest digits that read back as `v`, then the shorter of the
// fixed and the exponent form, fixed on a tie, whole numbers in fixed form with all their
// digits, as std::to_chars writes it.
std::string shortestText(float v) {
  char buf[64];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  std::string text = buf;  // [-]d[.ddd]e±XX
  std::string sign;
  if (text[0] == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  const std::size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string mantissa = text.substr(0, e);
  std::string digits = mantissa;
  if (const std::size_t dot = digits.find('.'); dot != std::string::npos) digits.erase(dot, 1);
  std::string fixed;
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
    // a whole number: its exact digits, not the shortest ones padded with zeros (same length)
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v < 0 ? -v : v));
    fixed = buf;
  } else {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
            digits.substr(static_cast<std::size_t>(exponent) + 1);
  }
  const int magnitude = exponent < 0 ? -exponent : exponent;
  const std::string scientific = mantissa + (exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") +
                                 std::to_string(magnitude);
  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}
}  // namespace
#endif

std::string formatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0.0f) v = 0.0f;  // "-0" reads badly and compares equal anyway
#ifdef __EMSCRIPTEN__
  return shortestText(v);
#else
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
#endif
}

std::string formatInt(int64_t v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string formatJsonString(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string formatVec3(Vec3 v) {
  return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
}

std::string formatVec2(Vec2 v) { return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ")"; }

}  // namespace mv
