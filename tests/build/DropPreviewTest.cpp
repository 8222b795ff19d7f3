#include <gtest/gtest.h>

#include "build/BuildFixture.h"
#include "build/DropPreview.h"
#include "engine/render/MeshRenderer.h"

namespace gr {
namespace {

class DropPreviewTest : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        store.SetString(ConstructionData::kKey, kStartingLayout);
        BuildScene();
        // After the editor, as in the game scene, so it sees this frame's drag.
        Object* o = scene.Instantiate(*templates.Get("scenes/build/DropPreview"));
        ASSERT_NE(o, nullptr);
        preview = o->GetComponent<DropPreview>();
        RunFrames(1);
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(preview->marker.Get(), nullptr);
    }
    glm::vec4 MarkerTint() const { return preview->marker->GetComponentsInChildren<MeshRenderer>()[0]->tint; }

    DropPreview* preview = nullptr;
};

// Dragging the block of (4, 1) over the grid: the frame follows the cell it would land in and
// tells the drop's outcome, and the drop then does exactly that.
TEST_F(DropPreviewTest, TheFrameForetellsEveryDrop) {
    EXPECT_FALSE(preview->marker->ActiveSelf());
    Press(CellCentre(4, 1));
    struct Case {
        glm::ivec2 over;
        DropPreview::Outcome outcome;
        glm::vec4 DropPreview::*color;
    };
    const Case cases[] = {
        {{7, 3}, DropPreview::Outcome::Place, &DropPreview::placeColor},
        {{5, 1}, DropPreview::Outcome::Merge, &DropPreview::mergeColor},      // an equal block
        {{5, 0}, DropPreview::Outcome::SendBack, &DropPreview::sendBackColor},  // a wheel
        {{4, 1}, DropPreview::Outcome::Place, &DropPreview::placeColor},      // its own cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.over.x << "," << c.over.y);
        MoveTo(CellCentre(c.over.x, c.over.y) + glm::vec3(0.2f, -0.15f, 0.0f));
        EXPECT_EQ(preview->Current(), c.outcome);
        EXPECT_TRUE(preview->marker->ActiveSelf());
        EXPECT_EQ(MarkerTint(), preview->*c.color);
        EXPECT_FLOAT_EQ(preview->marker->GetTransform().Position().x, CellCentre(c.over.x, c.over.y).x);
    }
    // The test parts have no look of their own: give the merge partner one to see it glow.
    MeshRenderer* look = PartAt(5, 1)->GetObject().AddComponent<MeshRenderer>();
    MoveTo(CellCentre(5, 1));
    EXPECT_EQ(preview->Current(), DropPreview::Outcome::Merge);
    EXPECT_NE(look->tint, glm::vec4(1.0f));
    MoveTo(CellCentre(7, 3));
    EXPECT_EQ(look->tint, glm::vec4(1.0f)) << "the glow ends with the merge in view";
    MoveTo(CellCentre(5, 1));
    Release(CellCentre(5, 1));
    EXPECT_FALSE(preview->marker->ActiveSelf());
    EXPECT_EQ(PartAt(5, 1)->partLvl, 1);
    EXPECT_EQ(PartAt(4, 1), nullptr);
}

TEST_F(DropPreviewTest, BlockedCellsAndTheDriveShowSendBackOrNothing) {
    CellAt(7, 3)->Block();
    Press(CellCentre(4, 1));
    MoveTo(CellCentre(7, 3));
    EXPECT_EQ(preview->Current(), DropPreview::Outcome::SendBack);
    Release(CellCentre(7, 3));
    editor->Block();
    RunFrames(1);
    EXPECT_EQ(preview->Current(), DropPreview::Outcome::None);
    EXPECT_FALSE(preview->marker->ActiveSelf());
}

}  // namespace
}  // namespace gr
