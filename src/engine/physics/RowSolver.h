#pragma once
// Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

namespace gr {

// Bullet's sequential-impulse solver with its innermost loop, one constraint row, done on four
// lanes at a time: the same operations on the same floats in the same order as Bullet's own scalar
// rows, so a world steps bit for bit as it would without it. A jointed vehicle spends most of its
// step there: its joints give some 900 rows, each solved 20 times a step.
//
// Where the lane-wise form cannot be kept exact (no SSE2, a target that fuses multiply and add, or
// a library built with its own vector rows) the solver keeps Bullet's rows.
class RowSolver : public btSequentialImpulseConstraintSolver {
public:
    // True when the iterations use the lane-wise rows.
    static bool LaneRows();

protected:
    // Bullet picks its row functions again at every setup, so they are swapped in here, after it.
    btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                               int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                               const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    // The joints' rows solved here, inlined; the contacts' rows by Bullet through the row functions.
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

private:
    // The joints' rows of one iteration; returns their largest squared residual.
    btScalar SolveJointRows(int iteration);

    bool laneRows_ = false;
};

}  // namespace gr
