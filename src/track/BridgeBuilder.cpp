/*
 * Builds a sloping bridge in Awake from its length, rise, width and plank count. The planks come
 * first, in index order, then a post at each corner, all as children of this object. Each plank
 * gets a body, a collider, its looks and a hinge; the hinge has no connected body yet, which is
 * what Bridge sets for the joints below it.
 */
#include "track/BridgeBuilder.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

namespace gr {
namespace {

constexpr float kPlankGap = 0.06f;  // between neighbouring planks, so they never rub
constexpr float kRopeSize = 0.07f;
constexpr float kPostHeight = 1.2f;

MeshRenderer* AddBox(Object& o, const glm::vec3& size, const Color& color, const glm::vec3& offset = glm::vec3(0.0f)) {
    auto* look = o.AddComponent<MeshRenderer>();
    look->shape = "beveledBox";
    look->size = size;
    look->radius = std::min({size.x, size.y, size.z}) * 0.3f;
    look->color = color;
    look->offset = offset;
    return look;
}

}  // namespace

void BridgeBuilder::Awake() {
    // Written as a negated comparison so that a NaN length is refused too.
    if (planks < 1 || !(length > 0.0f)) {
        Log::Warning("BridgeBuilder {}: needs at least one plank and a positive length", GetObject().Path());
        return;
    }
    // The parts' creation hooks run once the whole bridge is set up, in hierarchy order.
    Scene& scene = GetScene();
    scene.BeginConstruction();
    for (int i = 0; i < planks; ++i) AddPlank(i);
    const float postZ = 0.5f * width + 0.15f;
    for (float z : {-postZ, postZ}) {
        AddPost(0.0f, 0.0f, z);
        AddPost(length, rise, z);
    }
    scene.EndConstruction(&GetObject());
}

void BridgeBuilder::AddPlank(int index) {
    // The spacing is measured along the slope. With length 4, rise 3 and 5 planks, step is 5 / 5 =
    // 1, and plank 0 has along = 0.1, which puts it at (0.4, 0.3).
    const float step = std::hypot(length, rise) / float(planks);
    const glm::quat slope = glm::angleAxis(std::atan2(rise, length), glm::vec3(0.0f, 0.0f, 1.0f));
    const float along = (float(index) + 0.5f) / float(planks);
    Object* plank = GetScene().CreateObject(fmt::format("Plank_{:02}", index), &GetObject());
    // Lowered by half the thickness along the plank's own vertical, so its top face, not its
    // centre, lies on the slope line.
    plank->GetTransform().localPosition = glm::vec3(along * length, along * rise, 0.0f) + slope * glm::vec3(0.0f, -0.5f * thickness, 0.0f);
    plank->GetTransform().localRotation = slope;
    auto* body = plank->AddComponent<RigidBody>();
    body->mass = plankMass;
    body->angularDamping = 0.3f;
    body->linearDamping = 0.05f;
    auto* box = plank->AddComponent<Collider>();
    // The floor of 0.05 keeps the box from shrinking to nothing or going negative when the planks
    // are very short.
    box->size = glm::vec3(std::max(step - kPlankGap, 0.05f), thickness, width);
    box->friction = 0.9f;
    AddBox(*plank, box->size, plankColor);
    // Ropes along both edges, drawn with the plank so they sag with the chain.
    const glm::vec3 rope(step, kRopeSize, kRopeSize);
    for (float z : {-0.5f * width - 0.05f, 0.5f * width + 0.05f})
        AddBox(*plank, rope, ropeColor, glm::vec3(0.0f, 0.5f * thickness + 0.45f, z));
    auto* hinge = plank->AddComponent<HingeJoint>();
    // Half a step is the middle of the gap: for a step of 1 the box ends at 0.47 and the hinge
    // sits at 0.5.
    hinge->anchor = glm::vec3(0.5f * step, 0.0f, 0.0f);
    hinge->axis = glm::vec3(0.0f, 0.0f, 1.0f);
}

void BridgeBuilder::AddPost(float x, float y, float z) {
    Object* post = GetScene().CreateObject("Post", &GetObject());
    // With a thickness of 0.2 the centre is at y + 0.4 and the box is 1.4 high, so it reaches from
    // y - 0.3 to y + 1.1.
    post->GetTransform().localPosition = glm::vec3(x, y + 0.5f * kPostHeight - thickness, z);
    AddBox(*post, glm::vec3(0.18f, kPostHeight + thickness, 0.18f), ropeColor);
}

}  // namespace gr
