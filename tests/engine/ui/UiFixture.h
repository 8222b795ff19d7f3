#pragma once
// A headless scene with input and the UI system, a 1920 x 1080 canvas shown on a 1280 x 720
// screen (2/3 pixel per canvas unit), and helpers that build elements and drive the pointer.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace gr {

class UiFixture : public ::testing::Test {
protected:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    void SetUp() override {
        Scene::ResetClassState();
        scene.Provide<Input>(&input);
        scene.AddSystem(&inputSystem);
        scene.AddSystem(&ui);
        ui.SetScreenSize({1280.0f, 720.0f});
        ui.SetDragThreshold(8.0f);
    }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        Canvas* c = scene.CreateObject(name)->AddComponent<Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }

    // An element laid out in canvas units: centre anchors and pivot unless given.
    RectTransform* MakeRect(const std::string& name, Object* parent, glm::vec2 position, glm::vec2 size,
                            glm::vec2 anchor = glm::vec2(0.5f), glm::vec2 pivot = glm::vec2(0.5f)) {
        RectTransform* rt = scene.CreateObject(name, parent)->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return rt;
    }

    Image* MakeImage(const std::string& name, Object* parent, glm::vec2 position, glm::vec2 size) {
        return MakeRect(name, parent, position, size)->GetObject().AddComponent<Image>();
    }

    Button* MakeButton(const std::string& name, Object* parent, glm::vec2 position, glm::vec2 size) {
        Image* image = MakeImage(name, parent, position, size);
        return image->GetObject().AddComponent<Button>();
    }

    void RunFrame() { scene.Frame(kFrameTime); }
    void Press(glm::vec2 p) {
        input.InjectPointerDown(p);
        RunFrame();
    }
    void MoveTo(glm::vec2 p) {
        input.InjectPointerMove(p);
        RunFrame();
    }
    void Release(glm::vec2 p) {
        input.InjectPointerUp(p);
        RunFrame();
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }

    glm::vec2 CenterOf(const Object& o) const {
        auto rect = ui.ScreenRectOf(o);
        EXPECT_TRUE(rect.has_value()) << o.Path() << " has no screen rect";
        return rect ? rect->Center() : glm::vec2(-1.0f);
    }

    // Builds a template given as JSON text; the UI component types must be registered.
    Object* InstantiateJson(const std::string& path, const std::string& json) {
        auto parsed = ParseJson(json);
        EXPECT_TRUE(parsed.has_value()) << "bad JSON for " << path;
        return parsed ? scene.Instantiate(*templates.Add(path, *parsed)) : nullptr;
    }

    // Declared so that the UI system goes first and the input it hooks goes last.
    Input input;
    TemplateLibrary templates{""};
    Scene scene{&templates};
    InputSystem inputSystem{input};
    UiSystem ui{scene};
};

}  // namespace gr
