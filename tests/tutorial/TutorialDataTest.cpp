/*
 * Checks how the tutorial's seven step flags go to the key-value store and back. Save() writes one
 * JSON text under a fixed key, and any record in the scene can Load() it. A text that does not
 * hold all seven flags as booleans must leave the record untouched, so loading is all or nothing.
 * Each failure is matched against the captured log.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/store/MemoryKeyValueStore.h"
#include "support/GameFixture.h"
#include "tutorial/TutorialData.h"

using namespace gr;

namespace {

class TutorialDataTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        record = MakeComponent<TutorialData>("TutorialData");
    }
    TutorialData* record = nullptr;
};

TEST_F(TutorialDataTest, SavesTheSevenFlagsAsCompactJsonInOrder) {
    record->Save();
    // The text is compared whole, so key order and the lack of spaces are part of the stored
    // format.
    EXPECT_EQ(store.GetString("TutorialData"),
              R"({"step1IsComplete":false,"step2IsComplete":false,"step3IsComplete":false,"step4IsComplete":false,)"
              R"("step5IsComplete":false,"step6IsComplete":false,"step7IsComplete":false})");
    record->step2IsComplete = record->step7IsComplete = true;
    record->Save();

    // The second record starts on its own and shares just the store with the first, so equal flags
    // must have come through the saved text.
    TutorialData* other = MakeComponent<TutorialData>("Other");
    other->Load();
    EXPECT_EQ(other->ToText(), record->ToText());
    EXPECT_TRUE(other->step2IsComplete && other->step7IsComplete);
    EXPECT_FALSE(other->step1IsComplete || other->step6IsComplete);
}

TEST_F(TutorialDataTest, AnUnreadableTextLeavesTheRecordAsItIsWithOneLogLine) {
    const char* full = R"({"step1IsComplete":true,"step2IsComplete":true,"step3IsComplete":true,"step4IsComplete":true,)"
                       R"("step5IsComplete":true,"step6IsComplete":true,"step7IsComplete":true})";
    const struct Case {
        const char* text;
        const char* problem;  // in the log line; null: read silently or ignored silently
    } cases[] = {
        {"", nullptr},
        {"not json {", "not a JSON object"},
        {"[true,true]", "not a JSON object"},
        {"42", "not a JSON object"},
        {R"({"step1IsComplete":true})", "step2IsComplete is missing"},
        {R"({"step1IsComplete":1,"step2IsComplete":true,"step3IsComplete":true,"step4IsComplete":true,"step5IsComplete":true,"step6IsComplete":true,"step7IsComplete":true})",
         "step1IsComplete is not true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // These values differ from each other to catch two mistakes: a loader that applies flags
        // as it reads would turn step 1 true in the case with one key, and one that resets on
        // failure would clear step 3.
        record->step1IsComplete = false;
        record->step3IsComplete = true;
        store.SetString("TutorialData", c.text);
        // A new capture for each case keeps the line count free of earlier cases.
        ScopedLogCapture capture;
        record->Load();
        EXPECT_FALSE(record->step1IsComplete);
        EXPECT_TRUE(record->step3IsComplete);
        if (c.problem) {
            // The count is asserted first because the next line reads entry 0.
            ASSERT_EQ(capture.Sink().Lines().size(), 1u);
            EXPECT_NE(capture.Sink().Lines()[0].find(c.problem), std::string::npos) << capture.Sink().Lines()[0];
        } else {
            EXPECT_TRUE(capture.Sink().Lines().empty());
        }
    }
    // The same record still takes a complete text after all the refused ones.
    store.SetString("TutorialData", full);
    record->Load();
    EXPECT_TRUE(record->step1IsComplete && record->step7IsComplete);
}

}  // namespace
