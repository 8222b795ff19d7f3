#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/physics/PolygonPieces.h"

namespace gr {

class Collider;

// A 2-D polygon in the object's x-y plane, colliding as a prism `depth` metres deep across z
// (centred on z = 0 of the object). It is made of ordinary colliders on the same object, one convex
// hull per piece, so it joins a body above it or stands as static geometry like any other collider;
// contacts report the piece that was touched.
//
// What an outline collides as:
// - a simple outline, convex or concave, in either winding: its true shape;
// - repeated points next to each other (the closing point too) and corners on a straight line are
//   dropped first;
// - a self-crossing or self-touching outline (a spike that doubles back, a point visited twice, as
//   in a mesh's vertex list) or one of more than 1000 points: the convex hull of all its points;
// - fewer than three distinct points, or all of them on one line: nothing, with one log line.
class PolygonCollider2D : public Component {
public:
    std::vector<glm::vec2> points;
    float depth = 1.0f;
    bool isTrigger = false;
    float friction = 0.6f;

    static void Fields(FieldTable<PolygonCollider2D>& t) {
        t.Field("points", &PolygonCollider2D::points).Field("depth", &PolygonCollider2D::depth)
            .Field("isTrigger", &PolygonCollider2D::isTrigger).Field("friction", &PolygonCollider2D::friction);
    }

    void Awake() override;
    void OnDestroy() override;

    // Replaces the outline and rebuilds the pieces at once.
    void SetPoints(std::vector<glm::vec2> outline);
    // Switches every piece.
    void SetEnabled(bool on);
    PolygonFill Fill() const { return fill_; }
    std::vector<Collider*> Pieces() const;

private:
    void Build();
    void ClearPieces();
    std::vector<Ref<Collider>> pieces_;
    PolygonFill fill_ = PolygonFill::None;
};

}  // namespace gr
