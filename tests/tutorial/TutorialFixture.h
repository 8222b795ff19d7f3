#pragma once
// The real game scene with its tutorial, started on a chosen level with chosen progress, and
// the gestures a player makes: clicks on named elements and drags between grid cells.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <initializer_list>
#include <string>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/Graph.h"
#include "engine/core/Object.h"
#include "engine/render/CameraComponent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialData.h"

namespace gr {

class TutorialFixture : public GameFixture {
protected:
    // Stores the level (1-based) and the completed steps, then loads the scene and runs its
    // first frame.
    void LoadLevel(int level, std::initializer_list<int> completedSteps = {}) {
        store.SetInt("CurLevel", level - 1);
        SetProgress(completedSteps);
        ASSERT_TRUE(LoadGameScene());
        RunFrames(1);
        Bind();
    }

    void SetProgress(std::initializer_list<int> completedSteps) {
        std::string text = "{";
        for (int step = 1; step <= 7; ++step) {
            bool done = false;
            for (int s : completedSteps) done = done || s == step;
            text += fmt::format("{}\"step{}IsComplete\":{}", step > 1 ? "," : "", step, done ? "true" : "false");
        }
        store.SetString("TutorialData", text + "}");
    }

    void Bind() {
        Object* root = scene.Find("Tutorial");
        ASSERT_NE(root, nullptr);
        tutorial = root->GetComponent<Tutorial>();
        ASSERT_NE(tutorial, nullptr);
        data = tutorial->data.Get();
        ASSERT_NE(data, nullptr);
    }

    // The flags as stored, "1100000" for steps 1 and 2.
    std::string StoredFlags() const {
        auto j = ParseJson(store.GetString("TutorialData"));
        std::string out;
        if (!j) return "<none>";
        for (const char* name : TutorialData::MemberNames()) out += (*j)[name].get<bool>() ? '1' : '0';
        return out;
    }

    bool Click(const std::string& name) { return ui->ClickByPath(name); }

    glm::vec2 ScreenOf(int x, int y) const {
        const glm::vec3 s = CameraComponent::Main(const_cast<Scene&>(scene))->WorldToScreenPoint(Graph::GetCell(x, y)->Position());
        return glm::vec2(s.x, s.y);
    }

    // Press on one cell, drag to another, release, as a finger would.
    void Drag(glm::ivec2 from, glm::ivec2 to) {
        input.InjectPointerDown(ScreenOf(from.x, from.y));
        RunFrames(1);
        input.InjectPointerMove(ScreenOf(to.x, to.y));
        RunFrames(1);
        input.InjectPointerUp(ScreenOf(to.x, to.y));
        RunFrames(1);
    }

    static BodyPart* PartAt(int x, int y) { return Graph::GetCell(x, y)->GetBodyPart(); }

    // The unblocked cells, in scan order.
    static std::vector<glm::ivec2> UnblockedCells() {
        std::vector<glm::ivec2> out;
        for (int x = 0; x < Graph::dimension.x; ++x)
            for (int y = 0; y < Graph::dimension.y; ++y)
                if (!Graph::GetCell(x, y)->IsBlock()) out.push_back({x, y});
        return out;
    }

    static bool Shown(const Ref<Object>& o) { return o && o->ActiveInHierarchy(); }
    static Object* ContainerOf(const Ref<Object>& o) { return o ? o->Parent() : nullptr; }
    static bool IsLastChild(Object* o) {
        Object* parent = o ? o->Parent() : nullptr;
        return parent && parent->GetTransform().Children().back() == &o->GetTransform();
    }
    glm::vec2 PointerPosition() const { return tutorial->pointer->GetComponent<RectTransform>()->anchoredPosition; }
    glm::vec2 HighlightPosition() const { return tutorial->cellHighlit->GetComponent<RectTransform>()->anchoredPosition; }
    glm::vec2 CellInUi(int x, int y) const {
        return glm::vec2(Tutorial::WorldToUISpace(*tutorial->canvas, Graph::GetCell(x, y)->Position()));
    }
    // Whether the pointer's fingertip sits on the centre of an element.
    ::testing::AssertionResult PointerOn(const Ref<Object>& element) const {
        const RectTransform* hand = tutorial->pointer->GetComponent<RectTransform>();
        const glm::vec2 tip = hand->GetCanvas()->CanvasToScreen(hand->CanvasPosition());
        const glm::vec2 centre = element->GetComponent<RectTransform>()->ScreenRect().Center();
        if (glm::distance(tip, centre) < 1.0f) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pointer at (" << tip.x << ", " << tip.y << "), element centre at ("
                                             << centre.x << ", " << centre.y << ")";
    }

    Tutorial* tutorial = nullptr;
    TutorialData* data = nullptr;
};

}  // namespace gr
