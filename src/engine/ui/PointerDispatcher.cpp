#include "engine/ui/PointerDispatcher.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace gr {

void PointerDispatcher::Process(Scene& scene, const Input& input) {
    // Each press is stepped as a copy and put back afterwards, unless a handler reset the
    // dispatcher meanwhile (a scene unloaded from inside an event).
    const std::uint64_t resets = resets_;
    Press primary = primary_;
    Step(scene, primary, input.PointerPosition(), input.PointerDelta(), input.PointerWentDown(), input.PointerHeld(),
         input.PointerWentUp());
    if (resets != resets_) return;
    primary_ = primary;
    std::vector<FingerPress> fingers;
    for (const Touch& t : input.Touches()) {
        FingerPress f{t.finger, TakePress(t.finger)};
        Step(scene, f.press, t.position, t.delta, t.wentDown, t.held, t.wentUp);
        if (resets != resets_) return;
        if (f.press.pressing) fingers.push_back(f);
    }
    // Presses of fingers that are gone go with them.
    fingers_ = std::move(fingers);
}

PointerDispatcher::Press PointerDispatcher::TakePress(std::int64_t finger) const {
    for (const FingerPress& f : fingers_)
        if (f.finger == finger) return f.press;
    return Press{};
}

void PointerDispatcher::Step(Scene& scene, Press& press, glm::vec2 position, glm::vec2 delta, bool wentDown, bool held,
                             bool wentUp) {
    // The frame of a press carries the jump to the press position as its delta: never a drag.
    if (wentDown) {
        Down(scene, press, position);
        return;
    }
    if (!press.pressing) return;
    if (held || wentUp) Move(press, position, delta);
    if (wentUp) Up(scene, press, position, delta);
}

void PointerDispatcher::Reset() {
    primary_ = Press{};
    fingers_.clear();
    ++resets_;
}

PointerEventData PointerDispatcher::Data(const Press& press, glm::vec2 position, glm::vec2 delta) const {
    PointerEventData d;
    d.position = position;
    d.delta = delta;
    d.pressPosition = press.position;
    d.canvas = press.canvas.Get();
    d.canvasPosition = d.canvas ? d.canvas->ScreenToCanvas(position) : position;
    d.target = press.target.Get();
    return d;
}

void PointerDispatcher::Down(Scene& scene, Press& press, glm::vec2 position) {
    press = Press{};
    const UiTree::Hit hit = UiTree::HitTest(scene, position);
    if (!hit) return;
    press.pressing = true;
    press.clickEligible = true;
    press.target.Reset(hit.object);
    press.canvas.Reset(hit.canvas);
    press.position = position;
    // Found before any handler runs: a down handler may rearrange the tree.
    press.clickHandler.Reset(UiTree::FindHandler<IPointerClickHandler>(hit.object));
    press.dragHandler.Reset(UiTree::FindHandler<IDragHandler>(hit.object));
    if (auto* down = UiTree::FindHandler<IPointerDownHandler>(hit.object)) down->OnPointerDown(Data(press, position, {}));
}

void PointerDispatcher::Move(Press& press, glm::vec2 position, glm::vec2 delta) {
    IDragHandler* drag = press.dragHandler.Get();
    Object* dragObject = UiTree::OwnerOf(drag);
    if (!drag || !dragObject->ActiveInHierarchy()) return;
    const PointerEventData data = Data(press, position, delta);
    bool began = false;
    if (!press.dragging) {
        if (glm::distance(position, press.position) < dragThreshold) return;
        press.dragging = began = true;
        // A drag taken by another object (a list under a button) ends the press: no click.
        if (UiTree::OwnerOf(press.clickHandler.Get()) != dragObject) {
            press.clickEligible = false;
            SendUp(press, data);
        }
        if (auto* begin = dragObject->GetComponent<IBeginDragHandler>()) begin->OnBeginDrag(data);
    }
    if (began || delta != glm::vec2(0.0f))
        if (IDragHandler* still = press.dragHandler.Get()) still->OnDrag(data);
}

void PointerDispatcher::Up(Scene& scene, Press& press, glm::vec2 position, glm::vec2 delta) {
    const Press was = press;
    const PointerEventData data = Data(was, position, delta);
    // The release is judged on the tree as it was when the pointer lifted.
    IPointerClickHandler* releasedOver = nullptr;
    if (was.clickEligible && was.clickHandler)
        releasedOver = UiTree::FindHandler<IPointerClickHandler>(UiTree::HitTest(scene, position).object);
    SendUp(press, data);
    if (releasedOver && releasedOver == was.clickHandler.Get()) releasedOver->OnPointerClick(data);
    if (was.dragging) {
        Object* dragObject = UiTree::OwnerOf(was.dragHandler.Get());
        if (auto* end = dragObject ? dragObject->GetComponent<IEndDragHandler>() : nullptr) end->OnEndDrag(data);
    }
    press = Press{};
}

void PointerDispatcher::SendUp(Press& press, const PointerEventData& data) {
    if (press.upSent) return;
    press.upSent = true;
    // Also reaches a handler hidden since the press, so that it can drop its pressed state.
    if (auto* up = UiTree::FindHandler<IPointerUpHandler>(press.target.Get(), false)) up->OnPointerUp(data);
}

}  // namespace gr
