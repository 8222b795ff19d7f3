/*
 * Sets the world position before parenting to the main camera, because the offset carried along is
 * the one at that moment. With no main camera the object stays at kStart, unparented.
 */
#include "track/SnowFollow.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/CameraComponent.h"

namespace gr {

void SnowFollow::Start() {
    Transform& t = GetTransform();
    t.SetPosition(kStart);
    CameraComponent* camera = CameraComponent::Main(GetScene());
    if (!camera) {
        Log::Warning("SnowFollow {}: no main camera to follow", GetObject().Path());
        return;
    }
    t.SetParent(&camera->GetTransform(), true);
}

}  // namespace gr
