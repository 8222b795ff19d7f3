/*
 * Builds one MeshRenderer per case from a JSON description, then checks whether its mesh is
 * drawable and how many problems were logged. Each case destroys its object before the next
 * begins.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "support/GameFixture.h"

using namespace gr;

namespace {

class MeshDescriptionTest : public GameFixture {};

// A described mesh that would come out empty or enormous is refused with one line and drawn as
// nothing; sizes a shape does not use are not checked.
TEST_F(MeshDescriptionTest, UnbuildableDescriptionsAreRefusedWithOneLine) {
    struct Case {
        const char* fields;
        bool drawn;
    };
    // A zero is refused only where the shape uses that size: the quad passes with depth 0 and the
    // arch with width 0, but an arch of height 0 fails.
    const Case cases[] = {
        {R"("shape":"box","size":[1,1,1])", true},
        {R"("shape":"box","size":[0,0,0])", false},
        {R"("shape":"box","size":[1,-2,1])", false},
        {R"("shape":"quad","size":[2,1,0])", true},
        {R"("shape":"arch","size":[0,3,6])", true},
        {R"("shape":"arch","size":[1,0,6])", false},
        {R"("shape":"sphere","radius":0)", false},
        {R"("shape":"cylinder","radius":1,"length":0)", false},
        {R"("shape":"cylinder","radius":1,"length":1,"segments":2147483647)", false},
        {R"("shape":"wheel","radius":1,"length":0.5,"segments":24)", true},
        {R"("shape":"propeller","radius":1,"count":100000)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // A new capture for each case keeps the problem count to that case alone.
        ScopedLogCapture log;
        // Doubled braces are literal ones to fmt; the single pair takes the case's fields, which
        // continue the component after its type.
        Object* o = InstantiateJson("test/mesh", fmt::format(R"({{"name":"M","components":[{{"type":"MeshRenderer",{}}}]}})", c.fields));
        const MeshRenderer* look = o->GetComponent<MeshRenderer>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(renderer.Meshes().Drawable(look->Mesh()), c.drawn);
        EXPECT_EQ(log.Sink().Problems().size(), c.drawn ? 0u : 1u);
        scene.DestroyImmediate(o);
    }
}

}  // namespace
