#pragma once
// Internal to engine/physics.

class btCollisionDispatcher;

namespace gr {

// Thin boxes and discs (plates) lying on convex hulls get several contact points in one step.
// Bullet finds one point per step for a box or cylinder on a hull and keeps a point only while the
// bodies stay within about a centimetre of where it was found, so a plate sliding flat stood on a
// single point that jumped from edge to edge; the impulse there mostly tipped the plate, and it
// sank into the ground by up to a quarter of a metre. For plates the collision is repeated with
// the plate turned slightly each way, which finds the other points it rests on.
struct PlateContacts {
    // A box whose thinnest side is under this share of its next thinnest counts as a plate, and so
    // does a cylinder whose height is under this share of its diameter.
    static constexpr float kPlateRatio = 0.25f;

    // Registers the box, cylinder and hull pairs on the dispatcher. The algorithm factory it
    // installs lives for the whole program, so it outlives every dispatcher.
    static void Register(btCollisionDispatcher& dispatcher);
};

}  // namespace gr
