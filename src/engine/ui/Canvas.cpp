/*
 * Converts between canvas units, screen pixels and world points, and builds the frames a UI tree
 * is laid out in. Conversions start from ScreenSize and ScaleFactor, and world points also pass
 * through a camera's viewport. Neither the scale nor the frames are stored, so a new window size
 * or scale mode takes effect at the next call. Layout starts at the outermost canvas, which RootOf
 * finds by walking up the parents.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"

namespace gr {

// The separate flag lets a size of zero count as set, so a minimised window does not fall back to
// the UiSystem's size.
void Canvas::SetScreenSize(glm::vec2 pixels) {
    screenSize_ = glm::max(pixels, glm::vec2(0.0f));
    hasScreenSize_ = true;
}

glm::vec2 Canvas::ScreenSize() const {
    if (hasScreenSize_) return screenSize_;
    if (const UiSystem* ui = GetScene().Get<UiSystem>()) return ui->ScreenSize();
    return referenceResolution;
}

// For a 1920x1080 reference on a 1280x1024 screen the ratios are about 0.667 and 0.948. Fit takes
// 0.667, so Size() gives 1920x1536 units and the extra room is vertical. An axis whose reference
// is zero or less counts as ratio 1.
float Canvas::ScaleFactor() const {
    const glm::vec2 screen = ScreenSize();
    const float sx = referenceResolution.x > 0.0f ? screen.x / referenceResolution.x : 1.0f;
    const float sy = referenceResolution.y > 0.0f ? screen.y / referenceResolution.y : 1.0f;
    switch (scaleMode) {
        case CanvasScaleMode::MatchWidth: return sx;
        case CanvasScaleMode::MatchHeight: return sy;
        case CanvasScaleMode::Fit: break;
    }
    return std::min(sx, sy);
}

glm::vec2 Canvas::Size() const {
    const float s = ScaleFactor();
    // A minimised window has no pixels: keep the layout finite rather than dividing by zero.
    return s > 0.0f ? ScreenSize() / s : referenceResolution;
}

LayoutFrame Canvas::FullFrame() const {
    LayoutFrame f;
    f.localMax = Size();
    return f;
}

LayoutFrame Canvas::RootFrame() const {
    LayoutFrame f = FullFrame();
    const UiSystem* ui = GetScene().Get<UiSystem>();
    const float s = ScaleFactor();
    // The insets are divided by the scale, so a zero scale must leave before that.
    if (!ui || s <= 0.0f) return f;
    const glm::vec4 inset = ui->SafeArea() / s;  // left, top, right, bottom; canvas y runs up
    f.localMin = glm::vec2(inset.x, inset.w);
    // At scale 0.5 a top inset of 40 pixels lowers localMax.y by 80 units.
    f.localMax -= glm::vec2(inset.z, inset.y);
    // Insets wider than the screen leave an empty frame rather than a negative one.
    f.localMax = glm::max(f.localMax, f.localMin);
    return f;
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
    const float s = ScaleFactor();
    // With scale 0.5 and a screen 540 pixels high, canvas y 1080 lands on pixel row 0 and canvas y
    // 0 on 540.
    return {p.x * s, ScreenSize().y - p.y * s};
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 p) const {
    const float s = ScaleFactor();
    if (s <= 0.0f) return glm::vec2(0.0f);
    return {p.x / s, (ScreenSize().y - p.y) / s};
}

PixelRect Canvas::CanvasToScreen(const CanvasRect& r) const {
    // The top edge in canvas units is the smaller y on screen.
    glm::vec2 topLeft = CanvasToScreen(glm::vec2(r.min.x, r.max.y));
    glm::vec2 bottomRight = CanvasToScreen(glm::vec2(r.max.x, r.min.y));
    return {topLeft, bottomRight};
}

CanvasRect Canvas::ScreenToCanvas(const PixelRect& r) const {
    glm::vec2 bottomLeft = ScreenToCanvas(glm::vec2(r.min.x, r.max.y));
    glm::vec2 topRight = ScreenToCanvas(glm::vec2(r.max.x, r.min.y));
    return {bottomLeft, topRight};
}

// Screen pixels per viewport pixel on each axis: a 960x540 viewport on a 1920x1080 screen gives
// (2, 2). An empty viewport gives 1 to avoid dividing by zero.
glm::vec2 Canvas::CameraToScreenRatio(const Camera& camera) const {
    const glm::vec2 viewport = glm::vec2(camera.ViewportSize());
    if (viewport.x <= 0.0f || viewport.y <= 0.0f) return glm::vec2(1.0f);
    return ScreenSize() / viewport;
}

glm::vec3 Canvas::WorldToCanvas(const Camera& camera, const glm::vec3& world) const {
    const glm::vec3 s = camera.WorldToScreen(world);
    const glm::vec2 c = ScreenToCanvas(glm::vec2(s) * CameraToScreenRatio(camera));
    return {c.x, c.y, s.z};
}

glm::vec3 Canvas::CanvasToWorld(const Camera& camera, glm::vec2 canvasPoint, float depth) const {
    const glm::vec2 ratio = CameraToScreenRatio(camera);
    const glm::vec2 px = CanvasToScreen(canvasPoint) / ratio;
    return camera.ScreenToWorld(glm::vec3(px, depth));
}

Canvas* Canvas::RootOf(const Object& object) {
    Canvas* root = nullptr;
    // The walk goes on past the first canvas found, so the last match, the outermost, wins.
    for (const Object* o = &object; o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

bool Canvas::IsRoot() const { return RootOf(GetObject()) == this; }

void Canvas::Fields(FieldTable<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("sortOrder", &Canvas::sortOrder);
}

bool FieldCodec<CanvasScaleMode>::Read(CanvasScaleMode& v, const Json& j, FieldContext&) {
    if (j.is_number_integer()) {
        const int n = j.get<int>();
        // The accepted numbers follow the declaration order of the enum, so reordering it would
        // change what stored numbers mean. On failure v keeps its old value.
        if (n < 0 || n > 2) return false;
        v = CanvasScaleMode(n);
        return true;
    }
    if (!j.is_string()) return false;
    const std::string name = j.get<std::string>();
    if (name == "Fit") v = CanvasScaleMode::Fit;
    else if (name == "MatchWidth") v = CanvasScaleMode::MatchWidth;
    else if (name == "MatchHeight") v = CanvasScaleMode::MatchHeight;
    else return false;
    return true;
}

}  // namespace gr
