/*
 * Turns UI drag events into a new part on the grid: the first event instantiates it at the
 * pointer, the next ones move it, and the last hands it to the Constructor. draggableBodyPart
 * carries the part between the events; while it is null, dragging and releasing do nothing.
 */
#include "build/DragDrop_Item.h"

#include "build/BodyPart.h"
#include "build/Constructor.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/CameraComponent.h"

namespace gr {

bool DragDrop_Item::PointerWorld(const PointerEventData& data, glm::vec3& out) const {
    const CameraComponent* camera = CameraComponent::Main(GetScene());
    if (!camera) return false;
    const auto p = Constructor::ScreenToGridPlane(*camera, data.position);
    if (!p) return false;
    out = *p;
    return true;
}

void DragDrop_Item::OnBeginDrag(const PointerEventData& data) {
    glm::vec3 at(0.0f);
    const Template* tpl = bodyPartPrefab.Get();
    if (!tpl || !PointerWorld(data, at)) return;
    Object* object = GetScene().Instantiate(*tpl, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    BodyPart* part = object ? object->GetComponent<BodyPart>() : nullptr;
    // An object without a BodyPart could be neither dragged nor dropped, so it is destroyed and
    // draggableBodyPart becomes null.
    if (object && !part) {
        Log::Error("DragDrop_Item: {} is not a part template", tpl->Path());
        GetScene().Destroy(object);
    }
    draggableBodyPart = part;
}

void DragDrop_Item::OnDrag(const PointerEventData& data) {
    glm::vec3 at(0.0f);
    if (draggableBodyPart && PointerWorld(data, at)) draggableBodyPart->SetPosition(at);
}

void DragDrop_Item::OnEndDrag(const PointerEventData& data) {
    BodyPart* part = draggableBodyPart.Get();
    if (!part) return;
    // Moves the part to the release point first, because PutInNearCell picks the cell from where
    // the part lies.
    OnDrag(data);
    if (Constructor* editor = Constructor::Instance.Get()) editor->PutInNearCell(part);
}

}  // namespace gr
