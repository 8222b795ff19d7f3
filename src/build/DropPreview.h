#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class BodyPart;
class Cell;
class MeshRenderer;
class Object;

// Shows, while a part is dragged, where it will land and what the drop will do: the target cell
// lights up green when the part would be placed, gold when it would merge (and the two equal
// parts glow), red when it would be sent back. The rules are the editor's own (BodyPart's
// PutInCell); this only foretells them. It must come after the editor in the scene, so that it
// reads where this frame's drag put the part.
class DropPreview : public Component {
public:
    enum class Outcome { None, Place, Merge, SendBack };

    Ref<Object> marker;  // a frame over one cell (its meshes are tinted), hidden while nothing is dragged
    glm::vec4 placeColor{0.35f, 0.9f, 0.45f, 1.0f};
    glm::vec4 mergeColor{1.0f, 0.82f, 0.25f, 1.0f};
    glm::vec4 sendBackColor{0.95f, 0.35f, 0.3f, 1.0f};
    float glowSpeed = 6.0f;  // radians per second of the merge glow's pulse

    static void Fields(FieldTable<DropPreview>& t) {
        t.Field("marker", &DropPreview::marker).Field("placeColor", &DropPreview::placeColor)
            .Field("mergeColor", &DropPreview::mergeColor).Field("sendBackColor", &DropPreview::sendBackColor)
            .Field("glowSpeed", &DropPreview::glowSpeed);
    }

    void Update() override;

    // What dropping `part` into `cell` would do now.
    static Outcome Foretell(const BodyPart& part, const Cell& cell);
    Outcome Current() const { return current_; }

private:
    void Show(Outcome outcome, const Cell* cell);
    void Glow(BodyPart* part, float amount);
    void ClearGlow();

    Outcome current_ = Outcome::None;
    Ref<BodyPart> glowing_[2];
};

}  // namespace gr
