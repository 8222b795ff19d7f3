#pragma once
#include <glm/vec2.hpp>

namespace gr {

class Canvas;
class Object;

// What a pointer event tells its handler. Screen values are pixels from the top-left, y down;
// canvasPosition is in units of the canvas the hit element belongs to (y up).
struct PointerEventData {
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // movement since the previous frame
    glm::vec2 pressPosition{0.0f};  // where the pointer went down
    glm::vec2 canvasPosition{0.0f};
    const Canvas* canvas = nullptr;
    Object* target = nullptr;  // the raycast target under the pointer when the press began
};

// A component implements any of these to take pointer input. Events go to the first enabled
// handler on the hit element or its ancestors (up to the canvas object), so a child image
// forwards its hits to the button or slider above it.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// Sent to the handler above the element that was pressed, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// Sent on release when the press began and ended over the same click handler, unless a drag
// taken by a different object cancelled the press.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

// Once the pointer moved past the drag threshold while pressed: every frame it moves.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// Called on every component of an element that implements it, just before the element is
// drawn: controls bring their look up to date with fields code may have written directly.
// The hook may change fields and layout, never the object hierarchy or its components.
class IUiBeforeDrawHandler {
public:
    virtual ~IUiBeforeDrawHandler() = default;
    virtual void OnBeforeUiDraw() = 0;
};

}  // namespace gr
