#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/render/FrameDesc.h"

namespace gr {

// Frames the build grid on any screen: while the camera is orthographic (the build phase) it sets
// the camera's size and position so that the world rectangle worldMin..worldMax fills the largest
// part of the screen that no listed screen element covers, centred in it. Landscape phones keep
// the grid right of the shop; tall screens put it above the shop and START.
class BuildViewFit : public Component {
public:
    glm::vec2 worldMin{-5.5f, 0.0f};
    glm::vec2 worldMax{5.5f, 6.0f};
    // Screen elements the grid must not run under (held by reference: the tutorial re-parents some).
    std::vector<Ref<Object>> keepClear;
    // Elements that come and go while building (a panel shown for a few seconds): their room is
    // kept free whether they show or not, since the grid is framed only once per screen size.
    std::vector<Ref<Object>> keepClearHidden;
    float margin = 12.0f;                // canvas units kept free around each of them

    static void Fields(FieldTable<BuildViewFit>& t) {
        t.Field("worldMin", &BuildViewFit::worldMin).Field("worldMax", &BuildViewFit::worldMax)
            .Field("keepClear", &BuildViewFit::keepClear).Field("keepClearHidden", &BuildViewFit::keepClearHidden)
            .Field("margin", &BuildViewFit::margin);
    }

    void Update() override;

    // The largest rectangle of the screen free of `obstacles` for content of `aspect` (width over
    // height): the one in which that content can be drawn biggest. The whole screen without any.
    static PixelRect FreeRect(glm::vec2 screen, const std::vector<PixelRect>& obstacles, float aspect);

private:
    std::vector<PixelRect> Obstacles() const;
    void AddObstacle(const Object& element, std::vector<PixelRect>& out) const;
    void Frame(glm::vec2 screen, const PixelRect& free);

    glm::vec2 lastScreen_{0.0f};
    glm::vec4 lastSafeArea_{0.0f};
};

}  // namespace gr
