#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/UiEvents.h"

namespace gr {

class Canvas;
class Input;
class Object;
class Scene;

// Turns one frame's pointer state into UI events: down on the element under the pointer, drag
// once it has moved past the threshold, then up, click (released over the same click handler)
// and end of drag, in that order. Everything held across frames is a Ref, so handlers may hide,
// destroy or reload anything from inside an event.
class PointerDispatcher {
public:
    // Pixels the pointer must travel from the press before a drag begins.
    float dragThreshold = 8.0f;

    void Process(Scene& scene, const Input& input);
    // Forgets the current press without sending anything.
    void Reset();
    // A press that began over an element taking pointer input is being held.
    bool IsPressing() const { return pressing_; }
    bool IsDragging() const { return dragging_; }
    Object* PressTarget() const { return pressTarget_.Get(); }

private:
    void Down(Scene& scene, glm::vec2 position);
    void Move(glm::vec2 position, glm::vec2 delta);
    void Up(Scene& scene, glm::vec2 position, glm::vec2 delta);
    void SendUp(const PointerEventData& data);
    PointerEventData Data(glm::vec2 position, glm::vec2 delta) const;

    Ref<Object> pressTarget_;
    Ref<Canvas> pressCanvas_;
    Ref<IPointerClickHandler> clickHandler_;
    Ref<IDragHandler> dragHandler_;
    glm::vec2 pressPosition_{0.0f};
    bool pressing_ = false;
    bool dragging_ = false;
    bool clickEligible_ = false;
    bool upSent_ = false;
};

}  // namespace gr
