/*
 * Hands the sky's two colours to its material on waking and registers with the scene's render
 * system, if there is one.
 */
#include "engine/render/SkyBox.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace gr {

void SkyBox::Awake() {
    material_.SetColor(Material::kTopColor, topColor);
    material_.SetColor(Material::kBottomColor, bottomColor);
    if (RenderSystem* rs = GetScene().Get<RenderSystem>()) rs->Register(this);
}

}  // namespace gr
