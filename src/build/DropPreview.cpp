/*
 * Works out afresh in each Update what releasing the held part would do, and shows it with a
 * marker and a glow. The part comes from the Constructor and the nearest cell from Graph; Foretell
 * turns the pair into an outcome, which Show stores in current_ and draws. The glow is cleared and
 * reapplied each time, so nothing has to track when the merge target changes.
 */
#include "build/DropPreview.h"

#include <cmath>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/Constructor.h"
#include "build/Graph.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace gr {

DropPreview::Outcome DropPreview::Foretell(const BodyPart& part, const Cell& cell) {
    // The order matters: a blocked cell sends the part back even when empty, and a part over the
    // cell it still occupies counts as placed, not as a merge with itself.
    if (cell.IsBlock()) return Outcome::SendBack;
    const BodyPart* lying = cell.GetBodyPart();
    if (cell.IsEmpty() || !lying || lying == &part) return Outcome::Place;
    return part.CanMerge(lying) ? Outcome::Merge : Outcome::SendBack;
}

void DropPreview::Update() {
    const Constructor* editor = Constructor::Instance.Get();
    BodyPart* held = editor && !editor->isBlock ? editor->holdPart.Get() : nullptr;
    const Cell* cell = nullptr;
    if (held) {
        const glm::vec3 at = held->Position();
        cell = Graph::GetClosestCellFromPosition(glm::vec3(at.x, at.y, 0.0f));
    }
    Show(held && cell ? Foretell(*held, *cell) : Outcome::None, cell);
    ClearGlow();
    // Only Foretell yields Merge, and only after finding another part in the cell, so held, cell
    // and that part are non-null here.
    if (current_ == Outcome::Merge) {
        const float pulse = 0.5f + 0.5f * std::sin(GetScene().GetTime().unscaledTime * glowSpeed);
        Glow(held, pulse);
        Glow(cell->GetBodyPart(), pulse);
    }
}

void DropPreview::Show(Outcome outcome, const Cell* cell) {
    // Stored before the marker check, so the merge glow works without a marker.
    current_ = outcome;
    Object* frame = marker.Get();
    if (!frame) return;
    Object& object = *frame;
    if (outcome == Outcome::None) {
        if (object.ActiveSelf()) object.SetActive(false);
        return;
    }
    glm::vec3 p = cell->Position();
    p.z = object.GetTransform().Position().z;  // in front of the cells, behind the dragged part
    object.GetTransform().SetPosition(p);
    if (!object.ActiveSelf()) object.SetActive(true);
    const glm::vec4 tint = outcome == Outcome::Place ? placeColor : outcome == Outcome::Merge ? mergeColor : sendBackColor;
    for (MeshRenderer* m : object.GetComponentsInChildren<MeshRenderer>()) m->tint = tint;
}

// Brightens every mesh of the part towards the merge colour; ClearGlow puts the tint back.
void DropPreview::Glow(BodyPart* part, float amount) {
    if (!part) return;
    for (Ref<BodyPart>& slot : glowing_) {
        if (slot) continue;
        slot = Ref<BodyPart>(part);
        // Amount 0 gives plain white; amount 1 with the default gold gives (1.6, 1.492, 1.15,
        // 1.6).
        const glm::vec4 tint = glm::mix(glm::vec4(1.0f), glm::vec4(1.0f) + 0.6f * mergeColor, amount);
        for (MeshRenderer* m : part->GetObject().GetComponentsInChildren<MeshRenderer>()) m->tint = tint;
        return;
    }
}

void DropPreview::ClearGlow() {
    for (Ref<BodyPart>& slot : glowing_) {
        if (BodyPart* part = slot.Get())
            for (MeshRenderer* m : part->GetObject().GetComponentsInChildren<MeshRenderer>()) m->tint = glm::vec4(1.0f);
        slot.Reset();
    }
}

}  // namespace gr
