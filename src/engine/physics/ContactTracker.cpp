/*
 * Turns the manifolds of one physics step into contact and trigger reports and tells new pairs
 * from continuing ones. BeginStep lets the Bullet hook through; during the step the hook stores
 * the velocities with which two objects meet, and EndStep then scans the manifolds and drops
 * entries the step did not renew. The pair tables carry memory between steps, stamped with step_,
 * so a pair is new when its table has no entry for it. The two calls must alternate, and reports
 * hold only until the next BeginStep.
 */
#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <mutex>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsRecords.h"

namespace gr {
namespace {

// Bullet's hook has no argument that tells which tracker is stepping, so this carries it. While it
// is null, a started contact only goes down the chain.
thread_local ContactTracker* tStepping = nullptr;
ContactStartedCallback gChainedStarted = nullptr;
std::once_flag gInstallOnce;

void OnStartedHook(btPersistentManifold* const& manifold) {
    if (tStepping) tStepping->OnContactStarted(*manifold);
    if (gChainedStarted) gChainedStarted(manifold);
}

// The smaller id goes into the high half, so both orders give one key: (7, 3) and (3, 7) both
// become 3 << 32 | 7.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

glm::vec3 VelocityOf(const btCollisionObject* o) {
    const btRigidBody* r = btRigidBody::upcast(o);
    return r ? ToGlm(r->getLinearVelocity()) : glm::vec3(0.0f);
}

bool IsTriggerObject(const btCollisionObject* o) {
    const ColliderRecord* c = AsCollider(o);
    return c && c->trigger;
}

// Room for the pairs of a full vehicle on the track before any table has to grow.
constexpr std::size_t kPairRoom = 512;

}  // namespace

ContactTracker::ContactTracker() : approach_(kPairRoom), touching_(kPairRoom), inside_(kPairRoom / 4) {
    // A second install would save OnStartedHook as its own predecessor, and the hook would then
    // call itself without end.
    std::call_once(gInstallOnce, [] {
        gChainedStarted = gContactStartedCallback;
        gContactStartedCallback = &OnStartedHook;
    });
}

void ContactTracker::BeginStep() {
    // Counting up first makes the first step 1, so the default step 0 of a Touch or Approach
    // cannot pass for the current one.
    ++step_;
    contactCount_ = 0;
    triggers_.clear();
    tStepping = this;
}

void ContactTracker::EndStep(btCollisionDispatcher& dispatcher) {
    tStepping = nullptr;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) ScanManifold(*dispatcher.getManifoldByIndexInternal(i));
    DropStale();
}

void ContactTracker::OnContactStarted(const btPersistentManifold& m) {
    const btCollisionObject* o0 = m.getBody0();
    const btCollisionObject* o1 = m.getBody1();
    if (ObjectId(o0) == UINT32_MAX || ObjectId(o1) == UINT32_MAX) return;
    if (IsTriggerObject(o0) || IsTriggerObject(o1)) return;
    RememberApproach(o0, o1);
}

void ContactTracker::Forget(const ColliderRecord& collider) {
    const std::uint32_t index = collider.handle.index;
    auto involves = [index](std::uint64_t key, const auto&) {
        return std::uint32_t(key >> 32) == index || std::uint32_t(key) == index;
    };
    touching_.EraseIf(involves);
    inside_.EraseIf(involves);
}

void ContactTracker::RememberApproach(const btCollisionObject* o0, const btCollisionObject* o1) {
    const std::uint32_t id0 = ObjectId(o0);
    const std::uint32_t id1 = ObjectId(o1);
    Approach& a = approach_.Emplace(PairKey(id0, id1)).first;
    const glm::vec3 v0 = VelocityOf(o0);
    const glm::vec3 v1 = VelocityOf(o1);
    a.velocityLow = id0 < id1 ? v0 : v1;
    a.velocityHigh = id0 < id1 ? v1 : v0;
    a.step = step_;
}

glm::vec3 ContactTracker::ImpactVelocity(const btCollisionObject* objA, const btCollisionObject* objB) const {
    const std::uint32_t idA = ObjectId(objA);
    const std::uint32_t idB = ObjectId(objB);
    const Approach* approach = approach_.Find(PairKey(idA, idB));
    // Without a record (a manifold that never emptied) the velocities after the step are the best left.
    if (!approach) return VelocityOf(objA) - VelocityOf(objB);
    // The record is ordered by id, not by argument. With A as id 9 moving at 10 along x and B as
    // id 4 at rest, low minus high is 0 - 10 = -10; A has the higher id, so the sign flips and A
    // minus B comes out as 10.
    const glm::vec3 d = approach->velocityLow - approach->velocityHigh;
    return idA < idB ? d : -d;
}

void ContactTracker::ScanManifold(const btPersistentManifold& m) {
    const int n = m.getNumContacts();
    if (n == 0) return;
    const btCollisionObject* o0 = m.getBody0();
    const btCollisionObject* o1 = m.getBody1();
    if (ObjectId(o0) == UINT32_MAX || ObjectId(o1) == UINT32_MAX) return;
    const bool trigger0 = IsTriggerObject(o0);
    const bool trigger1 = IsTriggerObject(o1);
    if (trigger0 || trigger1) {
        if (trigger0 != trigger1) ScanTrigger(m, trigger0);
        return;
    }
    // A pair where nothing is awake was not solved this step; its cached impulses are old.
    const bool solved = o0->isActive() || o1->isActive();
    bool touching = false;
    for (int i = 0; i < n; ++i) {
        const btManifoldPoint& p = m.getContactPoint(i);
        // Bullet also keeps points that are still slightly apart. A gap of 0.01 counts as touching
        // only if the point carries an impulse.
        if (!(p.getDistance() < 0.0f || p.getAppliedImpulse() > 0.0f)) continue;
        ColliderRecord* c0 = ResolveCollider(o0, p.m_index0);
        ColliderRecord* c1 = ResolveCollider(o1, p.m_index1);
        if (!c0 || !c1) continue;
        touching = true;
        // A is the collider with the lower index whatever order Bullet uses, so the roles and the
        // direction of the normal stay the same from step to step.
        const bool aIs0 = c0->handle.index < c1->handle.index;
        ContactReport& r = aIs0 ? ReportFor(*c0, *c1, o0, o1) : ReportFor(*c1, *c0, o1, o0);
        // Bullet's normal points from body1 towards body0.
        const glm::vec3 normal = aIs0 ? ToGlm(p.m_normalWorldOnB) : -ToGlm(p.m_normalWorldOnB);
        const float impulse = solved ? p.getAppliedImpulse() : 0.0f;
        r.impulse += normal * impulse;
        const glm::vec3 at = 0.5f * (ToGlm(p.getPositionWorldOnA()) + ToGlm(p.getPositionWorldOnB()));
        r.points.push_back(ContactPointInfo{at, normal, impulse, p.getDistance()});
    }
    // Near but not touching: these velocities are the best guess for an impact in the next step
    // if Bullet keeps this manifold and so never calls the started hook again.
    if (!touching) RememberApproach(o0, o1);
}

void ContactTracker::ScanTrigger(const btPersistentManifold& m, bool triggerIsBody0) {
    const btCollisionObject* triggerObj = triggerIsBody0 ? m.getBody0() : m.getBody1();
    const btCollisionObject* otherObj = triggerIsBody0 ? m.getBody1() : m.getBody0();
    ColliderRecord* trigger = AsCollider(triggerObj);
    for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& p = m.getContactPoint(i);
        if (p.getDistance() >= 0.0f) continue;
        ColliderRecord* other = ResolveCollider(otherObj, triggerIsBody0 ? p.m_index1 : p.m_index0);
        if (!other) continue;
        const std::uint64_t key = (std::uint64_t(trigger->handle.index) << 32) | other->handle.index;
        auto [lastStep, entered] = inside_.Emplace(key);
        // Several contact points can name the same pair in one step; the first stamps it and the
        // rest stop here.
        if (lastStep == step_) continue;
        lastStep = step_;
        if (entered) triggers_.push_back(TriggerReport{trigger->handle, BodyOf(*trigger), other->handle, BodyOf(*other)});
    }
}

ContactReport& ContactTracker::ReportFor(ColliderRecord& a, ColliderRecord& b, const btCollisionObject* objA,
                                         const btCollisionObject* objB) {
    auto [t, began] = touching_.Emplace(PairKey(a.handle.index, b.handle.index));
    // Later points of a pair join the report its first point opened. The report is kept as an
    // index because contacts_ may move its elements when it grows; the returned reference is
    // likewise good only until the next new report.
    if (t.step == step_) return contacts_[t.report];
    // Read once at first touch and kept, so Continue reports repeat the velocity of the original
    // impact.
    if (began) t.impactVelocity = ImpactVelocity(objA, objB);
    t.step = step_;
    t.report = contactCount_;
    ContactReport& r = NextReport();
    r.phase = began ? ContactPhase::Begin : ContactPhase::Continue;
    r.colliderA = a.handle;
    r.colliderB = b.handle;
    r.bodyA = BodyOf(a);
    r.bodyB = BodyOf(b);
    r.impulse = glm::vec3(0.0f);
    r.relativeVelocity = t.impactVelocity;
    return r;
}

ContactReport& ContactTracker::NextReport() {
    if (contactCount_ == contacts_.size()) contacts_.emplace_back();
    ContactReport& r = contacts_[contactCount_++];
    r.points.clear();
    return r;
}

// Must run after the scan has stamped the living pairs. A pair that touches in step 8 but not in 9
// goes at the end of 9, so a touch in 10 is a Begin again. An approach noted at the end of step 8
// can still serve an impact in 9.
void ContactTracker::DropStale() {
    const std::uint64_t now = step_;
    touching_.EraseIf([now](std::uint64_t, const Touch& t) { return t.step != now; });
    inside_.EraseIf([now](std::uint64_t, std::uint64_t last) { return last != now; });
    approach_.EraseIf([now](std::uint64_t, const Approach& a) { return a.step != now; });
}

}  // namespace gr
