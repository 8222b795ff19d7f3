#include "vehicle/Construction.h"

#include <algorithm>
#include <cmath>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/Graph.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/SingleInstance.h"
#include "engine/input/Input.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameManager.h"
#include "vehicle/Body.h"
#include "vehicle/Controll_Item.h"
#include "vehicle/Fan.h"
#include "vehicle/IMovable.h"
#include "vehicle/IReverseable.h"
#include "vehicle/PartJoints.h"
#include "vehicle/PartNeighbours.h"
#include "vehicle/Wheel.h"

namespace gr {

Ref<Construction> Construction::Instance;

namespace {

// Every occupied cell's part in grid order: column by column, bottom to top.
template <typename Fn>
void ForEachGridPart(Fn fn) {
    for (auto& column : Graph::GetCells())
        for (auto& ref : column)
            if (Cell* cell = ref.Get(); cell && !cell->IsEmpty())
                if (BodyPart* part = cell->GetBodyPart()) fn(part);
}

Construction::PartKinds KindsOf(BodyPart* part) {
    Construction::PartKinds kinds;
    kinds.part = part;
    if (!part) return kinds;
    kinds.block = dynamic_cast<Body*>(part);
    kinds.wheel = dynamic_cast<Wheel*>(part);
    kinds.fan = dynamic_cast<Fan*>(part);
    kinds.movable = dynamic_cast<IMovable*>(part);
    kinds.reverseable = dynamic_cast<IReverseable*>(part);
    return kinds;
}

}  // namespace

const std::vector<Construction::PartKinds>& Construction::Kinds() const {
    kinds_.resize(constructionParts.size());
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        if (BodyPart* part = constructionParts[i].Get(); kinds_[i].part != part) kinds_[i] = KindsOf(part);
    return kinds_;
}

void Construction::Awake() {
    SingleInstance::Replace(Instance, *this);
    // Zero or less leaves the physics world's own iteration count in place.
    if (solverIterations > 0)
        if (PhysicsSystem* physics = GetScene().Get<PhysicsSystem>()) physics->World().SetSolverIterations(solverIterations);
}

void Construction::Start() {
    if (GameManager* game = GameManager::Instance.Get())
        game->onVictory.Subscribe(this, &Construction::DeactivateConstruction);
}

void Construction::AddPart(BodyPart* part) {
    if (!part) return;
    constructionParts.emplace_back(part);
    kinds_.clear();  // a new part may sit where a destroyed one was
    part->GetTransform().SetParent(&GetTransform(), true);
}

// Returns a separate list without the empty references, so a caller can loop over it while
// constructionParts changes.
std::vector<BodyPart*> Construction::GetParts() const {
    std::vector<BodyPart*> parts;
    for (const Ref<BodyPart>& p : constructionParts)
        if (BodyPart* part = p.Get()) parts.push_back(part);
    return parts;
}

std::vector<Body*> Construction::NeighborBodies(const BodyPart* part) const {
    return part ? PartNeighbours::Blocks(part->GetCell()) : std::vector<Body*>{};
}

// Turns each wheel and fan towards its first neighbouring block; one with no such block keeps its
// orientation. Parts are collected before any is turned, so the grid walk is finished by then.
void Construction::TurnPart() {
    std::vector<Wheel*> wheels;
    std::vector<Fan*> fans;
    ForEachGridPart([&](BodyPart* part) {
        if (auto* wheel = dynamic_cast<Wheel*>(part)) wheels.push_back(wheel);
        else if (auto* fan = dynamic_cast<Fan*>(part)) fans.push_back(fan);
    });
    for (Wheel* wheel : wheels) {
        const std::vector<Body*> blocks = NeighborBodies(wheel);
        if (!blocks.empty()) wheel->TurnTo(blocks.front());
    }
    for (Fan* fan : fans) {
        const std::vector<Body*> blocks = NeighborBodies(fan);
        if (!blocks.empty()) fan->TurnTo(blocks.front());
    }
}

// Works from the grid, not from constructionParts, so a part must still sit in its cell to be
// joined. Blocks joint to all their neighbouring blocks, wheels and fans only to the first one
// found. Call it once per assembly: block joints are added to those already there.
void Construction::Bind() {
    std::vector<Body*> blocks;
    std::vector<Wheel*> wheels;
    std::vector<Fan*> fans;
    ForEachGridPart([&](BodyPart* part) {
        if (auto* block = dynamic_cast<Body*>(part)) blocks.push_back(block);
        else if (auto* wheel = dynamic_cast<Wheel*>(part)) wheels.push_back(wheel);
        else if (auto* fan = dynamic_cast<Fan*>(part)) fans.push_back(fan);
    });
    for (Body* block : blocks) block->Connect(NeighborBodies(block));
    for (Wheel* wheel : wheels) {
        const std::vector<Body*> near = NeighborBodies(wheel);
        if (!near.empty()) wheel->Connect(near.front());
    }
    for (Fan* fan : fans) {
        const std::vector<Body*> near = NeighborBodies(fan);
        if (!near.empty()) fan->Connect(near.front());
    }
}

void Construction::Ready() {
    isReady = true;
    // Joints come before Launch, which makes blocks non-kinematic; released first, they could move
    // before being held together.
    Bind();
    for (BodyPart* part : GetParts()) part->Launch();
    const std::vector<BodyPart*> parts = GetParts();
    const bool movable = std::any_of(parts.begin(), parts.end(),
                                     [](BodyPart* p) { return p->GetObject().GetComponent<IMovable>() != nullptr; });
    const bool reverseable = std::any_of(parts.begin(), parts.end(),
                                         [](BodyPart* p) { return p->GetObject().GetComponent<IReverseable>() != nullptr; });
    // One control serves all movable parts and another all reversible ones, however many there
    // are; a vehicle without such parts gets no control.
    if (movable) CreateControllItem(false);
    if (reverseable) CreateControllItem(true);
}

void Construction::CreateControllItem(bool reverse) {
    const Template* tpl = itemTemplate.Get();
    if (!tpl) return;
    Object* object = GetScene().Instantiate(*tpl, controllItemsParent.Get());
    Controll_Item* item = object ? object->GetComponent<Controll_Item>() : nullptr;
    if (!item) return;
    // Reverse points back along the track; the round arrows already mean "retry" on the driving screen.
    if (reverse) item->ShowIcon("Arrow", 180.0f);
    else item->ShowIcon("Play");
    // The actions hold a Ref instead of a raw pointer, so they do nothing once this component is
    // gone.
    Ref<Construction> self(this);
    if (reverse) {
        // Both actions reverse, so either one flips the direction; the drive control below pairs
        // Move with Stop.
        item->AddPositiveAction([self] { if (self) self->Reverse(); });
        item->AddNegativeAction([self] { if (self) self->Reverse(); });
    } else {
        item->AddPositiveAction([self] { if (self) self->Move(); });
        item->AddNegativeAction([self] { if (self) self->Stop(); });
    }
}

// By index and looked up again each time: a drive call must not be able to pull the list from
// under the walk.
// Kinds() walks every part, so it is read once per call, not once per part.
void Construction::Move() {
    const std::vector<PartKinds>& kinds = Kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (IMovable* m = kinds[i].movable) m->Move();
}

void Construction::Stop() {
    const std::vector<PartKinds>& kinds = Kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (IMovable* m = kinds[i].movable) m->Stop();
}

void Construction::Reverse() {
    const std::vector<PartKinds>& kinds = Kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (IReverseable* r = kinds[i].reverseable) r->Reverse();
}

int Construction::BlockCount() const {
    return int(std::count_if(Kinds().begin(), Kinds().end(), [](const PartKinds& k) { return k.block != nullptr; }));
}

bool Construction::CheckIsCrash() const { return BlockCount() == 0; }

void Construction::RemovePart(BodyPart* part) {
    auto it = std::find_if(constructionParts.begin(), constructionParts.end(),
                           [part](const Ref<BodyPart>& p) { return p.Get() == part; });
    if (part && it != constructionParts.end()) {
        constructionParts.erase(it);
        kinds_.clear();
    }
    if (CheckIsCrash()) onConstructionCrashed.Invoke();
}

void Construction::DetuchPart(BodyPart* detuchPart) {
    if (!detuchPart) return;
    // Collected first: destroying a joint must not disturb the walk over an object's joints.
    for (Joint* joint : detuchPart->GetObject().GetComponents<Joint>()) PartJoints::Destroy(*joint);
    RigidBody* body = detuchPart->Rigidbody();
    // Without a body the search below would compare against null and match joints that connect to
    // nothing.
    if (!body) return;
    // Joints belong to the part that created them, so neighbours may hold their own joints to this
    // body; these must go too for the part to come free.
    for (BodyPart* part : GetParts()) {
        for (Joint* joint : part->GetObject().GetComponents<Joint>())
            if (joint->connectedBody.Get() == body) PartJoints::Destroy(*joint);
    }
}

void Construction::BreakOff(BodyPart* part) {
    const bool listed = part && std::any_of(constructionParts.begin(), constructionParts.end(),
                                            [part](const Ref<BodyPart>& p) { return p.Get() == part; });
    if (!part) return;
    RemovePart(part);
    DetuchPart(part);
    // Kept awake while it belongs to the vehicle; once off, a part that comes to rest may sleep
    // (a wreck would otherwise cost as much as a running vehicle). A hit wakes it.
    for (RigidBody* body : part->GetObject().GetComponentsInChildren<RigidBody>(true)) body->SetNeverSleep(false);
    if (listed) onPartBroken.Invoke(part->Position());
}

void Construction::DeactivateConstruction() {
    for (BodyPart* part : GetParts()) part->Deactivate();
}

glm::vec3 Construction::CalculateFarthest() {
    glm::vec3 leading(0.0f);
    const std::vector<PartKinds>& kinds = Kinds();
    for (const PartKinds& k : kinds)
        if (k.block && k.block->Position().x > leading.x) leading = k.block->Position();
    glm::vec3 sum(0.0f);
    int count = 0;
    for (const PartKinds& k : kinds) {
        if (!k.block) continue;
        const glm::vec3 at = k.block->Position();
        if (glm::distance(at, leading) < kGroupRadius) {
            sum += at;
            ++count;
        }
    }
    if (count > 0) position = sum / float(count);
    return position;
}

bool Construction::DriveInputHeld() const {
    // A scene without an Input service counts as nothing held.
    const Input* input = GetScene().Get<Input>();
    return input && (input->KeyHeld(Key::W) || input->KeyHeld(Key::Space) || input->AnyPointerHeld());
}

// Needs position already updated for this frame. For example, 0.4 travelled over two fixed steps
// of 0.02 s gives 0.4 / 0.04 = 10.
void Construction::UpdateSpeed() {
    const Time& time = GetScene().GetTime();
    const float travelled = glm::distance(oldPosition, position);
    if (time.deltaTime <= 0.0f) {
        speed = 0.0f;  // a paused frame measures nothing; the effect then stops
    } else if (time.fixedStepsThisFrame > 0) {
        // The reference point moves with the physics: measured over the simulated time of this
        // frame's steps, a constant speed reads the same on every frame.
        speed = travelled / (float(time.fixedStepsThisFrame) * time.fixedDeltaTime);
    } else if (travelled > 0.0f) {
        speed = travelled / time.deltaTime;  // moved by code or the editor between steps
    } else {
        return;  // a frame between two steps: the last reading still holds
    }
    // Also runs on a paused frame, so movement made during a pause is not counted as speed
    // afterwards.
    oldPosition = position;
    ParticleSystem* effect = speedEffect.Get();
    if (!effect) return;
    // Play and Stop are called only when the effect is not already in the wanted state.
    if (speed > kSpeedEffectSpeed) {
        if (!effect->IsPlaying()) effect->Play();
    } else if (effect->IsPlaying()) {
        effect->Stop();
    }
}

void Construction::ForgetDestroyedParts() {
    const auto dead = std::remove_if(constructionParts.begin(), constructionParts.end(),
                                     [](const Ref<BodyPart>& p) { return !p; });
    if (dead == constructionParts.end()) return;
    constructionParts.erase(dead, constructionParts.end());
    kinds_.clear();
    // A part the world destroyed (it fell below the kill plane) leaves the vehicle like a part
    // that broke off.
    if (isReady && CheckIsCrash()) onConstructionCrashed.Invoke();
}

void Construction::Update() {
    // Comes first, so the drive commands and the reference point work on the parts that still
    // exist.
    ForgetDestroyedParts();
    if (isReady) {
        // Applied anew each ready frame, so a Move from elsewhere lasts only while drive input is
        // held.
        if (DriveInputHeld()) Move();
        else Stop();
    }
    position = CalculateFarthest();
    if (ParticleSystem* effect = speedEffect.Get()) effect->GetTransform().SetPosition(position);
    UpdateSpeed();
}

}  // namespace gr
