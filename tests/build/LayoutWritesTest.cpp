#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/BuildFixture.h"
#include "build/ConstructionData.h"
#include "build/Constructor.h"
#include "engine/core/Log.h"

using namespace gr;

namespace {

// The fixture's store, with every text written under the layout's key recorded.
class RecordingStore : public KeyValueStore {
public:
    explicit RecordingStore(KeyValueStore& inner) : inner_(inner) {}
    bool HasKey(const std::string& key) const override { return inner_.HasKey(key); }
    int GetInt(const std::string& key, int def) const override { return inner_.GetInt(key, def); }
    std::string GetString(const std::string& key, const std::string& def) const override {
        return inner_.GetString(key, def);
    }
    void SetInt(const std::string& key, int value) override { inner_.SetInt(key, value); }
    void SetString(const std::string& key, const std::string& value) override {
        if (key == ConstructionData::kKey) layouts.push_back(value);
        inner_.SetString(key, value);
    }
    void DeleteKey(const std::string& key) override { inner_.DeleteKey(key); }

    std::vector<std::string> layouts;

private:
    KeyValueStore& inner_;
};

class LayoutWritesTest : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        scene.Provide<KeyValueStore>(&recorder);
    }
    RecordingStore recorder{store};
};

struct RebuildCase {
    const char* what;
    std::string stored;  // empty: nothing stored
    std::vector<std::string> writes;
};
void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.what; }

std::string FortyParts() {
    std::string full = R"({"data":[)";
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 4; ++y) full += fmt::format(R"({}{{"partId":0,"partLvl":0,"x":{},"y":{}}})", x + y ? "," : "", x, y);
    return full + "]}";
}

class RebuildWrites : public LayoutWritesTest, public ::testing::WithParamInterface<RebuildCase> {};

// A kill at any moment of a load must find a whole layout in the store: the rebuild writes
// nothing when it reproduces what is stored, and otherwise one write of the whole layout.
TEST_P(RebuildWrites, OnlyWhenTheLayoutChangedAndThenWhole) {
    const RebuildCase& c = GetParam();
    if (!c.stored.empty()) store.SetString(ConstructionData::kKey, c.stored);
    ScopedLogCapture quiet;
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    EXPECT_EQ(recorder.layouts, c.writes);
    EXPECT_EQ(Stored(), c.writes.empty() ? c.stored : c.writes.back());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RebuildWrites,
    ::testing::Values(
        RebuildCase{"FortyPartsAsStored", FortyParts(), {}},
        RebuildCase{"NothingStored", "", {BuildFixture::kStartingLayout}},
        RebuildCase{"OneEntryDropped",
                    R"({"data":[{"partId":0,"partLvl":0,"x":2,"y":2},{"partId":1,"partLvl":0,"x":2,"y":2}]})",
                    {R"({"data":[{"partId":0,"partLvl":0,"x":2,"y":2}]})"}},
        RebuildCase{"PartNotInTheCatalogue",
                    R"({"data":[{"partId":0,"partLvl":0,"x":2,"y":2},{"partId":9,"partLvl":0,"x":3,"y":2}]})", {}}),
    [](const auto& info) { return std::string(info.param.what); });

// Only the player's own changes rewrite a layout holding a part this catalogue does not know,
// and they write it back as it was, after the vehicle's parts.
TEST_F(LayoutWritesTest, PlayerChangesKeepPartsTheCatalogueDoesNotKnow) {
    store.SetString(ConstructionData::kKey,
                    R"({"data":[{"partId":9,"partLvl":2,"x":0,"y":0},{"partId":0,"partLvl":0,"x":2,"y":2},)"
                    R"({"partId":1,"partLvl":0,"x":3,"y":2}]})");
    ScopedLogCapture log;
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    ASSERT_EQ(log.Sink().Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("part 9/2 at (0, 0)"));
    EXPECT_TRUE(CellAt(0, 0)->IsEmpty()) << "not built";
    EXPECT_TRUE(recorder.layouts.empty());

    DragCell(3, 2, CellCentre(4, 2));
    ASSERT_EQ(recorder.layouts.size(), 1u);
    EXPECT_EQ(recorder.layouts[0], R"({"data":[{"partId":0,"partLvl":0,"x":2,"y":2},{"partId":1,"partLvl":0,"x":4,"y":2},)"
                                   R"({"partId":9,"partLvl":2,"x":0,"y":0}]})");

    // A tap that changes nothing writes nothing.
    DragCell(4, 2, CellCentre(4, 2));
    EXPECT_EQ(recorder.layouts.size(), 1u);
}

}  // namespace
