/*
 * Runs the tutorial as a chain of steps, each of which sets up the screen and subscribes the
 * method that completes it. Completing tidies up, saves a flag in TutorialData and mostly starts
 * the next step directly: 1 to 2, 3 to 4 to 5, and 6 to 7. StartUp picks the chain by level and
 * uses the saved flags to resume in the middle. The buying steps share ShieldAllBut and EndShield,
 * the placing steps StartPlacing and EndPlacing, and each pair must be closed before the next step
 * sets up the same pointer and panel.
 */
#include "tutorial/Tutorial.h"

#include <glm/geometric.hpp>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/Constructor.h"
#include "build/Graph.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/CameraComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/LevelManager.h"
#include "tutorial/TutorialData.h"

namespace gr {

void Tutorial::Fields(FieldTable<Tutorial>& t) {
    t.Field("data", &Tutorial::data)
        .Field("canvas", &Tutorial::canvas)
        .Field("pointer", &Tutorial::pointer)
        .Field("startButton", &Tutorial::startButton)
        .Field("fanDropBurron", &Tutorial::fanDropBurron)
        .Field("wheelDropButton", &Tutorial::wheelDropButton)
        .Field("controllTextMobile", &Tutorial::controllTextMobile)
        .Field("cellHighlit", &Tutorial::cellHighlit)
        .Field("blockPanel", &Tutorial::blockPanel);
}

void Tutorial::Start() {
    Constructor* editor = Constructor::Instance.Get();
    // With no editor, or one that has already rebuilt, there is no event left to wait for, so the
    // start-up runs at once.
    if (editor && !editor->IsRebuilt()) editor->onRebuilt.Subscribe(this, &Tutorial::StartUp);
    else StartUp();
}

void Tutorial::StartUp() {
    // The steps use `data` without checking it; returning here, before any of them can run or
    // subscribe, is what makes that valid.
    if (!data) {
        Log::Warning("Tutorial: no progress record; no step is shown");
        return;
    }
    data->Load();
    const LevelManager* levels = LevelManager::Instance.Get();
    // Without a level manager the level is 0, which matches no chain.
    const int level = levels ? levels->CurrentLevel() : 0;
    if (level == 1) {
        Step1();
    } else if (level == 2) {
        Step3();
        // A finished Step3 only hides its shop container and returns, so the next step has to be
        // started from here. If step 3 is still open, CompleteStep3 starts Step4 instead. With
        // steps 3 and 4 both done, Step4 returns at once and Step5 runs.
        if (data->step3IsComplete) Step4();
        if (data->step4IsComplete) Step5();
    } else if (level == 3) {
        Step6();
        if (data->step6IsComplete) Step7();
    }
}

void Tutorial::Update() {
    // A part bought in reward mode arrives only with the video's reward; until it lies in the
    // source cell the shop button stays available, or the placing step could never be done.
    Object* container = waitingContainer_.Get();
    if (!container) return;
    // The grid may not exist yet, so the cell is looked up only once there are cells.
    const Cell* source = Graph::cells.empty() ? nullptr : Graph::GetCell(kSourceCell.x, kSourceCell.y);
    if (source && !source->IsEmpty()) {
        Show(container, false);
        waitingContainer_ = nullptr;
    }
}

void Tutorial::Step1() {
    // The test is on step 7, not step 1, so this step comes back on level 1 until the whole
    // tutorial is done.
    if (data->step7IsComplete) return;
    currentStep_ = 1;
    Show(pointer.Get(), true);
    Object* panel = blockPanel.Get();
    if (Object* start = startButton.Get(); start && panel) {
        // The button moves into the panel so that it can be ordered above it; keeping its rect
        // stops it from jumping on screen.
        if (RectTransform* rt = start->GetComponent<RectTransform>()) rt->SetParentKeepingRect(*panel);
        else start->GetTransform().SetParent(&panel->GetTransform(), false);
    }
    Show(panel, true);
    BringToTop(pointer.Get());
    // The button goes last, after the pointer, because BringToTop only orders an element among its
    // siblings and the last call wins.
    BringToTop(startButton.Get());
    if (Button* button = ButtonOf(startButton.Get())) button->onClick.Subscribe(this, &Tutorial::CompleteStep1);
    PlacePointerOn(startButton.Get());
}

void Tutorial::CompleteStep1() {
    Show(pointer.Get(), false);
    Show(blockPanel.Get(), false);
    Complete(data->step1IsComplete);
    currentStep_ = 0;
    Step2();
}

void Tutorial::Step2() {
    currentStep_ = 2;
    if (!data->step2IsComplete) Show(controllTextMobile.Get(), true);
    // The timer runs even if the hint was seen before and stays hidden, so CurrentStep() reports 2
    // for three seconds either way.
    Invoke(kDriveHintSeconds, [this] { CompleteStep2(); });
}

void Tutorial::CompleteStep2() {
    Show(controllTextMobile.Get(), false);
    Complete(data->step2IsComplete);
    currentStep_ = 0;
}

void Tutorial::Step3() {
    Object* button = fanDropBurron.Get();
    if (data->step3IsComplete) {
        Show(ContainerOf(button), false);
        return;
    }
    currentStep_ = 3;
    // ShieldAllBut needs a real button. Without one nothing is shielded, and the step stays
    // current.
    if (!button) return;
    ShieldAllBut(*button);
    if (Button* b = ButtonOf(button)) b->onClick.Subscribe(this, &Tutorial::CompleteStep3);
}

void Tutorial::CompleteStep3() {
    // The shop canvas gets its own order back before Step4 begins, as the shield is not needed for
    // placing.
    EndShield();
    Show(blockPanel.Get(), false);
    Show(pointer.Get(), false);
    Complete(data->step3IsComplete);
    currentStep_ = 0;
    Step4();
}

void Tutorial::Step4() {
    if (data->step4IsComplete) return;
    currentStep_ = 4;
    StartPlacing(kFanTarget, fanDropBurron.Get(), &Tutorial::CompleteStep4);
}

void Tutorial::CompleteStep4() {
    // The handler stays subscribed for the scene; only the first drop into the target counts.
    if (data->step4IsComplete) return;
    // Must come before Step5: it hides the pointer and stops its animation, while Step5 shows the
    // pointer again and puts it on the start button.
    EndPlacing();
    Complete(data->step4IsComplete);
    currentStep_ = 0;
    Step5();
}

void Tutorial::Step5() {
    if (data->step7IsComplete) return;
    currentStep_ = 5;
    Object* panel = blockPanel.Get();
    Object* start = startButton.Get();
    Show(pointer.Get(), true);
    Show(panel, true);
    // Here the panel moves to the button's parent, the reverse of Step1. Only as siblings do the
    // calls below give the order panel, pointer, button.
    if (panel && start && start->Parent()) panel->GetTransform().SetParent(&start->Parent()->GetTransform(), false);
    BringToTop(panel);
    BringToTop(pointer.Get());
    // StartPlacing hid the start button in step 4.
    Show(start, true);
    BringToTop(start);
    if (Button* button = ButtonOf(start)) button->onClick.Subscribe(this, &Tutorial::CompleteStep5);
    PlacePointerOn(start);
}

void Tutorial::CompleteStep5() {
    Show(pointer.Get(), false);
    Show(blockPanel.Get(), false);
    Complete(data->step5IsComplete);
    currentStep_ = 0;
}

// The same course as Step3, with the wheel's shop button.
void Tutorial::Step6() {
    Object* button = wheelDropButton.Get();
    if (data->step6IsComplete) {
        Show(ContainerOf(button), false);
        return;
    }
    currentStep_ = 6;
    if (!button) return;
    ShieldAllBut(*button);
    if (Button* b = ButtonOf(button)) b->onClick.Subscribe(this, &Tutorial::CompleteStep6);
}

void Tutorial::CompleteStep6() {
    EndShield();
    Show(blockPanel.Get(), false);
    Show(pointer.Get(), false);
    Complete(data->step6IsComplete);
    currentStep_ = 0;
    Step7();
}

void Tutorial::Step7() {
    if (data->step7IsComplete) {
        // On a resumed level 3, Step6 has just hidden this container, so it is shown again here.
        Show(ContainerOf(wheelDropButton.Get()), true);
        Graph::UnlockAllCells();
        return;
    }
    currentStep_ = 7;
    StartPlacing(kWheelTarget, wheelDropButton.Get(), &Tutorial::CompleteStep7);
}

void Tutorial::CompleteStep7() {
    // The drop handler outlives the step, so later drops into the target must be ignored.
    if (data->step7IsComplete) return;
    Show(ContainerOf(wheelDropButton.Get()), true);
    Graph::UnlockAllCells();
    // Also clears waitingContainer_; otherwise Update would hide the container shown above once
    // the source cell fills.
    EndPlacing();
    // No further step follows to bring back the start button that StartPlacing hid.
    Show(startButton.Get(), true);
    Complete(data->step7IsComplete);
    currentStep_ = 0;
}

void Tutorial::ShieldAllBut(Object& shopButton) {
    Object* panel = blockPanel.Get();
    Object* container = ContainerOf(&shopButton);
    Show(panel, true);
    Show(pointer.Get(), false);
    // Inside the container, the panel goes above the other children and the shop button above the
    // panel, so only that button stays uncovered.
    if (panel && container) panel->GetTransform().SetParent(&container->GetTransform(), false);
    BringToTop(container);
    BringToTop(panel);
    BringToTop(&shopButton);
    PlacePointerOn(&shopButton);
    Canvas* own = canvas.Get();
    Canvas* shop = container ? Canvas::RootOf(*container) : nullptr;
    // Raises the shop's canvas only if it lies lower: with the tutorial at 10, a shop at 3 goes to
    // 9 and the 3 is remembered, while one at 9 or above is left alone.
    if (own && shop && shop != own && shop->sortOrder < own->sortOrder - 1) {
        raisedCanvas_ = shop;
        raisedCanvasOrder_ = shop->sortOrder;
        shop->sortOrder = own->sortOrder - 1;
    }
}

void Tutorial::EndShield() {
    if (Canvas* shop = raisedCanvas_.Get()) shop->sortOrder = raisedCanvasOrder_;
    // Cleared so that a second call changes nothing.
    raisedCanvas_ = nullptr;
}

void Tutorial::StartPlacing(glm::ivec2 target, Object* shopButton, void (Tutorial::*complete)()) {
    Show(pointer.Get(), true);
    Show(cellHighlit.Get(), true);
    const Cell* source = Graph::cells.empty() ? nullptr : Graph::GetCell(kSourceCell.x, kSourceCell.y);
    const Cell* goal = Graph::cells.empty() ? nullptr : Graph::GetCell(target.x, target.y);
    // If a cell, the canvas or the camera is missing, the points stay at zero, the centre of the
    // canvas.
    glm::vec2 from(0.0f), to(0.0f);
    if (const Canvas* c = canvas.Get(); c && source && goal) {
        from = glm::vec2(WorldToUISpace(*c, source->Position()));
        to = glm::vec2(WorldToUISpace(*c, goal->Position()));
    }
    if (!Graph::cells.empty()) {
        // Blocking comes first, since it would otherwise close the two cells again. For the fan,
        // only (0, 0) and (3, 1) remain open.
        Graph::BlockAllCells();
        Graph::UnlockCell(kSourceCell.x, kSourceCell.y);
        Graph::UnlockCell(target.x, target.y);
    }
    // With neither cell holding a part the gesture has nothing to move (a rewarded purchase not
    // granted yet): the shop button stays until the part arrives.
    Object* container = ContainerOf(shopButton);
    if (source && source->IsEmpty() && goal && goal->IsEmpty()) waitingContainer_ = container;
    else Show(container, false);
    Show(startButton.Get(), false);
    StartPointerAnimation(from, to);
    // The event reports drops anywhere, so the part's cell is compared with the target. The
    // subscription is not removed here, which is why the completing methods check their own flag
    // first.
    if (Constructor* editor = Constructor::Instance.Get())
        editor->onPut.Subscribe(this, [this, target, complete](BodyPart* part) {
            if (LiesIn(part, target)) (this->*complete)();
        });
}

void Tutorial::EndPlacing() {
    Show(pointer.Get(), false);
    Show(cellHighlit.Get(), false);
    StopAnimations();
    waitingContainer_ = nullptr;
}

glm::vec3 Tutorial::WorldToUISpace(const Canvas& canvas, const glm::vec3& worldPosition) {
    const CameraComponent* camera = CameraComponent::Main(canvas.GetScene());
    if (!camera) return glm::vec3(0.0f);
    // Screen-space canvases have no camera of their own: canvas units straight from the screen.
    const glm::vec3 p = canvas.WorldToCanvas(camera->View(), worldPosition);
    // Shifts the origin from the canvas's corner to its centre: on a 1920 by 1080 canvas, (1460,
    // 640) becomes (500, 100).
    const glm::vec2 centre = canvas.Size() * 0.5f;
    return glm::vec3(p.x - centre.x, p.y - centre.y, 0.0f);
}

void Tutorial::StartPointerAnimation(glm::vec2 from, glm::vec2 to) {
    // The first run happens at once, as the routine's later runs do once per frame.
    AnimatePointer(from, to, true);
    const long startFrame = GetScene().GetTime().frameCount;
    animations_.push_back(StartRoutine([this, from, to, startFrame] {
        // Skips the frame of the direct call above, or the pointer could move twice in it. The
        // routine has no end of its own; StopAnimations ends it by its id.
        if (GetScene().GetTime().frameCount != startFrame) AnimatePointer(from, to, false);
        return true;
    }));
}

// Moves the pointer one step at constant speed and starts over after arrival. The highlight is
// optional and marks the target.
void Tutorial::AnimatePointer(glm::vec2 from, glm::vec2 to, bool firstRun) {
    RectTransform* hand = pointer ? pointer->GetComponent<RectTransform>() : nullptr;
    if (!hand) return;
    RectTransform* highlight = cellHighlit ? cellHighlit->GetComponent<RectTransform>() : nullptr;
    auto restart = [&] {
        hand->anchoredPosition = from;
        if (highlight) highlight->anchoredPosition = to;
    };
    if (firstRun) restart();
    glm::vec2 d = to - hand->anchoredPosition;
    // Arrived: the animation starts over, and the new one makes its first step in this frame.
    if (glm::dot(d, d) < kArrived) {
        restart();
        d = to - hand->anchoredPosition;
    }
    const float step = kPointerSpeed * GetScene().GetTime().deltaTime;
    const float remaining = glm::length(d);
    // Landing exactly on the target avoids overshooting, and lets the next run see a distance of
    // zero and restart. At 500 units a second and 0.02 s a step is 10, so 25 units take 10, 10 and
    // 5. The zero test keeps the division below from dividing by zero when both ends coincide.
    if (remaining == 0.0f || remaining <= step) hand->anchoredPosition = to;
    else hand->anchoredPosition += d / remaining * step;
}

void Tutorial::StopAnimations() {
    for (int id : animations_) StopRoutine(id);
    // Emptying the list is what makes IsAnimating() false.
    animations_.clear();
}

void Tutorial::PlacePointerOn(Object* element) {
    RectTransform* hand = pointer ? pointer->GetComponent<RectTransform>() : nullptr;
    const RectTransform* target = element ? element->GetComponent<RectTransform>() : nullptr;
    const Canvas* handCanvas = hand ? hand->GetCanvas() : nullptr;
    if (!hand || !target || !handCanvas || !target->GetCanvas()) return;
    // Goes through screen coordinates because the pointer and the element may lie on different
    // canvases with different scales.
    hand->SetCanvasPosition(handCanvas->ScreenToCanvas(target->ScreenRect().Center()));
}

// `flag` must be a field of `data`, so that the save right after it includes the change.
void Tutorial::Complete(bool& flag) {
    flag = true;
    data->Save();
}

// A null element gives null without a warning, and the callers then skip the subscription.
Button* Tutorial::ButtonOf(Object* element) const {
    Button* button = element ? element->GetComponent<Button>() : nullptr;
    if (element && !button) Log::Warning("Tutorial: {} is no button; its step cannot complete", element->Path());
    return button;
}

Object* Tutorial::ContainerOf(Object* element) { return element ? element->Parent() : nullptr; }

void Tutorial::Show(Object* element, bool shown) {
    if (element) element->SetActive(shown);
}

void Tutorial::BringToTop(Object* element) {
    if (element) element->GetTransform().SetAsLastSibling();
}

// Looks at where the part lies after the drop; a part in no cell does not count.
bool Tutorial::LiesIn(const BodyPart* part, glm::ivec2 cell) {
    const Cell* c = part ? part->GetCell() : nullptr;
    return c && c->x == cell.x && c->y == cell.y;
}

}  // namespace gr
