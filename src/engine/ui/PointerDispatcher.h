#pragma once
#include <cstdint>
#include <vector>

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
// and end of drag, in that order. The primary pointer and every other finger press on their own,
// so a tap with a second finger clicks a button while the first one is held. Everything held
// across frames is a Ref, so handlers may hide, destroy or reload anything from inside an event.
class PointerDispatcher {
public:
    // Pixels the pointer must travel from the press before a drag begins.
    float dragThreshold = 8.0f;

    void Process(Scene& scene, const Input& input);
    // Forgets every current press without sending anything.
    void Reset();
    // A press of the primary pointer that began over an element taking pointer input is held.
    bool IsPressing() const { return primary_.pressing; }
    bool IsDragging() const { return primary_.dragging; }
    Object* PressTarget() const { return primary_.target.Get(); }

private:
    struct Press {
        Ref<Object> target;
        Ref<Canvas> canvas;
        Ref<IPointerClickHandler> clickHandler;
        Ref<IDragHandler> dragHandler;
        glm::vec2 position{0.0f};
        bool pressing = false;
        bool dragging = false;
        bool clickEligible = false;
        bool upSent = false;
    };
    struct FingerPress {
        std::int64_t finger = 0;
        Press press;
    };

    // One pointer's frame: pressed, held (with its motion) or released.
    void Step(Scene& scene, Press& press, glm::vec2 position, glm::vec2 delta, bool wentDown, bool held, bool wentUp);
    void Down(Scene& scene, Press& press, glm::vec2 position);
    void Move(Press& press, glm::vec2 position, glm::vec2 delta);
    void Up(Scene& scene, Press& press, glm::vec2 position, glm::vec2 delta);
    void SendUp(Press& press, const PointerEventData& data);
    PointerEventData Data(const Press& press, glm::vec2 position, glm::vec2 delta) const;
    Press TakePress(std::int64_t finger) const;

    Press primary_;
    std::vector<FingerPress> fingers_;
    std::uint64_t resets_ = 0;
};

}  // namespace gr
