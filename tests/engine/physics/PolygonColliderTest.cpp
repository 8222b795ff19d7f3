/*
 * Checks how a 2D outline is cut into convex pieces and how those pieces behave as colliders. The
 * CutPolygon tests work on plain points and compare fill kind, area and convexity, first on
 * hand-made outlines and then on random ones. The PolygonScene tests put outlines into a scene as
 * prisms, drop boxes on them or let them fall, and read the resting heights. A simple outline
 * keeps its true shape, a crossing one falls back to its hull, and one without area yields no
 * pieces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/RigidBody.h"

using namespace gr;

namespace {

using Outline = std::vector<glm::vec2>;

const Outline kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// A U: 6 m wide and 3 m high with a 2 m wide notch down to 1 m.
const Outline kU = {{0, 0}, {6, 0}, {6, 3}, {4, 3}, {4, 1}, {2, 1}, {2, 3}, {0, 3}};
// A 3 by 1 foot plus a 1 by 2 post, 5 m² in all.
const Outline kL = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};

// The areas are signed, so a clockwise piece would subtract and spoil the total.
float PiecesArea(const PolygonPieces& cut) {
    float area = 0.0f;
    for (auto& p : cut.pieces) area += SignedArea(p);
    return area;
}

// For each three neighbouring corners the cross product must not be negative, which means no right
// turn. The small tolerance admits straight corners and rounding.
void ExpectConvexPieces(const PolygonPieces& cut) {
    for (auto& piece : cut.pieces) {
        ASSERT_GE(piece.size(), 3u);
        for (size_t i = 0; i < piece.size(); ++i) {
            // The modulo wraps past the last corner, so the turns at the closing edge are checked
            // too.
            const glm::vec2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
            EXPECT_GE((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), -1e-4f) << "piece is not convex and CCW";
        }
    }
}

TEST(CutPolygon, OutlinesAndWhatTheyCollideAs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Outline outline;
        PolygonFill fill;
        float area;
    };
    // The expected areas follow from the shapes. The U is 6 by 3 less its 2 by 2 notch, so 14. The
    // spike's hull is a trapezoid with sides 2 and 1 and height 1, so 1.5. The bow tie's hull is
    // the whole 2 by 2 square, so 4.
    const Case cases[] = {
        {"square", kSquare, PolygonFill::Outline, 1.0f},
        {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, PolygonFill::Outline, 1.0f},
        {"U", kU, PolygonFill::Outline, 14.0f},
        {"L", kL, PolygonFill::Outline, 5.0f},
        {"repeated points and closing point", {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, PolygonFill::Outline, 1.0f},
        {"corners on straight edges", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0, 1}}, PolygonFill::Outline, 1.0f},
        {"spike that doubles back", {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 1}, {0, 1}}, PolygonFill::Hull, 1.5f},
        {"non-finite point dropped", {{0, 0}, {1, 0}, {nan, 3}, {1, 1}, {0, 1}}, PolygonFill::Outline, 1.0f},
        {"bow tie crosses itself", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, PolygonFill::Hull, 4.0f},
        {"box mesh vertices in face order", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, 0}, {0, 1}},
         PolygonFill::Hull, 1.0f},
        {"no points", {}, PolygonFill::None, 0.0f},
        {"one point", {{1, 1}}, PolygonFill::None, 0.0f},
        {"two points", {{0, 0}, {1, 1}}, PolygonFill::None, 0.0f},
        {"one point five times", {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, PolygonFill::None, 0.0f},
        {"all on one line", {{0, 0}, {1, 1}, {3, 3}, {2, 2}}, PolygonFill::None, 0.0f},
        {"all non-finite", {{nan, 0}, {0, nan}, {nan, nan}}, PolygonFill::None, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PolygonPieces cut = CutPolygon(c.outline);
        // Compared as integers so that a failure prints readable values.
        EXPECT_EQ(int(cut.fill), int(c.fill));
        EXPECT_NEAR(PiecesArea(cut), c.area, 1e-4f);
        ExpectConvexPieces(cut);
        if (c.fill == PolygonFill::None) {
            EXPECT_TRUE(cut.pieces.empty());
        }
    }
    // Eight corners make six triangles; the two arms and the base show that three convex pieces
    // are enough.
    EXPECT_LE(CutPolygon(kU).pieces.size(), 3u) << "triangles merged back into convex pieces";
    EXPECT_EQ(CutPolygon(kSquare).pieces.size(), 1u);
}

// Star-shaped outlines (corners sorted by angle at random radii) are simple and mostly concave:
// the pieces cover exactly their area. Random point clouds are mostly self-crossing: never more
// than their hull.
TEST(CutPolygon, RandomOutlinesNeverCrashAndCoverTheirShape) {
    // The fixed seed repeats the same outlines on every run. Stars and clouds draw from one
    // generator, so an added or removed draw changes all later rounds.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> radius(0.2f, 5.0f), coord(-10.0f, 10.0f);
    for (int round = 0; round < 200; ++round) {
        // Corner counts run from 3 to 42. Even with 3, neighbouring corners are 120 degrees apart,
        // so the outline goes round the origin counter-clockwise without crossing itself.
        const int n = 3 + round % 40;
        Outline star;
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * float(i) / float(n);
            const float r = radius(rng);
            star.push_back({r * std::cos(a), r * std::sin(a)});
        }
        const PolygonPieces cut = CutPolygon(star);
        ASSERT_EQ(int(cut.fill), int(PolygonFill::Outline)) << "round " << round;
        // The tolerance is a thousandth of the star's own area, since radii from 0.2 to 5 give
        // very different sizes.
        EXPECT_NEAR(PiecesArea(cut), SignedArea(star), 1e-3f * std::abs(SignedArea(star))) << "round " << round;
        ExpectConvexPieces(cut);

        Outline cloud;
        for (int i = 0; i < n; ++i) cloud.push_back({coord(rng), coord(rng)});
        const PolygonPieces mess = CutPolygon(cloud);
        ExpectConvexPieces(mess);
        // A cloud may be kept as an outline or replaced by its hull, so only the upper bound holds
        // in both cases.
        EXPECT_LE(PiecesArea(mess), SignedArea(ConvexHull2D(cloud)) + 1e-3f) << "round " << round;
    }
}

// A scene with a ground slab whose top is at y = 0. The physics system is declared before the
// scene and so is destroyed after it.
class PolygonScene : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Provide<PhysicsSystem>(&physics);
        scene.AddSystem(&physics);
        Object* g = scene.CreateObject("ground");
        g->GetTransform().localPosition = {0, -0.5f, 0};
        scene.BeginConstruction();
        g->AddComponent<Collider>()->size = {60, 1, 60};
        scene.EndConstruction(g);
    }
    // Without a body the polygon is static. Points and depth are set before construction ends, so
    // the creation hook already sees them.
    PolygonCollider2D* Polygon(const Outline& outline, glm::vec3 at, bool body = false) {
        Object* o = scene.CreateObject("polygon");
        o->GetTransform().localPosition = at;
        scene.BeginConstruction();
        if (body) o->AddComponent<RigidBody>();
        auto* poly = o->AddComponent<PolygonCollider2D>();
        poly->points = outline;
        poly->depth = 2.0f;
        scene.EndConstruction(o);
        return poly;
    }
    Object* Box(glm::vec3 at) {
        Object* o = scene.CreateObject("box");
        o->GetTransform().localPosition = at;
        scene.BeginConstruction();
        o->AddComponent<RigidBody>();
        o->AddComponent<Collider>();
        scene.EndConstruction(o);
        return o;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(0.02f);
    }
    PhysicsSystem physics;
    Scene scene;
};

TEST_F(PolygonScene, BoxRestsOnAConcaveOutlineAtItsTrueHeight) {
    Polygon(kU, {10, 0, 0});
    Polygon(kL, {-10, 0, 0});
    Object* onArm = Box({11, 5, 0});     // above the U's left arm, top at 3
    Object* inNotch = Box({13, 5, 0});   // above the notch, floor at 1; the hull would hold it at 3
    Object* onFoot = Box({-8, 4, 0});    // above the L's foot, top at 1
    Object* onPost = Box({-9.5f, 5, 0}); // above the L's post, top at 3
    Run(150);
    // A unit box rests with its centre half a metre above the surface, hence 3.5 on a top at 3 and
    // 1.5 on one at 1.
    EXPECT_NEAR(onArm->GetTransform().Position().y, 3.5f, 0.03f);
    EXPECT_NEAR(inNotch->GetTransform().Position().y, 1.5f, 0.03f);
    EXPECT_NEAR(onFoot->GetTransform().Position().y, 1.5f, 0.03f);
    EXPECT_NEAR(onPost->GetTransform().Position().y, 3.5f, 0.03f);
    // Across z the prism is 2 m deep, centred on the object's plane.
    Object* beside = Box({11, 5, 1.6f});
    // A depth of 2 reaches z = 1 on this side, while the box centred on 1.6 begins at 1.1 and so
    // misses the prism.
    Run(120);
    EXPECT_NEAR(beside->GetTransform().Position().y, 0.5f, 0.03f) << "beyond the depth it falls to the ground";
}

TEST_F(PolygonScene, OnABodyItFallsAndRestsAsItsShape) {
    PolygonCollider2D* poly = Polygon({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, {0, 3, 0}, true);
    Run(150);
    EXPECT_NEAR(poly->GetTransform().Position().y, 0.5f, 0.03f);
    ASSERT_EQ(poly->Pieces().size(), 1u);
    // The piece belongs to the rigid body on the same object, which is why the shape falls as a
    // whole.
    EXPECT_EQ(poly->Pieces()[0]->AttachedBody(), poly->GetObject().GetComponent<RigidBody>());

    // Switched off it no longer holds anything up; new points rebuild it at once.
    poly->SetEnabled(false);
    // In 0.4 s the body drops nearly 0.8 m from its rest at 0.5, so it must have gone through the
    // ground.
    Run(20);
    EXPECT_LT(poly->GetTransform().Position().y, 0.0f);
    poly->SetPoints(kSquare);
    // No frame runs between SetPoints and this check, and the collider is still switched off; the
    // new square is there all the same.
    EXPECT_EQ(poly->Pieces().size(), 1u);
}

TEST_F(PolygonScene, DegenerateOutlinesDoNotCrash) {
    const float inf = std::numeric_limits<float>::infinity();
    // In turn: no points, one, two, one repeated, three on a line, the bow tie, a triangle that
    // loses its infinite corner, and one far too small to have a usable area.
    const Outline outlines[] = {{}, {{0, 0}}, {{0, 0}, {1, 0}}, {{2, 2}, {2, 2}, {2, 2}}, {{0, 0}, {1, 0}, {2, 0}},
                                {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {{0, 0}, {inf, 0}, {1, 1}}, {{0, 0}, {1e-9f, 0}, {0, 1e-9f}}};
    int none = 0;
    for (const Outline& o : outlines) {
        // The capture starts before the polygon is made because the problem is logged during
        // construction, and a new one per outline keeps the counts apart.
        ScopedLogCapture log;
        PolygonCollider2D* poly = Polygon(o, {0, 1, 0});
        if (poly->Fill() == PolygonFill::None) {
            ++none;
            EXPECT_TRUE(poly->Pieces().empty());
            EXPECT_EQ(log.Sink().Problems().size(), 1u);
        }
    }
    // All eight outlines except the bow tie have no area to collide with.
    EXPECT_EQ(none, 7);
    Run(10);  // the bow tie (its hull) stands in the world with the rest
}

}  // namespace
