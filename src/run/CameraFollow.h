// CameraFollow.h — the camera follows the height of "CameraPoint" while PlayerAktiv is set.
// No offset, no smoothing: it never moves sideways or in depth.
#pragma once

#include "platform/Platform.h"

namespace mv {

class CameraFollow final : public Component {
 public:
  bool PlayerAktiv = true;  ///< follow only while set (pause and game over clear it)

  void update() override;
  /// The camera object's position.
  Vec3 GetPosition() const { return transform().position(); }

  static void describe(TypeBuilder<CameraFollow>& t) { t.field("PlayerAktiv", &CameraFollow::PlayerAktiv); }

 private:
  NameLookup<> point_;
};

}  // namespace mv
