/*
 * Builds objects whose mesh vertices trace an outline and checks the collider that PolygonMesh
 * makes from them. Outlined() prepares the object, the first frames run the conversion, and the
 * tests then read the PolygonCollider2D left behind. One test also drops a box into the shape to
 * see that physics keeps the hollow; the other feeds in outlines that are empty, degenerate or
 * crossing.
 */
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "track/PolygonMesh.h"

namespace gr {
namespace {

class PolygonMeshTest : public TrackFixture {
protected:
    // An object drawn with a mesh whose vertices are `outline` in order, carrying a PolygonMesh.
    Object* Outlined(const std::vector<glm::vec3>& outline, const glm::vec3& at = glm::vec3(0.0f)) {
        Mesh mesh;
        mesh.positions = outline;
        Object* o = scene.CreateObject("Outlined");
        o->GetTransform().SetPosition(at);
        auto look = std::make_unique<MeshRenderer>();
        look->shape.clear();
        // The renderer gets its mesh before it is added, and is added before PolygonMesh, so the
        // vertices are in place when the conversion needs them.
        look->SetMesh(renderer.RegisterMesh(mesh, "outline"));
        o->AddComponent(std::move(look));
        o->AddComponent<PolygonMesh>();
        return o;
    }
};

TEST_F(PolygonMeshTest, ConcaveOutlineHoldsABoxDroppedIntoIt) {
    Gravity();
    // A cup: walls 0.3 thick from y 0 to 2, floor 0.3 thick, open at the top, counter-clockwise.
    Object* cup = Outlined({{-1.5f, 0, 0}, {1.5f, 0, 0}, {1.5f, 2, 0}, {1.2f, 2, 0}, {1.2f, 0.3f, 0}, {-1.2f, 0.3f, 0},
                            {-1.2f, 2, 0}, {-1.5f, 2, 0}});
    RunFrames(1);
    EXPECT_EQ(cup->GetComponent<PolygonMesh>(), nullptr) << "removes itself at start";
    PolygonCollider2D* poly = cup->GetComponent<PolygonCollider2D>();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->points.size(), 8u);
    EXPECT_EQ(poly->points[4], glm::vec2(1.2f, 0.3f)) << "vertex order is the outline order";
    RigidBody* box = Box("Box", {0, 3, 0}, glm::vec3(0.5f));
    // The floor's top is at 0.3 and the box's half height is 0.25, which gives 0.55. A collider
    // filled out to its convex hull would stop the box at 2.25 instead.
    Steps(150);
    const glm::vec3 p = box->GetTransform().Position();
    EXPECT_NEAR(p.y, 0.55f, 0.05f) << "rests on the cup's floor, inside its hollow";
    EXPECT_LT(std::abs(p.x), 1.0f);
}

TEST_F(PolygonMeshTest, AnyVertexCountAndOrderBuildsWithoutACrash) {
    const std::vector<std::vector<glm::vec3>> outlines = {
        {},
        {{0, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}},
        {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}},  // crossing itself
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},             // on one line
        MeshFactory::Box(glm::vec3(1.0f), glm::vec4(1.0f)).positions,  // a flat-shaded mesh's soup of corners
    };
    std::vector<Object*> objects;
    float x = -20.0f;
    // x grows before each use, so the seven objects stand from -16 to 8, 4 m apart and clear of
    // one another.
    for (const auto& outline : outlines) objects.push_back(Outlined(outline, {x += 4.0f, 0, 0}));
    RunFrames(2);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i]->GetComponent<PolygonMesh>(), nullptr) << i;
        ASSERT_NE(objects[i]->GetComponent<PolygonCollider2D>(), nullptr) << i;
        // Points are neither merged nor dropped: the outline with two doubled corners still gives
        // 4.
        EXPECT_EQ(objects[i]->GetComponent<PolygonCollider2D>()->points.size(), outlines[i].size()) << i;
    }
}

}  // namespace
}  // namespace gr
