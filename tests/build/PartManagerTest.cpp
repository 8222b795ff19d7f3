/*
 * Writes small template files into a temporary folder and checks which of them PartManager lists
 * as parts, in what order, and how a part is found by id and level. A test first writes its files
 * and then calls LoadCatalogue, because the manager reads the folder while it is being created.
 * The scene uses the library on disk only for that moment and the fixture's own templates before
 * and after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "build/BodyPart.h"
#include "build/BuildFixture.h"
#include "build/PartManager.h"
#include "engine/core/Template.h"
#include "support/TempDir.h"

using namespace gr;

namespace {

// The catalogue read from a real content folder on disk.
class PartManagerTest : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        std::filesystem::create_directories(dir.File("Prefabs"));
        std::filesystem::create_directories(dir.File("elsewhere"));
    }

    void Write(const std::string& relative, const std::string& json) { WriteFileBytes(dir.File(relative), json); }

    PartManager* LoadCatalogue() {
        // The manager takes its templates from whichever library the scene holds when the
        // component is created. The fixture's library is put back at once, so later work in the
        // test does not read from the temporary folder.
        scene.SetTemplates(&disk);
        PartManager* manager = MakeComponent<PartManager>("Parts");
        scene.SetTemplates(&templates);
        return manager;
    }

    // Must stay declared before disk, whose initialiser calls dir.Path(): members are constructed
    // in declaration order and destroyed in reverse.
    TempDir dir;
    TemplateLibrary disk{dir.Path()};
};

TEST_F(PartManagerTest, ListsEveryPartTemplateOfTheFolderInFileNameOrder) {
    // Written before A_Block on purpose, so the expected order can only come from the names and
    // not from the order of creation.
    Write("Prefabs/B_Block.json", R"({"name":"B","components":[{"type":"Body","partId":0,"partLvl":1}]})");
    // The part need not be the first component, and with partLvl left out the entry gets level 0.
    Write("Prefabs/A_Block.json", R"({"name":"A","components":[{"type":"RigidBody"},{"type":"Body","partId":0}]})");
    Write("Prefabs/C_Cell.json", R"({"name":"C","components":[{"type":"Cell"}]})");
    Write("Prefabs/D_Wheel.json", R"({"name":"D","components":[{"type":"TestDrivenPart","partId":1,"partLvl":2}]})");
    // A variant built on another template takes that template's part and its values.
    Write("Prefabs/E_Variant.json", R"({"template":"Prefabs/D_Wheel","name":"E"})");
    // A part below the root is not a part template.
    Write("Prefabs/F_Child.json", R"({"name":"F","children":[{"components":[{"type":"Body","partId":3}]}]})");
    Write("Prefabs/notes.txt", "not a template");
    // A valid part, but outside the Prefabs folder, so it must not be listed.
    Write("elsewhere/G.json", R"({"name":"G","components":[{"type":"Body","partId":4}]})");

    PartManager* manager = LoadCatalogue();

    struct Row {
        std::string path;
        int id, lvl;
    };
    std::vector<Row> rows;
    for (const PartManager::Entry& e : manager->parts) rows.push_back({e.tpl.Get()->Path(), e.partId, e.partLvl});
    // Must stay fatal: the loop below indexes expected by row, and a fifth row would read past the
    // end of the array.
    ASSERT_EQ(rows.size(), 4u);
    const Row expected[] = {{"Prefabs/A_Block", 0, 0}, {"Prefabs/B_Block", 0, 1}, {"Prefabs/D_Wheel", 1, 2},
                            {"Prefabs/E_Variant", 1, 2}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].path, expected[i].path) << i;
        EXPECT_EQ(rows[i].id, expected[i].id) << i;
        EXPECT_EQ(rows[i].lvl, expected[i].lvl) << i;
    }
}

TEST_F(PartManagerTest, GetPartFindsTheFirstTemplateOfAPairAndNoneForAnUnknownPair) {
    Write("Prefabs/Block_0.json", R"({"name":"Block_0","components":[{"type":"Body","partId":0,"partLvl":0}]})");
    Write("Prefabs/Block_0b.json", R"({"name":"Block_0b","components":[{"type":"Body","partId":0,"partLvl":0}]})");
    Write("Prefabs/Wheel_0.json", R"({"name":"Wheel_0","components":[{"type":"TestDrivenPart","partId":1}]})");
    PartManager* manager = LoadCatalogue();
    // Both templates for the pair 0/0 stay in the list; the duplicate is settled only in the
    // lookup, where Block_0 wins by coming first in file name order.
    ASSERT_EQ(manager->parts.size(), 3u);

    struct Case {
        int id, lvl;
        const char* expected;  // template path, or null for none
    };
    // Id and level must both match: 1/0 is a wheel, but 1/1 finds nothing and does not fall back
    // to another level.
    const Case cases[] = {{0, 0, "Prefabs/Block_0"}, {1, 0, "Prefabs/Wheel_0"}, {0, 1, nullptr},
                          {2, 0, nullptr},          {-1, 0, nullptr},          {1, 1, nullptr}};
    for (const Case& c : cases) {
        const Template* tpl = manager->GetPart(c.id, c.lvl);
        if (c.expected) {
            ASSERT_NE(tpl, nullptr) << c.id << "/" << c.lvl;
            EXPECT_EQ(tpl->Path(), c.expected);
        } else {
            EXPECT_EQ(tpl, nullptr) << c.id << "/" << c.lvl;
        }
    }
}

TEST_F(PartManagerTest, AMissingFolderGivesAnEmptyCatalogue) {
    // SetUp has already made this folder, so it has to be removed again before the catalogue is
    // read.
    std::filesystem::remove_all(dir.File("Prefabs"));
    PartManager* manager = LoadCatalogue();
    EXPECT_TRUE(manager->parts.empty());
    EXPECT_EQ(manager->GetPart(0, 0), nullptr);
    // Even with nothing to list, the manager registers itself as the shared instance.
    EXPECT_EQ(PartManager::Instance.Get(), manager);
}

}  // namespace
