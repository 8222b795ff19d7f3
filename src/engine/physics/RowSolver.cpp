#include "engine/physics/RowSolver.h"


// Bullet's scalar rows multiply and add separately; a build that may fuse the two would round
// differently, so the lane-wise rows are only built where every operation rounds on its own.
#if defined(__SSE2__) && !defined(__FMA__) && !defined(__FMA4__) && !defined(BT_USE_DOUBLE_PRECISION)
#define GR_LANE_ROWS 1
#include <emmintrin.h>
#endif

namespace gr {

#ifdef GR_LANE_ROWS
namespace {

// x, y and z of a vector; w is left out of every sum and every write.
[[gnu::always_inline]] inline __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

const __m128 kXyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));

// v += add, on x, y and z only (w of the velocity keeps its bits).
[[gnu::always_inline]] inline void AddXyz(btVector3& v, __m128 add) { _mm_storeu_ps(v.m_floats, _mm_add_ps(Load(v), _mm_and_ps(add, kXyz))); }

// The relative velocity along the row as Bullet's scalar code sums it: each dot product as
// (x + y) + z, then linear + angular for each body. Returns body A's sum and body B's sum.
[[gnu::always_inline]] inline void RowVelocities(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c, float& alongA,
                   float& alongB) {
    __m128 linA = _mm_mul_ps(Load(c.m_contactNormal1), Load(a.m_deltaLinearVelocity));
    __m128 angA = _mm_mul_ps(Load(c.m_relpos1CrossNormal), Load(a.m_deltaAngularVelocity));
    __m128 linB = _mm_mul_ps(Load(c.m_contactNormal2), Load(b.m_deltaLinearVelocity));
    __m128 angB = _mm_mul_ps(Load(c.m_relpos2CrossNormal), Load(b.m_deltaAngularVelocity));
    // Transposed, each lane holds one product's x, y or z: lane sums are the four dot products.
    _MM_TRANSPOSE4_PS(linA, angA, linB, angB);
    const __m128 dots = _mm_add_ps(_mm_add_ps(linA, angA), linB);
    float d[4];
    _mm_storeu_ps(d, dots);
    alongA = d[0] + d[1];
    alongB = d[2] + d[3];
}

// Bullet's internalApplyImpulse: linear (normal * inverse mass) * impulse * linear factor,
// angular component * (impulse * angular factor), lane by lane.
[[gnu::always_inline]] inline void Apply(btSolverBody& body, const btVector3& normal, const btVector3& angular, float impulse) {
    if (!body.m_originalBody) return;
    const __m128 i = _mm_set1_ps(impulse);
    const __m128 lin = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.m_invMass)), i), Load(body.m_linearFactor));
    AddXyz(body.m_deltaLinearVelocity, lin);
    AddXyz(body.m_deltaAngularVelocity, _mm_mul_ps(Load(angular), _mm_mul_ps(i, Load(body.m_angularFactor))));
}

// The impulse change before clamping, as the scalar rows compute it.
[[gnu::always_inline]] inline float Unclamped(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    float alongA, alongB;
    RowVelocities(a, b, c, alongA, alongB);
    float delta = c.m_rhs - float(c.m_appliedImpulse) * c.m_cfm;
    delta -= alongA * c.m_jacDiagABInv;
    delta -= alongB * c.m_jacDiagABInv;
    return delta;
}

// The solver stops early when every row's residual is at most its threshold, so it is computed
// exactly as Bullet does, in double.
[[gnu::always_inline]] inline btScalar Finish(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c, float delta) {
    Apply(a, c.m_contactNormal1, c.m_angularComponentA, delta);
    Apply(b, c.m_contactNormal2, c.m_angularComponentB, delta);
    return btScalar(delta * (1. / c.m_jacDiagABInv));
}

[[gnu::always_inline]] inline btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    float delta = Unclamped(a, b, c);
    const float sum = float(c.m_appliedImpulse) + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (sum > c.m_upperLimit) {
        delta = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    return Finish(a, b, c, delta);
}

btScalar Generic(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) { return SolveRow(a, b, c); }

btScalar LowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    float delta = Unclamped(a, b, c);
    const float sum = float(c.m_appliedImpulse) + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    return Finish(a, b, c, delta);
}

}  // namespace

bool RowSolver::LaneRows() { return true; }

btScalar RowSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                                      btPersistentManifold** manifolds, int numManifolds,
                                                      btTypedConstraint** constraints, int numConstraints,
                                                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // Only over Bullet's scalar rows (a library built with its own vector rows sums differently),
    // which its setup may or may not have chosen again since the last step.
    const bool generic = getActiveConstraintRowSolverGeneric() == &Generic ||
                         getActiveConstraintRowSolverGeneric() == getScalarConstraintRowSolverGeneric();
    const bool lower = getActiveConstraintRowSolverLowerLimit() == &LowerLimit ||
                       getActiveConstraintRowSolverLowerLimit() == getScalarConstraintRowSolverLowerLimit();
    laneRows_ = generic && lower;
    if (laneRows_) {
        setConstraintRowSolverGeneric(&Generic);
        setConstraintRowSolverLowerLimit(&LowerLimit);
    }
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
}

btScalar RowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                         btPersistentManifold** manifolds, int numManifolds,
                                         btTypedConstraint** constraints, int numConstraints,
                                         const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // A shuffled order is drawn inside Bullet's iteration, before its joint rows.
    if (!laneRows_ || (info.m_solverMode & SOLVER_RANDMIZE_ORDER)) {
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    }
    // The joint rows first, in Bullet's order and with its largest squared residual; then Bullet's
    // own iteration over the contacts, with the joint rows held back (the pool keeps its memory).
    btScalar residual = 0.0f;
    const int rows = m_tmpSolverNonContactConstraintPool.size();
    for (int j = 0; j < rows; ++j) {
        btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (iteration < c.m_overrideNumSolverIterations) {
            const btScalar r = SolveRow(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
            residual = btMax(residual, r * r);
        }
    }
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(0);
    const btScalar contacts = btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(rows);
    return btMax(residual, contacts);
}

#else

bool RowSolver::LaneRows() { return false; }

btScalar RowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                         btPersistentManifold** manifolds, int numManifolds,
                                         btTypedConstraint** constraints, int numConstraints,
                                         const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
}

btScalar RowSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                                      btPersistentManifold** manifolds, int numManifolds,
                                                      btTypedConstraint** constraints, int numConstraints,
                                                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
}

#endif

}  // namespace gr
