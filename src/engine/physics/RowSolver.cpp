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

[[gnu::always_inline]] inline __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// x, y and z; w is left out of every sum and keeps its bits in every write.
const __m128 kXyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));

// A solver body as the rows read and change it: its velocity change, and what applying an impulse
// multiplies by. Held in registers while consecutive rows act on the same bodies (a joint's rows
// come together), so a row does not wait for the one before it to reach memory and come back.
struct BodyLanes {
    __m128 linear, angular;
    __m128 invMass, linearFactor, angularFactor;
    bool moves;  // Bullet changes only bodies of the simulation, never the fixed one

    [[gnu::always_inline]] explicit BodyLanes(const btSolverBody& b)
        : linear(Load(b.m_deltaLinearVelocity)),
          angular(Load(b.m_deltaAngularVelocity)),
          invMass(Load(b.m_invMass)),
          linearFactor(Load(b.m_linearFactor)),
          angularFactor(Load(b.m_angularFactor)),
          moves(b.m_originalBody != nullptr) {}

    [[gnu::always_inline]] void Store(btSolverBody& b) const {
        if (!moves) return;
        _mm_storeu_ps(b.m_deltaLinearVelocity.m_floats, linear);
        _mm_storeu_ps(b.m_deltaAngularVelocity.m_floats, angular);
    }

    // Bullet's internalApplyImpulse: linear (normal * inverse mass) * impulse * linear factor,
    // angular component * (impulse * angular factor), lane by lane.
    [[gnu::always_inline]] void Apply(const btVector3& normal, const btVector3& angularComponent, __m128 impulse) {
        if (!moves) return;
        const __m128 lin = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), invMass), impulse), linearFactor);
        linear = _mm_add_ps(linear, _mm_and_ps(lin, kXyz));
        const __m128 ang = _mm_mul_ps(Load(angularComponent), _mm_mul_ps(impulse, angularFactor));
        angular = _mm_add_ps(angular, _mm_and_ps(ang, kXyz));
    }
};

// The impulse change of the row, clamped to its limits, with the applied impulse updated, as
// Bullet's scalar rows compute them: each dot product as (x + y) + z, linear + angular for each
// body, then the two bodies' parts taken off in turn. Without kUpperToo only the lower limit.
template <bool kUpperToo>
[[gnu::always_inline]] inline float RowImpulse(const BodyLanes& a, const BodyLanes& b, const btSolverConstraint& c) {
    __m128 linA = _mm_mul_ps(Load(c.m_contactNormal1), a.linear);
    __m128 angA = _mm_mul_ps(Load(c.m_relpos1CrossNormal), a.angular);
    __m128 linB = _mm_mul_ps(Load(c.m_contactNormal2), b.linear);
    __m128 angB = _mm_mul_ps(Load(c.m_relpos2CrossNormal), b.angular);
    // Transposed, each lane holds one product's x, y or z: lane sums are the four dot products.
    _MM_TRANSPOSE4_PS(linA, angA, linB, angB);
    float dots[4];
    _mm_storeu_ps(dots, _mm_add_ps(_mm_add_ps(linA, angA), linB));
    const float alongA = dots[0] + dots[1];
    const float alongB = dots[2] + dots[3];
    float delta = c.m_rhs - float(c.m_appliedImpulse) * c.m_cfm;
    delta -= alongA * c.m_jacDiagABInv;
    delta -= alongB * c.m_jacDiagABInv;
    const float sum = float(c.m_appliedImpulse) + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (kUpperToo && sum > c.m_upperLimit) {
        delta = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    return delta;
}

// The solver stops early when every row's residual is at most its threshold, so it is computed
// exactly as Bullet does, in double.
[[gnu::always_inline]] inline btScalar Residual(const btSolverConstraint& c, float delta) {
    return btScalar(delta * (1. / c.m_jacDiagABInv));
}

// One row on bodies in memory, as Bullet's row functions are called.
template <bool kUpperToo>
btScalar SolveInMemory(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    BodyLanes la(a), lb(b);
    const float delta = RowImpulse<kUpperToo>(la, lb, c);
    const __m128 impulse = _mm_set1_ps(delta);
    la.Apply(c.m_contactNormal1, c.m_angularComponentA, impulse);
    la.Store(a);
    // One body on both sides takes the second change on top of the first, as in Bullet.
    if (&a == &b) lb = BodyLanes(b);
    lb.Apply(c.m_contactNormal2, c.m_angularComponentB, impulse);
    lb.Store(b);
    return Residual(c, delta);
}

btScalar Generic(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) { return SolveInMemory<true>(a, b, c); }

btScalar LowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return SolveInMemory<false>(a, b, c);
}

// One joint row on bodies held in registers; folds its squared residual into `residual`.
[[gnu::always_inline]] inline void SolveHeld(BodyLanes& a, BodyLanes& b, const btSolverConstraint& c, int iteration,
                                             btScalar& residual) {
    if (iteration >= c.m_overrideNumSolverIterations) return;
    const float delta = RowImpulse<true>(a, b, c);
    const __m128 impulse = _mm_set1_ps(delta);
    a.Apply(c.m_contactNormal1, c.m_angularComponentA, impulse);
    b.Apply(c.m_contactNormal2, c.m_angularComponentB, impulse);
    const btScalar r = Residual(c, delta);
    residual = btMax(residual, r * r);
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
    const btScalar joints = SolveJointRows(iteration);
    // Then Bullet's own iteration over the contacts, with the joint rows held back (the pool
    // keeps its memory and its rows).
    const int rows = m_tmpSolverNonContactConstraintPool.size();
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(0);
    const btScalar contacts = btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(rows);
    return btMax(joints, contacts);
}

btScalar RowSolver::SolveJointRows(int iteration) {
    // In Bullet's order, with its largest squared residual. The bodies stay in registers over each
    // run of rows between the same two bodies. A run whose two bodies the next run does not touch
    // is solved alongside that one, a row of each in turn: each body still meets its rows in
    // Bullet's order, so every result is the same, and one run's row no longer waits for the
    // other's (a row's result feeds the next row of its run, a long chain of dependent
    // operations). Only the order in which squared residuals are compared changes, which matters
    // for none but a NaN.
    const int rows = m_tmpSolverNonContactConstraintPool.size();
    if (rows == 0) return 0.0f;
    btSolverConstraint* pool = &m_tmpSolverNonContactConstraintPool[0];
    const int* order = &m_orderNonContactConstraintPool[0];
    btSolverBody* solverBodies = &m_tmpSolverBodyPool[0];
    const auto runEnd = [&](int j) {
        const int idA = pool[order[j]].m_solverBodyIdA, idB = pool[order[j]].m_solverBodyIdB;
        int k = j + 1;
        while (k < rows && pool[order[k]].m_solverBodyIdA == idA && pool[order[k]].m_solverBodyIdB == idB) ++k;
        return k;
    };
    btScalar residual = 0.0f;
    for (int j = 0; j < rows;) {
        const int idA = pool[order[j]].m_solverBodyIdA;
        const int idB = pool[order[j]].m_solverBodyIdB;
        if (idA == idB) {
            const btSolverConstraint& c = pool[order[j++]];
            if (iteration < c.m_overrideNumSolverIterations) {
                const btScalar r = SolveInMemory<true>(solverBodies[idA], solverBodies[idB], c);
                residual = btMax(residual, r * r);
            }
            continue;
        }
        const int end = runEnd(j);
        const int idC = end < rows ? pool[order[end]].m_solverBodyIdA : idA;
        const int idD = end < rows ? pool[order[end]].m_solverBodyIdB : idA;
        BodyLanes a(solverBodies[idA]), b(solverBodies[idB]);
        if (idC != idD && idC != idA && idC != idB && idD != idA && idD != idB) {
            const int end2 = runEnd(end);
            BodyLanes c(solverBodies[idC]), d(solverBodies[idD]);
            for (int p = j, q = end; p < end || q < end2;) {
                if (p < end) SolveHeld(a, b, pool[order[p++]], iteration, residual);
                if (q < end2) SolveHeld(c, d, pool[order[q++]], iteration, residual);
            }
            c.Store(solverBodies[idC]);
            d.Store(solverBodies[idD]);
            j = end2;
        } else {
            for (; j < end; ++j) SolveHeld(a, b, pool[order[j]], iteration, residual);
        }
        a.Store(solverBodies[idA]);
        b.Store(solverBodies[idB]);
    }
    return residual;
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
