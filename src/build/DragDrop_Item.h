#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvents.h"

namespace gr {

class BodyPart;

// A UI element from which a new part is dragged onto the grid: the part appears under the
// pointer when the drag begins, follows it, and is dropped into the nearest cell (placed,
// merged, or destroyed when a different part lies there). It charges and counts nothing, and
// the part joins neither the vehicle's list nor the saved layout unless a merge makes it.
class DragDrop_Item : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    TemplateRef bodyPartPrefab;
    Ref<BodyPart> draggableBodyPart;

    static void Fields(FieldTable<DragDrop_Item>& t) { t.Field("bodyPartPrefab", &DragDrop_Item::bodyPartPrefab); }

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

private:
    bool PointerWorld(const PointerEventData& data, glm::vec3& out) const;
};

}  // namespace gr
