// Format.h — the value texts shared by the log, the scenario runner and the reflection table:
// floats in their shortest round-trip form, JSON strings, vectors as "(x, y, z)".
#pragma once

#include <cstdint>      // Required for: int32_t
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view

#include "platform/core/Math.h"

namespace mv {

/// Shortest text that reads back as the same float ("200.025", "5", "-0.5").
std::string formatFloat(float v);
/// Decimal integer.
std::string formatInt(int64_t v);
/// A JSON string literal with quotes and escapes; keeps UTF-8 as it is.
std::string formatJsonString(std::string_view s);
/// "(x, y, z)" with each part as formatFloat.
std::string formatVec3(Vec3 v);
std::string formatVec2(Vec2 v);

}  // namespace mv
