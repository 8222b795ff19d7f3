#include <gtest/gtest.h>

#include "build/BuildFixture.h"
#include "build/PartBadges.h"

namespace gr {
namespace {

class PartBadgesTest : public BuildFixture {
protected:
    int Pips(int x, int y) const {
        const Object* pips = PartAt(x, y)->GetObject().FindChild(PartBadges::kChildName);
        return pips ? int(pips->GetTransform().ChildCount()) : -1;
    }
};

// Every part on the grid shows its level as pips: the rebuilt vehicle, a merge, a bought part.
TEST_F(PartBadgesTest, PartsShowOnePipPerLevel) {
    store.SetString(ConstructionData::kKey, kStartingLayout);
    BuildScene();
    scene.CreateObject("Badges", nullptr)->AddComponent<PartBadges>();
    RunFrames(1);
    EXPECT_EQ(Pips(4, 1), 1);
    EXPECT_EQ(Pips(5, 0), 1);
    DragCell(4, 1, CellCentre(5, 1));
    ASSERT_EQ(PartAt(5, 1)->partLvl, 1);
    RunFrames(1);
    EXPECT_EQ(Pips(5, 1), 2);
    BodyPart* bought = NewPart("test/Block_2");
    ASSERT_TRUE(editor->PutInCell(bought, CellAt(0, 0)));
    RunFrames(1);
    EXPECT_EQ(Pips(0, 0), 3);
}

}  // namespace
}  // namespace gr
