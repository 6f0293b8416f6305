// Platform.h — everything game components may use, in one include.
#pragma once

#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/save/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
