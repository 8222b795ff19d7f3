#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameDesc.h"
#include "engine/ui/LayoutFrame.h"

namespace gr {

// How a canvas turns its reference resolution into pixels. Fit keeps the whole reference area
// on screen (the smaller of the two ratios); the match modes follow one axis and let the other
// grow or shrink.
enum class CanvasScaleMode { Fit, MatchWidth, MatchHeight };

// Root of a screen-space UI tree. Layouts are written in canvas units for the reference
// resolution and scaled to the window: one canvas unit is ScaleFactor() pixels, and the canvas
// spans ScreenSize() / ScaleFactor() units, so a 1080p layout fits any window. Canvas units
// start at the bottom-left corner with y up; screen pixels start at the top-left with y down.
// A Canvas below another Canvas is inert: its subtree belongs to the outer one.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::Fit;
    // Higher orders draw later (on top) and take the pointer first.
    int sortOrder = 0;

    // The window size in pixels: the one set here, else the scene's UiSystem's, else the
    // reference resolution.
    void SetScreenSize(glm::vec2 pixels);
    void ClearScreenSize() { hasScreenSize_ = false; }
    glm::vec2 ScreenSize() const;
    // Pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas's extent in canvas units.
    glm::vec2 Size() const;
    // What the canvas's children are laid out in: the canvas less the screen's safe-area insets.
    LayoutFrame RootFrame() const;
    // The whole canvas, for the few elements that must reach every edge (a full-screen dim).
    LayoutFrame FullFrame() const;

    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
    glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const;
    PixelRect CanvasToScreen(const CanvasRect& rect) const;
    CanvasRect ScreenToCanvas(const PixelRect& rect) const;

    // (x, y) in canvas units and z = depth along the camera's forward axis; z < 0 means the
    // point is behind the camera and x, y are mirrored. The camera's viewport is stretched onto
    // this canvas's screen, so the two need not be kept equal.
    glm::vec3 WorldToCanvas(const Camera& camera, const glm::vec3& world) const;
    glm::vec3 CanvasToWorld(const Camera& camera, glm::vec2 canvasPoint, float depth) const;

    // The outermost canvas at or above `object` (the one whose layout it belongs to), or null.
    static Canvas* RootOf(const Object& object);
    bool IsRoot() const;

    static void Fields(FieldTable<Canvas>& t);

private:
    glm::vec2 CameraToScreenRatio(const Camera& camera) const;

    glm::vec2 screenSize_{0.0f};
    bool hasScreenSize_ = false;
};

// Read from the mode's name ("Fit", "MatchWidth", "MatchHeight") or its number.
template <>
struct FieldCodec<CanvasScaleMode> {
    static bool Read(CanvasScaleMode& v, const Json& j, FieldContext&);
};

}  // namespace gr
