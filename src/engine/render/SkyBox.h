#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/render/Material.h"

namespace gr {

// The sky behind everything: a vertical gradient whose material exposes "_TopColor" and
// "_BottomColor".
class SkyBox : public Component {
public:
    glm::vec4 topColor{0.45f, 0.70f, 0.95f, 1.0f};
    glm::vec4 bottomColor{0.85f, 0.93f, 1.0f, 1.0f};

    static void Fields(FieldTable<SkyBox>& t) {
        t.Field("topColor", &SkyBox::topColor).Field("bottomColor", &SkyBox::bottomColor);
    }

    void Awake() override;
    Material& GetMaterial() { return material_; }
    const Material& GetMaterial() const { return material_; }

private:
    Material material_{"Sky"};
};

}  // namespace gr
