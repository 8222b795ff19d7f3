#pragma once
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/render/FrameDesc.h"
#include "engine/ui/LayoutFrame.h"

namespace gr {

class Canvas;

// The rectangle of a UI element, laid out inside its parent's rect (or the canvas's, for a
// child of the canvas object). All values are canvas units with y up:
// - anchorMin / anchorMax pick a region of the parent rect (0..1 of its size per axis);
// - the element's size is that region's size plus sizeDelta (equal anchors: sizeDelta is the size);
// - pivot (0..1 of the element's own size) is the point that sits at the anchor reference point
//   (the point `pivot` of the anchor region) plus anchoredPosition.
// The Transform's x/y scale scales the element and its subtree about the pivot; the Transform's
// position and rotation take no part in UI layout. Rects are computed on demand from the
// parent chain, so a change anywhere above shows at once.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 pivot{0.5f};
    // Laid out in the whole canvas instead of its parent, safe-area insets ignored: for a dim or
    // a backdrop that must reach every edge of the screen. Anchors and sizes then refer to the canvas.
    bool fullScreen = false;

    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Anchors to the parent's full rect with the given insets (left, bottom) and (right, top).
    void Stretch(glm::vec2 insetMin = glm::vec2(0.0f), glm::vec2 insetMax = glm::vec2(0.0f));

    // Where this element sits inside a parent frame.
    LayoutFrame FrameIn(const LayoutFrame& parent) const;
    // The element's frame on its canvas; nullopt when it is not below a canvas.
    std::optional<LayoutFrame> Frame() const { return FrameOf(GetObject()); }
    // The frame of any UI object: a root canvas's object spans the canvas; any other object below
    // it is laid out in its parent's frame by its RectTransform, or takes the parent's frame
    // unchanged when it has none. Objects not below a canvas have no frame.
    static std::optional<LayoutFrame> FrameOf(const Object& object);
    static LayoutFrame ChildFrame(const Object& child, const LayoutFrame& parent);

    Canvas* GetCanvas() const;
    // Canvas units, y up; empty when not below a canvas.
    CanvasRect Rect() const;
    // Screen pixels from the top-left, y down; empty when not below a canvas.
    PixelRect ScreenRect() const;
    // The pivot's position in canvas units.
    glm::vec2 CanvasPosition() const;
    // Moves the element (through anchoredPosition) so that its pivot lands on a canvas point.
    void SetCanvasPosition(glm::vec2 canvasPoint);
    // Re-parents the element (into another canvas too) so that it keeps its place and size on
    // the screen: its anchors and pivot stay, anchoredPosition and sizeDelta are recomputed. An
    // element or parent not below a canvas is simply re-parented.
    void SetParentKeepingRect(Object& parent);

    static void Fields(FieldTable<RectTransform>& t);

private:
    // The anchor reference point in the parent frame's own units.
    glm::vec2 AnchorReference(const LayoutFrame& parent) const;
};

}  // namespace gr
