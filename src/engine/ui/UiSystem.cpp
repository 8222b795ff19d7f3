/*
 * Ties one scene's UI to its pointer input and to the frame being drawn. Each BeginFrame first
 * checks which Input the scene offers, then lets the dispatcher turn its pointer into UI events.
 * Drawing, hit tests and path lookups go straight to UiTree, so no list of elements is kept here.
 * What lasts between frames is the screen size, the safe area, the hooked input and the
 * dispatcher's press.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"

namespace gr {

UiSystem::UiSystem(Scene& scene) : scene_(scene) {
    scene_.Provide<UiSystem>(this);
    HookInput(scene_.Get<Input>());
}

UiSystem::~UiSystem() {
    if (hookedInput_) hookedInput_->pointerOverUi = nullptr;
}

// Runs from the constructor and again every frame, so an Input service that appears or changes
// later is picked up. The installed lambda captures this, which is why the old hook is cleared
// here and in the destructor.
void UiSystem::HookInput(Input* input) {
    if (input == hookedInput_) return;
    if (hookedInput_) hookedInput_->pointerOverUi = nullptr;
    hookedInput_ = input;
    if (input) input->pointerOverUi = [this](glm::vec2 p) { return IsOverUi(p); };
}

void UiSystem::SetScreenSize(glm::vec2 pixels) { screenSize_ = glm::max(pixels, glm::vec2(0.0f)); }

void UiSystem::SetSafeArea(glm::vec4 insets) { safeArea_ = glm::max(insets, glm::vec4(0.0f)); }

void UiSystem::BeginFrame(Scene& scene) {
    HookInput(scene.Get<Input>());
    if (hookedInput_) dispatcher_.Process(scene, *hookedInput_);
}

void UiSystem::Emit(FrameDesc& frame) const { UiTree::Emit(scene_, frame); }

std::vector<Canvas*> UiSystem::Canvases() const { return UiTree::Canvases(scene_); }

Object* UiSystem::HitTest(glm::vec2 screenPoint) const { return UiTree::HitTest(scene_, screenPoint).object; }

Object* UiSystem::Find(const std::string& path) const { return UiTree::Find(scene_, path); }

bool UiSystem::ClickByPath(const std::string& path) {
    Object* element = Find(path);
    if (!element) {
        Log::Warning("UI: no element '{}' to click", path);
        return false;
    }
    // Find falls back to hidden elements when no shown one matches, so visibility has to be
    // checked here.
    if (!element->ActiveInHierarchy()) {
        Log::Warning("UI: '{}' is hidden; not clicked", element->Path());
        return false;
    }
    auto* handler = UiTree::FindHandler<IPointerClickHandler>(element);
    if (!handler) {
        Log::Warning("UI: '{}' takes no clicks", element->Path());
        return false;
    }
    if (auto* button = dynamic_cast<Button*>(handler)) {
        if (button->Click()) return true;
        Log::Warning("UI: button '{}' is not interactable; not clicked", button->GetObject().Path());
        return false;
    }
    // Other handlers get a made-up event: press and release at the element's centre with zero
    // delta. An element without a rect leaves both positions at (0, 0).
    PointerEventData data;
    if (std::optional<PixelRect> rect = ScreenRectOf(*element)) data.position = data.pressPosition = rect->Center();
    data.canvas = Canvas::RootOf(*element);
    if (data.canvas) data.canvasPosition = data.canvas->ScreenToCanvas(data.position);
    data.target = element;
    handler->OnPointerClick(data);
    return true;
}

std::optional<PixelRect> UiSystem::ScreenRectOf(const Object& object) const {
    const Canvas* canvas = Canvas::RootOf(object);
    std::optional<LayoutFrame> frame = RectTransform::FrameOf(object);
    if (!canvas || !frame) return std::nullopt;
    return canvas->CanvasToScreen(frame->Rect());
}

std::optional<PixelRect> UiSystem::ScreenRectOf(const std::string& path) const {
    const Object* element = Find(path);
    return element ? ScreenRectOf(*element) : std::nullopt;
}

}  // namespace gr
