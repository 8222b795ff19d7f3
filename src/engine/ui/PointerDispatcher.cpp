#include "engine/ui/PointerDispatcher.h"

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace gr {

void PointerDispatcher::Process(Scene& scene, const Input& input) {
    const glm::vec2 position = input.PointerPosition();
    const glm::vec2 delta = input.PointerDelta();
    // The frame of a press carries the jump to the press position as its delta: never a drag.
    if (input.PointerWentDown()) {
        Down(scene, position);
        return;
    }
    if (!pressing_) return;
    if (input.PointerHeld() || input.PointerWentUp()) Move(position, delta);
    if (input.PointerWentUp()) Up(scene, position, delta);
}

void PointerDispatcher::Reset() {
    pressTarget_.Reset();
    pressCanvas_.Reset();
    clickHandler_.Reset();
    dragHandler_.Reset();
    pressing_ = dragging_ = clickEligible_ = upSent_ = false;
}

PointerEventData PointerDispatcher::Data(glm::vec2 position, glm::vec2 delta) const {
    PointerEventData d;
    d.position = position;
    d.delta = delta;
    d.pressPosition = pressPosition_;
    d.canvas = pressCanvas_.Get();
    d.canvasPosition = d.canvas ? d.canvas->ScreenToCanvas(position) : position;
    d.target = pressTarget_.Get();
    return d;
}

void PointerDispatcher::Down(Scene& scene, glm::vec2 position) {
    Reset();
    const UiTree::Hit hit = UiTree::HitTest(scene, position);
    if (!hit) return;
    pressing_ = true;
    clickEligible_ = true;
    pressTarget_.Reset(hit.object);
    pressCanvas_.Reset(hit.canvas);
    pressPosition_ = position;
    // Found before any handler runs: a down handler may rearrange the tree.
    clickHandler_.Reset(UiTree::FindHandler<IPointerClickHandler>(hit.object));
    dragHandler_.Reset(UiTree::FindHandler<IDragHandler>(hit.object));
    if (auto* down = UiTree::FindHandler<IPointerDownHandler>(hit.object)) down->OnPointerDown(Data(position, {}));
}

void PointerDispatcher::Move(glm::vec2 position, glm::vec2 delta) {
    IDragHandler* drag = dragHandler_.Get();
    Object* dragObject = UiTree::OwnerOf(drag);
    if (!drag || !dragObject->ActiveInHierarchy()) return;
    const PointerEventData data = Data(position, delta);
    bool began = false;
    if (!dragging_) {
        if (glm::distance(position, pressPosition_) < dragThreshold) return;
        dragging_ = began = true;
        // A drag taken by another object (a list under a button) ends the press: no click.
        if (UiTree::OwnerOf(clickHandler_.Get()) != dragObject) {
            clickEligible_ = false;
            SendUp(data);
        }
        if (auto* begin = dragObject->GetComponent<IBeginDragHandler>()) begin->OnBeginDrag(data);
    }
    if (began || delta != glm::vec2(0.0f))
        if (IDragHandler* still = dragHandler_.Get()) still->OnDrag(data);
}

void PointerDispatcher::Up(Scene& scene, glm::vec2 position, glm::vec2 delta) {
    const PointerEventData data = Data(position, delta);
    // The release is judged on the tree as it was when the pointer lifted.
    IPointerClickHandler* releasedOver = nullptr;
    if (clickEligible_ && clickHandler_) releasedOver = UiTree::FindHandler<IPointerClickHandler>(UiTree::HitTest(scene, position).object);
    SendUp(data);
    if (releasedOver && releasedOver == clickHandler_.Get()) releasedOver->OnPointerClick(data);
    if (dragging_) {
        Object* dragObject = UiTree::OwnerOf(dragHandler_.Get());
        if (auto* end = dragObject ? dragObject->GetComponent<IEndDragHandler>() : nullptr) end->OnEndDrag(data);
    }
    Reset();
}

void PointerDispatcher::SendUp(const PointerEventData& data) {
    if (upSent_) return;
    upSent_ = true;
    // Also reaches a handler hidden since the press, so that it can drop its pressed state.
    if (auto* up = UiTree::FindHandler<IPointerUpHandler>(pressTarget_.Get(), false)) up->OnPointerUp(data);
}

}  // namespace gr
