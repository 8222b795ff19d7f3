#include "engine/physics/PlateContacts.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include <algorithm>

namespace gr {
namespace {

bool IsPlate(const btCollisionShape* shape) {
    if (!shape) return false;
    btVector3 h;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    else if (shape->getShapeType() == CYLINDER_SHAPE_PROXYTYPE)
        h = static_cast<const btCylinderShape*>(shape)->getHalfExtentsWithMargin();  // radius twice, half the height
    else
        return false;
    float s[3] = {h.x(), h.y(), h.z()};
    std::sort(s, s + 3);
    return s[0] < PlateContacts::kPlateRatio * s[1];
}

// Bullet's own convex algorithm for boxes and cylinders on hulls, with turned queries when one side is
// a plate.
class PlateOnHullCreateFunc : public btCollisionAlgorithmCreateFunc {
public:
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        const bool plate = IsPlate(body0->getCollisionShape()) || IsPlate(body1->getCollisionShape());
        // Three turned queries while the manifold holds fewer than three points: enough for the
        // corners a flat plate rests on, and none once it has them.
        const int perturbations = plate ? 3 : 0;
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btConvexConvexAlgorithm));
        return new (mem) btConvexConvexAlgorithm(ci.m_manifold, ci, body0, body1, &solver_, perturbations, 3);
    }

private:
    btGjkEpaPenetrationDepthSolver solver_;  // the one the default configuration uses
};

}  // namespace

void PlateContacts::Register(btCollisionDispatcher& dispatcher) {
    static PlateOnHullCreateFunc func;
    for (int flat : {BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(flat, CONVEX_HULL_SHAPE_PROXYTYPE, &func);
        dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, flat, &func);
    }
}

}  // namespace gr
