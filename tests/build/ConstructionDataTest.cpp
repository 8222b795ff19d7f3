/*
 * Checks how a vehicle layout turns into JSON text and back, and how it passes through the
 * key-value store. Records are filled, saved, loaded and compared with exact strings, so member
 * order and the lack of spaces are pinned too. Parsing is also tested without the store, on
 * damaged text, where well-formed entries survive and faulty ones leave a message. The last test
 * builds the whole scene, because it needs parts that really sit in cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/BuildFixture.h"
#include "build/ConstructionData.h"
#include "build/PartData.h"

using namespace gr;

namespace {

class ConstructionDataTest : public BuildFixture {
protected:
    ConstructionData* record = nullptr;
    void SetUp() override {
        BuildFixture::SetUp();
        record = MakeComponent<ConstructionData>("Layout");
    }
};

TEST_F(ConstructionDataTest, TheTextIsCompactWithItsMembersInOrder) {
    EXPECT_EQ(ConstructionData::ToText({}), R"({"data":[]})");
    EXPECT_EQ(ConstructionData::ToText({{0, 0, 4, 1}, {0, 0, 5, 1}, {1, 0, 4, 0}, {1, 0, 5, 0}}), kStartingLayout);
    // A negative id and a level of 12 are written as they stand: ToText does not hold entries
    // against the catalogue.
    EXPECT_EQ(ConstructionData::ToText({{-3, 12, 0, 9}}), R"({"data":[{"partId":-3,"partLvl":12,"x":0,"y":9}]})");
}

TEST_F(ConstructionDataTest, LoadKeepsTheRecordWhenNothingIsStoredAndReplacesItOtherwise) {
    record->data = {{2, 0, 1, 1}};
    EXPECT_TRUE(record->Load().empty()) << "a missing key is no fault";
    EXPECT_EQ(record->data, (std::vector<PartData>{{2, 0, 1, 1}}));

    store.SetString(ConstructionData::kKey, "");
    EXPECT_TRUE(record->Load().empty());
    EXPECT_EQ(record->data.size(), 1u);

    // An empty array is a valid layout, unlike a missing key, so it does replace the entry and
    // leaves the record empty.
    store.SetString(ConstructionData::kKey, R"({"data":[]})");
    EXPECT_TRUE(record->Load().empty());
    EXPECT_TRUE(record->data.empty());

    store.SetString(ConstructionData::kKey, kStartingLayout);
    EXPECT_TRUE(record->Load().empty());
    EXPECT_EQ(record->data, (std::vector<PartData>{{0, 0, 4, 1}, {0, 0, 5, 1}, {1, 0, 4, 0}, {1, 0, 5, 0}}));
}

TEST_F(ConstructionDataTest, SaveThenLoadGivesTheSameEntriesAndSavingAgainTheSameText) {
    // Sorted neither by id nor by cell, so the comparison at the end also proves that the order
    // survives.
    record->data = {{1, 2, 9, 4}, {0, 0, 0, 0}, {2, 1, 3, 2}};
    record->Save();
    const std::string first = store.GetString(ConstructionData::kKey);
    record->Save();
    EXPECT_EQ(store.GetString(ConstructionData::kKey), first);

    // A second component does the loading, so its entries can only have come from the store.
    ConstructionData* other = MakeComponent<ConstructionData>("Other");
    EXPECT_TRUE(other->Load().empty());
    EXPECT_EQ(other->data, record->data);
}

// isLayout tells whether the text had a usable "data" array at all, and stays true even when its
// entries were all skipped.
struct ParseCase {
    const char* what;
    const char* text;
    bool isLayout;
    std::vector<PartData> entries;
    std::vector<std::string> skipped;
};

TEST_F(ConstructionDataTest, DamagedTextKeepsTheWellFormedEntriesAndNamesTheRest) {
    // The number in a message is the position in the source array, not among the survivors.
    // 4294967296 is 2^32, one more than 32 bits can hold, so it is refused; wrapped around it
    // would become 0, a real part id.
    const ParseCase cases[] = {
        {"not JSON", R"({"data":[{"partId":0,)", false, {}, {"not JSON"}},
        {"no data member", R"({"parts":[]})", false, {}, {"no \"data\" array"}},
        {"data not an array", R"({"data":{"partId":0}})", false, {}, {"no \"data\" array"}},
        {"root not an object", R"([1,2])", false, {}, {"no \"data\" array"}},
        {"an entry that is no object", R"({"data":[7,{"partId":0,"partLvl":0,"x":4,"y":1}]})", true, {{0, 0, 4, 1}},
         {"entry 0: not an object"}},
        {"wrong member types",
         R"({"data":[{"partId":"0","partLvl":0,"x":1,"y":1},{"partId":0,"partLvl":0.5,"x":1,"y":1},)"
         R"({"partId":0,"partLvl":0,"x":true,"y":1},{"partId":0,"partLvl":0,"x":2,"y":null}]})",
         true,
         {},
         {"entry 0: partId is missing or not an integer", "entry 1: partLvl is missing or not an integer",
          "entry 2: x is missing or not an integer", "entry 3: y is missing or not an integer"}},
        {"a missing member", R"({"data":[{"partId":0,"partLvl":0,"x":1}]})", true, {},
         {"entry 0: y is missing or not an integer"}},
        {"out of range", R"({"data":[{"partId":4294967296,"partLvl":0,"x":1,"y":1}]})", true, {},
         {"entry 0: partId is missing or not an integer"}},
        {"extra members are read past", R"({"version":2,"data":[{"y":3,"x":2,"partLvl":1,"partId":0,"note":"a"}]})",
         true, {{0, 1, 2, 3}}, {}},
    };
    for (const ParseCase& c : cases) {
        const ConstructionData::Parsed parsed = ConstructionData::Parse(c.text);
        EXPECT_EQ(parsed.isLayout, c.isLayout) << c.what;
        EXPECT_EQ(parsed.entries, c.entries) << c.what;
        EXPECT_EQ(parsed.skipped, c.skipped) << c.what;
    }
}

TEST_F(ConstructionDataTest, InitializeLeavesOutPartsWithoutACell) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    ConstructionData* layout = editor->data.Get();
    std::vector<BodyPart*> parts = VehicleParts();
    // A block that was never put in a cell goes in second place, between real parts, and a null
    // goes to the end. Both count towards the logged 2, and the other four keep their order.
    parts.insert(parts.begin() + 1, NewPart("test/Block_0"));
    parts.push_back(nullptr);
    ScopedLogCapture log;
    layout->Initialize(parts);
    EXPECT_EQ(ConstructionData::ToText(layout->GetData()), kStartingLayout);
    EXPECT_TRUE(log.Contains("2 part(s) without a cell left out"));
}

}  // namespace
