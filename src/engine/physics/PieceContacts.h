#pragma once
// Internal to engine/physics.

class btCollisionObject;

namespace gr {

// Contacts with ground made of convex pieces (ColliderShape's PieceFaces) get their normal from
// the nearest open face whenever the collision found a face where two pieces meet. The hook is
// Bullet's contact-added callback, installed once (and chained to any callback already there);
// it runs only for objects marked through Mark.
struct PieceContacts {
    static void Mark(btCollisionObject& ground);
};

}  // namespace gr
