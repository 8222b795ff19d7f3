/*
 * Works out where a UI element sits from its anchors, pivot and sizes, and solves the same
 * equations backwards to place it at a given spot. FrameOf climbs to the root canvas, then
 * ChildFrame and FrameIn turn each parent's frame into its child's on the way back down. The rect
 * and position getters all read that result. SetCanvasPosition and SetParentKeepingRect invert
 * FrameIn, so a change to its formulas must be matched in both.
 */
#include "engine/ui/RectTransform.h"

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace gr {

void RectTransform::Stretch(glm::vec2 insetMin, glm::vec2 insetMax) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    // The rect spans the parent minus both insets; the pivot moves by whatever that shifts it.
    sizeDelta = -(insetMin + insetMax);
    // With insets 10 and 30 on one axis, pivot 0.5 and a parent 200 wide, sizeDelta is -40 and
    // this gives -10. The pivot lands at 90 and the rect spans 10 to 170.
    anchoredPosition = insetMin * (glm::vec2(1.0f) - pivot) - insetMax * pivot;
}

glm::vec2 RectTransform::AnchorReference(const LayoutFrame& parent) const {
    const glm::vec2 parentSize = parent.localMax - parent.localMin;
    const glm::vec2 aMin = parent.localMin + anchorMin * parentSize;
    const glm::vec2 aMax = parent.localMin + anchorMax * parentSize;
    // When both anchors are equal the region is a point and the pivot has no effect here.
    return aMin + (aMax - aMin) * pivot;
}

// In a parent spanning 0 to 1000 at scale 1, with anchors 0.5, sizeDelta 200 and pivot 0.25, the
// origin is 500 and the local rect runs from -50 to 150. A localScale of 2 leaves those numbers
// alone but makes the canvas rect 400 to 800. Sizes that would come out negative stop at zero.
LayoutFrame RectTransform::FrameIn(const LayoutFrame& parent) const {
    const glm::vec2 parentSize = parent.localMax - parent.localMin;
    const glm::vec2 size = glm::max((anchorMax - anchorMin) * parentSize + sizeDelta, glm::vec2(0.0f));
    const glm::vec3 s = GetTransform().localScale;
    LayoutFrame f;
    f.origin = parent.ToCanvas(AnchorReference(parent) + anchoredPosition);
    f.scale = parent.scale * glm::vec2(s.x, s.y);
    f.localMin = -size * pivot;
    f.localMax = size * (glm::vec2(1.0f) - pivot);
    return f;
}

std::optional<LayoutFrame> RectTransform::FrameOf(const Object& object) {
    // A nested canvas fails IsRoot and is laid out below like any other child.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRoot()) return canvas->RootFrame();
    const Object* parent = object.Parent();
    if (!parent) return std::nullopt;
    std::optional<LayoutFrame> parentFrame = FrameOf(*parent);
    if (!parentFrame) return std::nullopt;
    return ChildFrame(object, *parentFrame);
}

LayoutFrame RectTransform::ChildFrame(const Object& child, const LayoutFrame& parent) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) return parent;
    // The full frame has scale 1, so the scales of the parents drop out along with their rects.
    if (rt->fullScreen)
        if (const Canvas* canvas = Canvas::RootOf(child)) return rt->FrameIn(canvas->FullFrame());
    return rt->FrameIn(parent);
}

Canvas* RectTransform::GetCanvas() const { return Canvas::RootOf(GetObject()); }

CanvasRect RectTransform::Rect() const {
    std::optional<LayoutFrame> f = Frame();
    return f ? f->Rect() : CanvasRect{};
}

PixelRect RectTransform::ScreenRect() const {
    const Canvas* canvas = GetCanvas();
    std::optional<LayoutFrame> f = Frame();
    if (!canvas || !f) return PixelRect{};
    return canvas->CanvasToScreen(f->Rect());
}

glm::vec2 RectTransform::CanvasPosition() const {
    std::optional<LayoutFrame> f = Frame();
    return f ? f->origin : glm::vec2(0.0f);
}

void RectTransform::SetCanvasPosition(glm::vec2 canvasPoint) {
    const Object* parent = GetObject().Parent();
    std::optional<LayoutFrame> parentFrame = parent ? FrameOf(*parent) : std::nullopt;
    if (!parentFrame) {
        Log::Warning("RectTransform: {} is not below a canvas; cannot place it", GetObject().Path());
        return;
    }
    // Solves FrameIn's origin for anchoredPosition: if the anchor reference is 500 and the wanted
    // point is 600 in an unscaled parent, the result is 100.
    anchoredPosition = parentFrame->ToLocal(canvasPoint) - AnchorReference(*parentFrame);
}

void RectTransform::Fields(FieldTable<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("pivot", &RectTransform::pivot)
        .Field("fullScreen", &RectTransform::fullScreen);
}

void RectTransform::SetParentKeepingRect(Object& parent) {
    // The old canvas and frame must be read before SetParent, because both are derived from the
    // current parent chain.
    const Canvas* oldCanvas = GetCanvas();
    const std::optional<LayoutFrame> oldFrame = Frame();
    GetTransform().SetParent(&parent.GetTransform(), false);
    const Canvas* newCanvas = GetCanvas();
    const std::optional<LayoutFrame> parentFrame = FrameOf(parent);
    // The element has already moved to its new parent here; only the recomputing is skipped.
    if (!oldCanvas || !oldFrame || !newCanvas || !parentFrame) return;
    // Through screen pixels, so canvases of different scales agree.
    const CanvasRect rect = newCanvas->ScreenToCanvas(oldCanvas->CanvasToScreen(oldFrame->Rect()));
    // FrameIn applies both scales on top of the size, so they are divided out: a rect 300 wide
    // under a parent scale of 1.5 and an own scale of 2 needs a size of 100.
    const glm::vec2 scale = parentFrame->scale * glm::vec2(GetTransform().localScale);
    const glm::vec2 size = glm::vec2(scale.x != 0.0f ? rect.Size().x / scale.x : 0.0f,
                                     scale.y != 0.0f ? rect.Size().y / scale.y : 0.0f);
    const glm::vec2 parentSize = parentFrame->localMax - parentFrame->localMin;
    // The anchor region supplies part of the size. Anchors 0 to 1 in a parent 400 wide turn a size
    // of 100 into a sizeDelta of -300.
    sizeDelta = size - (anchorMax - anchorMin) * parentSize;
    SetCanvasPosition(rect.min + rect.Size() * pivot);
}

}  // namespace gr
