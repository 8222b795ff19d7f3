#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/SceneSystem.h"
#include "engine/render/FrameDesc.h"
#include "engine/ui/PointerDispatcher.h"

namespace gr {

class Canvas;
class Input;
class Object;
class Scene;

// Runs the screen UI of one scene: pointer events in BeginFrame, overlay items on Emit.
//
// Order: add it to the scene after the system that samples input (InputSystem), so that its
// BeginFrame sees this frame's pointer; UI events therefore reach handlers before the frame's
// first-frame hooks and Update. The render system calls Emit while it builds the frame.
//
// It provides itself as the scene's UiSystem service (canvases read the screen size from it)
// and installs Input::pointerOverUi on the scene's Input service: "over the UI" means over an
// active element with a graphic that takes pointer input. The destructor removes that hook, so
// destroy the UiSystem before the Input; it never touches the scene after the scene is gone.
class UiSystem : public SceneSystem {
public:
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The window's drawable size in pixels; keep it equal to the renderer's surface.
    void SetScreenSize(glm::vec2 pixels);
    glm::vec2 ScreenSize() const { return screenSize_; }
    // Pixels along each edge (left, top, right, bottom) that a notch or rounded corner may hide.
    // Canvases lay their content out inside the rest; negative values count as zero.
    void SetSafeArea(glm::vec4 insets);
    glm::vec4 SafeArea() const { return safeArea_; }
    void SetDragThreshold(float pixels) { dispatcher_.dragThreshold = pixels; }

    void BeginFrame(Scene& scene) override;
    void SceneUnloaded(Scene&) override { dispatcher_.Reset(); }
    // Appends the overlay items of every active canvas, in draw order.
    void Emit(FrameDesc& frame) const;

    std::vector<Canvas*> Canvases() const;
    // The topmost element taking pointer input at a screen point, or null.
    Object* HitTest(glm::vec2 screenPoint) const;
    bool IsOverUi(glm::vec2 screenPoint) const { return HitTest(screenPoint) != nullptr; }
    // A press that began over the UI is being held (the game should ignore it).
    bool IsPressingUi() const { return dispatcher_.IsPressing(); }

    // An element by scene path or by the end of its path below a canvas (see UiTree::Find).
    Object* Find(const std::string& path) const;
    // Clicks an element as the automation driver does: the first click handler on it or above
    // it. False (one log line) when there is none, the element is hidden, or the button is not
    // interactable.
    bool ClickByPath(const std::string& path);
    // The element's rect in screen pixels (y down); nullopt when it is not laid out on a canvas.
    std::optional<PixelRect> ScreenRectOf(const Object& object) const;
    std::optional<PixelRect> ScreenRectOf(const std::string& path) const;

private:
    void HookInput(Input* input);

    Scene& scene_;
    Input* hookedInput_ = nullptr;
    glm::vec2 screenSize_{1280.0f, 720.0f};
    glm::vec4 safeArea_{0.0f};
    PointerDispatcher dispatcher_;
};

}  // namespace gr
