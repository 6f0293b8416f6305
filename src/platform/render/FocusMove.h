// FocusMove.h — where a keyboard's or a gamepad's focus goes among the buttons that can be
// pressed: Tab and Shift+Tab walk them in reading order (rows from the top, each from the left)
// and wrap around; the arrows and the d-pad go to the nearest button that way, staying where
// they are when there is none. Works on the buttons' boxes alone (reference units, y up).
#pragma once

#include <cstddef>   // Required for: std::size_t
#include <optional>  // Required for: std::optional
#include <vector>    // Required for: std::vector

#include "platform/render/Viewport.h"

namespace mv {

enum class FocusStep { Next, Previous, Up, Down, Left, Right };

/// The box the focus moves to from `from` by `step`. Without a focus yet (`from` empty or out of
/// range) it lands on the first box in reading order (the last for Previous); none without boxes.
std::optional<std::size_t> moveFocus(const std::vector<UiBox>& boxes, std::optional<std::size_t> from,
                                     FocusStep step);

/// The boxes' indices in reading order: rows from the top (boxes whose middles are within half
/// the lower box's height are one row), each from the left.
std::vector<std::size_t> readingOrder(const std::vector<UiBox>& boxes);

}  // namespace mv
