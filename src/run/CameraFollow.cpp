// CameraFollow.cpp
#include "run/CameraFollow.h"

namespace mv {

void CameraFollow::update() {
  if (!PlayerAktiv) return;
  GameObject* point = point_.find(world(), "CameraPoint");  // by name: the height the camera follows
  if (!point) {
    world().log().warnOnce("CameraFollow.CameraPoint",
                           "CameraFollow: no object \"CameraPoint\" in the scene; the camera stays where it is");
    return;
  }
  const Vec3 p = transform().position();
  transform().setPosition({p.x, point->transform().position().y, p.z});
}

}  // namespace mv
