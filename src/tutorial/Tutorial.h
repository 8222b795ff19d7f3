#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class BodyPart;
class Button;
class Canvas;
class Cell;
class Object;
class TutorialData;

// The guided steps of the first three levels: start and drive (level 1), buy a fan and place it
// beside the vehicle (level 2), buy a wheel and drop it onto the vehicle (level 3). Each step
// points at one control with the pointer graphic and shields the rest with the block panel;
// the placing steps block every cell but the two the gesture needs and glide the pointer from
// the cell where a bought part lands to the target cell. Completed steps are stored at once and
// never shown again; once step 7 is done no step shows on any level.
//
// The start-up waits for the editor to have rebuilt the saved vehicle (Constructor::onRebuilt):
// the cells it blocks would otherwise refuse the rebuilt parts.
class Tutorial : public Component {
public:
    // Canvas units per second.
    static constexpr float kPointerSpeed = 500.0f;
    // Squared distance at which the pointer has arrived.
    static constexpr float kArrived = 9.99999944e-11f;
    // How long the driving hint of step 2 stays, in seconds.
    static constexpr float kDriveHintSeconds = 3.0f;

    Ref<TutorialData> data;
    Ref<Canvas> canvas;
    Ref<Object> pointer;
    Ref<Object> startButton;
    Ref<Object> fanDropBurron;
    Ref<Object> wheelDropButton;
    Ref<Object> controllTextMobile;
    Ref<Object> cellHighlit;
    Ref<Object> blockPanel;

    static void Fields(FieldTable<Tutorial>& t);

    void Start() override;
    void Update() override;

    // A world position in the canvas's local coordinates (origin at the canvas's centre, canvas
    // units, y up), through the scene's main camera; the pointer and the highlight, anchored at
    // the canvas's centre, take such points as their anchored positions.
    static glm::vec3 WorldToUISpace(const Canvas& canvas, const glm::vec3& worldPosition);

    // The step whose completion is awaited (1..7), or 0.
    int CurrentStep() const { return currentStep_; }
    bool IsAnimating() const { return !animations_.empty(); }
    // The cells a bought part lands in and the placing steps' targets.
    static constexpr glm::ivec2 kSourceCell{0, 0};
    static constexpr glm::ivec2 kFanTarget{3, 1};
    static constexpr glm::ivec2 kWheelTarget{4, 0};

private:
    void StartUp();
    void Step1();
    void CompleteStep1();
    void Step2();
    void CompleteStep2();
    void Step3();
    void CompleteStep3();
    void Step4();
    void CompleteStep4();
    void Step5();
    void CompleteStep5();
    void Step6();
    void CompleteStep6();
    void Step7();
    void CompleteStep7();

    // Steps 3 and 6: the shop button above the panel, the rest of its container below it. The
    // container's canvas is drawn just below the tutorial's own while the panel is in it, so
    // the panel also covers the screens' controls; EndShield puts the canvas back.
    void ShieldAllBut(Object& shopButton);
    void EndShield();
    // Steps 4 and 7: the pointer glides from the source cell to the target, which alone with
    // the source cell stays unblocked; a drop that leaves a part in the target completes.
    void StartPlacing(glm::ivec2 target, Object* shopButton, void (Tutorial::*complete)());
    void EndPlacing();
    void StartPointerAnimation(glm::vec2 from, glm::vec2 to);
    // One run of the pointer animation (the first, or that of a later frame).
    void AnimatePointer(glm::vec2 from, glm::vec2 to, bool firstRun);
    void StopAnimations();
    void PlacePointerOn(Object* element);
    void Complete(bool& flag);
    Button* ButtonOf(Object* element) const;
    static Object* ContainerOf(Object* element);
    static void Show(Object* element, bool shown);
    static void BringToTop(Object* element);
    static bool LiesIn(const BodyPart* part, glm::ivec2 cell);

    int currentStep_ = 0;
    std::vector<int> animations_;
    // A shop container kept shown while the part it sells has not arrived (see StartPlacing).
    Ref<Object> waitingContainer_;
    Ref<Canvas> raisedCanvas_;
    int raisedCanvasOrder_ = 0;
};

}  // namespace gr
