#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "support/GameFixture.h"
#include "ui/SaveNotice.h"

namespace gr {
namespace {

class SaveNoticeTest : public GameFixture {
protected:
    SaveNotice* Notice() {
        Object* o = scene.Find("/UI/Screens/SaveNotice");
        return o ? o->GetComponent<SaveNotice>() : nullptr;
    }
};

// A store that stops saving (fallen back to memory at start, or failing during play) is shown to
// the player once per run, for a few seconds, and not again on later loads.
TEST_F(SaveNoticeTest, ThePlayerIsToldOnceThatProgressCannotBeSaved) {
    ASSERT_TRUE(LoadGameScene());
    RunFrames(3);
    ASSERT_NE(Notice(), nullptr);
    EXPECT_FALSE(Notice()->IsShowing()) << "a working store says nothing";

    store.persists = false;
    RunFrames(1);
    EXPECT_TRUE(Notice()->IsShowing());
    RunFrames(int(Notice()->seconds * 60.0f) + 2);
    EXPECT_FALSE(Notice()->IsShowing()) << "it goes away by itself";

    ReloadAndSettle();
    RunFrames(3);
    ASSERT_NE(Notice(), nullptr);
    EXPECT_FALSE(Notice()->IsShowing()) << "once per run, not once per load";
}

TEST_F(SaveNoticeTest, AStoreInMemoryFromTheStartIsShownAtOnce) {
    store.persists = false;
    ASSERT_TRUE(LoadGameScene());
    RunFrames(1);
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(Notice()->IsShowing());
}

}  // namespace
}  // namespace gr
