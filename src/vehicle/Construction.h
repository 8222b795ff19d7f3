#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "vehicle/Timer.h"

namespace gr {

class Body;
class BodyPart;
class Fan;
class IMovable;
class IReverseable;
class Object;
class Wheel;

// The vehicle: the parts placed on the build grid, joined into one physical body at Ready and
// driven by the held pointer, W or space from then on. Its reference point `position` (the centre
// of the blocks around the foremost one) is what the camera and the progress bar follow; losing
// the last block raises onConstructionCrashed.
class Construction : public Component {
public:
    using Handler = Event<>;
    // A part's contact began: the impulse's length (N s) and where the part is.
    using ImpactHandler = Event<float, glm::vec3>;
    // A part broke off (its joint broke, or a weak block was hit hard): where the part is.
    using BreakHandler = Event<glm::vec3>;
    static constexpr float kSpeedEffectSpeed = 15.0f;
    static constexpr float kGroupRadius = 10.0f;

    static Ref<Construction> Instance;

    // What a listed part is, found once when it joins rather than by casts on every frame. Every
    // pointer is the part itself seen as that kind (the drive interfaces are implemented by the
    // part kinds), so each lives exactly as long as `part`; all are null for a destroyed part.
    struct PartKinds {
        BodyPart* part = nullptr;
        Body* block = nullptr;
        Wheel* wheel = nullptr;
        Fan* fan = nullptr;
        IMovable* movable = nullptr;
        IReverseable* reverseable = nullptr;
    };

    Ref<ParticleSystem> speedEffect;
    TemplateRef itemTemplate;
    Ref<Object> controllItemsParent;
    Ref<Timer> timer;
    glm::vec3 position{0.0f};
    // Entries read as null once their part has been destroyed.
    std::vector<Ref<BodyPart>> constructionParts;
    Handler onConstructionCrashed;
    ImpactHandler onPartImpact;
    BreakHandler onPartBroken;
    float speed = 0.0f;
    glm::vec3 oldPosition{0.0f};
    bool isReady = false;
    // Solver iterations of the physics world while this vehicle is in the scene; 0 keeps the
    // world's own setting. Stiff block frames need more than the default ten.
    int solverIterations = 0;

    static void Fields(FieldTable<Construction>& t) {
        t.Field("speedEffect", &Construction::speedEffect).Field("itemTemplate", &Construction::itemTemplate)
            .Field("controllItemsParent", &Construction::controllItemsParent).Field("timer", &Construction::timer)
            .Field("solverIterations", &Construction::solverIterations);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

    // Appends the part (duplicates included) and makes it a child of the vehicle, keeping its
    // world pose.
    void AddPart(BodyPart* part);
    std::vector<BodyPart*> GetParts() const;
    // One entry per constructionParts entry, in the same order.
    const std::vector<PartKinds>& Kinds() const;
    // Turns every wheel and fan on the grid towards its first neighbouring block.
    void TurnPart();
    // Joins the parts, hands them to the physics and creates the control buttons.
    void Ready();
    void Bind();

    void Move();
    void Stop();
    void Reverse();
    glm::vec3 GetConstructionPosition() const { return position; }
    bool CheckIsCrash() const;
    // Removes the first occurrence of `part` (if any), then raises the crash event when no block
    // is left.
    void RemovePart(BodyPart* part);
    // Destroys every joint on the part's object and every joint of a listed part connected to it.
    void DetuchPart(BodyPart* detuchPart);
    // The part leaves the vehicle for good: removed, its joints cut, and onPartBroken raised if
    // it was still listed, so a second hit on a loose block says nothing.
    void BreakOff(BodyPart* part);
    void ReportImpact(float impulse, const glm::vec3& where) { onPartImpact.Invoke(impulse, where); }
    void DeactivateConstruction();

    int BlockCount() const;

private:
    std::vector<Body*> NeighborBodies(const BodyPart* part) const;
    glm::vec3 CalculateFarthest();
    bool DriveInputHeld() const;
    void UpdateSpeed();
    void ForgetDestroyedParts();
    void CreateControllItem(bool reverse);

    // Kept in step with constructionParts by Kinds(): an entry is looked up again when its part
    // changed or was destroyed, and the list follows the other list's length.
    mutable std::vector<PartKinds> kinds_;
};

}  // namespace gr
