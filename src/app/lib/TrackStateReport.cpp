/*
 * Turns the track's live components into one JSON snapshot for the automation. DescribeTrack takes
 * the component lists from ReportedComponents and appends enemies, props, rocks, bridges and coins
 * to a single array, grouped by kind in that order. Each describer starts from the members Entry
 * sets and adds what is particular to its kind. Values are read at the moment of the call.
 */
#include "app/lib/TrackStateReport.h"

#include "app/lib/ReportedComponents.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "track/Bridge.h"
#include "track/Coins.h"
#include "track/DestroyObject.h"
#include "track/Enemy.h"
#include "track/RockFall.h"
#include "ui/CoinsManager.h"

namespace gr {
namespace {

Json Vec(const glm::vec3& v) {
    Json j = Json::array();
    j.push_back(v.x);
    j.push_back(v.y);
    j.push_back(v.z);
    return j;
}

// Members are set one by one: a braced list first builds a two-element array for every member,
// which made up much of the report's cost with a few dozen objects on the track.
Json Entry(const char* kind, const Component& c, const char* state) {
    const Object& o = c.GetObject();
    Json j = Json::object();
    j["kind"] = kind;
    j["path"] = o.Path();
    j["position"] = Vec(o.GetTransform().Position());
    j["state"] = state;
    return j;
}

// "body" is left out when there is no ragdoll or its first part is missing, so a reader must be
// ready to fall back on "position".
Json DescribeEnemy(const Enemy& e) {
    Json j = Entry("enemy", e, e.isDie ? "dead" : "alive");
    j["normal"] = Vec(e.normal);
    // Where the figure itself is: the first limb, which tumbles away from the root after death.
    if (const Ragdoll* r = e.ragdoll.Get(); r && !r->bodyParts.empty() && r->bodyParts[0])
        j["body"] = Vec(r->bodyParts[0]->GetTransform().Position());
    return j;
}

Json DescribeProp(const DestroyObject& p) {
    // No flag is read here: a prop whose object has no collider counts as broken, so code that
    // removes or adds that collider changes the reported state.
    const bool broken = p.GetObject().GetComponent<Collider>() == nullptr;
    Json j = Entry("prop", p, broken ? "broken" : "whole");
    int pieces = 0, falling = 0;
    // A piece is free when its body is not kinematic: five bodies with two of them kinematic give
    // pieces 5 and freePieces 3.
    for (const RigidBody* rb : p.GetObject().GetComponentsInChildren<RigidBody>()) {
        ++pieces;
        if (!rb->IsKinematic()) ++falling;
    }
    j["pieces"] = pieces;
    j["freePieces"] = falling;
    return j;
}

Json DescribeRock(const RockFall& r) { return Entry("rock", r, r.IsHanging() ? "hanging" : "falling"); }

Json DescribeBridge(const Bridge& b) {
    Json j = Entry("bridge", b, "built");
    Json planks = Json::array();
    for (const Ref<Joint>& joint : b.joints) {
        // Empty references are skipped, so an index in "planks" need not match one in the joints
        // list: with the first of four empty, the second joint's plank comes at index 0.
        if (!joint) continue;
        const Object& plank = joint->GetObject();
        const RigidBody* rb = plank.GetComponent<RigidBody>();
        planks.push_back(Json{{"position", Vec(plank.GetTransform().Position())},
                              {"fixed", rb && rb->IsKinematic()},
                              {"linked", joint->IsCreated()}});
    }
    j["planks"] = planks;
    return j;
}

Json DescribeCoin(const Coins& c) {
    Json j = Entry("coin", c, c.isCollected ? "collected" : "present");
    j["count"] = c.count;
    return j;
}

template <typename T, typename Fn>
void Collect(const std::vector<T*>& found, Json& out, Fn describe) {
    for (const T* c : found) out.push_back(describe(*c));
}

}  // namespace

Json DescribeTrack(Scene& scene) {
    const ReportedComponents& found = ReportedComponents::Of(scene);
    Json objects = Json::array();
    Collect(found.enemies, objects, DescribeEnemy);
    Collect(found.props, objects, DescribeProp);
    Collect(found.rocks, objects, DescribeRock);
    Collect(found.bridges, objects, DescribeBridge);
    Collect(found.coins, objects, DescribeCoin);
    Json j{{"objects", objects}};
    // Without a wallet the member is absent, which a reader can tell apart from zero coins earned.
    if (const CoinsManager* wallet = CoinsManager::Instance.Get()) j["earnedCoins"] = wallet->GetEarnedCoins();
    return j;
}

}  // namespace gr
