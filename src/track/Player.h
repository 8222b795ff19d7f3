#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/render/CameraComponent.h"

namespace gr {

// Authoring aid: holds a camera for test scenes; the game never reads it.
class Player : public Component {
public:
    Ref<CameraComponent> playerCamera;

    static void Fields(FieldTable<Player>& t) { t.Field("playerCamera", &Player::playerCamera); }
};

}  // namespace gr
