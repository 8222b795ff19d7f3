/*
 * Sets up a small, controlled build scene and offers helpers to place, find and drag parts in it.
 * SetUp registers the components and fills the catalogue with part templates; a test then calls
 * BuildScene, which creates the surrounding objects and the editor, swaps in that catalogue and
 * runs the first frame. Saved data or extra objects have to be in place before that call. The
 * pointer helpers work in world positions and run a frame after each step.
 */
#pragma once
// The build phase in a headless game scene: camera, grid, vehicle, screens, sound, wallet and
// the content's editor (scenes/build/Constructor), with an in-memory part catalogue. Blocks are
// the game's Body; a small driven part kind stands in for wheels (kind 1) and fans (kind 2), so
// these tests need no wheel physics.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/ConstructionData.h"
#include "build/Constructor.h"
#include "build/Graph.h"
#include "build/PartManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/CameraComponent.h"
#include "engine/ui/UiComponents.h"
#include "services/ServiceComponents.h"
#include "support/GameFixture.h"
#include "ui/CoinsManager.h"
#include "ui/UIManager.h"
#include "vehicle/Body.h"
#include "vehicle/Construction.h"
#include "vehicle/IMovable.h"

namespace gr {

// Implements the vehicle interface with empty bodies: the build tests need a part that counts as
// movable, not one that drives.
class TestDrivenPart : public BodyPart, public IMovable {
public:
    static void Fields(FieldTable<TestDrivenPart>& t) { AddFields(t); }
    void ReturnToCell() override {}
    void Launch() override {}
    void Construct() override {}
    void Move() override {}
    void Stop() override {}
};

class BuildFixture : public GameFixture {
public:
    // The starting vehicle as stored: two blocks above two wheels.
    static constexpr const char* kStartingLayout =
        R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1},{"partId":0,"partLvl":0,"x":5,"y":1},)"
        R"({"partId":1,"partLvl":0,"x":4,"y":0},{"partId":1,"partLvl":0,"x":5,"y":0}]})";

protected:

    void SetUp() override {
        GameFixture::SetUp();
        RegisterUiComponents();
        RegisterServiceComponents();
        // The type has to be registered under this name before a template that uses it is
        // instantiated.
        ComponentRegistry::Register<TestDrivenPart>("TestDrivenPart");
        // 480 zero samples make a short, silent clip, enough for the grab and release sounds to be
        // found by name.
        for (const char* clip : {"grab", "release"}) clips.Add(AudioClip(clip, std::vector<float>(480, 0.0f)));
        // Each kind is added from its highest level down, so a template's successor is already
        // there when it is named. Kind 0 has three levels, kind 1 two and kind 2 only one, which
        // gives tests a part that cannot merge.
        AddPart("test/Block_2", "Body", 0, 2, "");
        AddPart("test/Block_1", "Body", 0, 1, "test/Block_2");
        AddPart("test/Block_0", "Body", 0, 0, "test/Block_1");
        AddPart("test/Wheel_1", "TestDrivenPart", 1, 1, "");
        AddPart("test/Wheel_0", "TestDrivenPart", 1, 0, "test/Wheel_1");
        AddPart("test/Fan_0", "TestDrivenPart", 2, 0, "");
    }

    void AddPart(const std::string& path, const char* type, int id, int lvl, const std::string& next) {
        Json part = {{"type", type}, {"partId", id}, {"partLvl", lvl}};
        // The highest level leaves the field out entirely instead of naming an empty path.
        if (!next.empty()) part["nexLvlPart"] = next;
        // The template's name is the last part of its path: "test/Block_0" becomes "Block_0".
        const Json tpl = {{"name", path.substr(path.rfind('/') + 1)},
                          {"tag", "BodyPart"},
                          {"components", Json::array({Json{{"type", "RigidBody"}, {"mass", 1.0}}, part})}};
        // Keeps a pointer into the template store, in the order of the calls; BuildScene builds
        // the editor's part list from it.
        catalogue.push_back(templates.Add(path, tpl));
    }

    // Builds the scene and runs its first frame: the editor rebuilds the saved layout (or the
    // starting vehicle) from the store as it stands.
    void BuildScene(int startingCoins = 100) {
        InstantiateJson("test/camera", R"({"name":"MainCamera","position":[0,3,-10],
            "components":[{"type":"Camera","orthographic":true,"orthographicSize":3.6}]})");
        InstantiateJson("test/grid", R"({"name":"Graph","components":[{"type":"Graph","cellTemplate":"prefabs/Cell"}]})");
        InstantiateJson("test/vehicle", R"({"name":"Vehicle","components":[{"type":"Construction"}]})");
        InstantiateJson("test/ui", R"({"name":"UI","components":[{"type":"UIManager"}]})");
        InstantiateJson("test/audio", R"({"name":"Audio","components":[{"type":"AudioManager","source":"Effects",
            "grab":"grab","release":"release"}],"children":[{"name":"Effects","components":[{"type":"SoundSource"}]}]})");
        // The braces are doubled because fmt reads single ones as placeholders; only the coin
        // count is inserted.
        InstantiateJson("test/coins", fmt::format(R"({{"name":"Coins","components":[{{"type":"CoinsManager","coins":{}}}]}})",
                                                  startingCoins));
        // Runs after the grid, vehicle and wallet exist but before the editor does, so a test's
        // own objects can rely on the former and be found by the latter.
        extra();
        editorObject = scene.Instantiate(*templates.Get("scenes/build/Constructor"));
        ASSERT_NE(editorObject, nullptr);
        editor = editorObject->GetComponent<Constructor>();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->partManager.Get(), nullptr);
        // The editor comes with the part list of the real content. It is replaced before the first
        // frame, because that frame already rebuilds the layout from it.
        editor->partManager->parts.clear();
        for (const Template* tpl : catalogue) {
            PartManager::Entry e;
            e.tpl.tpl = tpl;
            // Kind and level are read from the template, so an entry cannot disagree with the part
            // it creates.
            ASSERT_TRUE(PartManager::DescribePart(templates, *tpl, e.partId, e.partLvl));
            editor->partManager->parts.push_back(e);
        }
        RunFrames(1);
    }

    static BodyPart* PartAt(int x, int y) { return Graph::GetCell(x, y)->GetBodyPart(); }
    static Cell* CellAt(int x, int y) { return Graph::GetCell(x, y); }

    // The new part belongs to no cell until a test places it. The result is null if the object
    // could not be created or carries no part.
    BodyPart* NewPart(const std::string& path) {
        Object* o = scene.Instantiate(*templates.Get(path));
        return o ? o->GetComponent<BodyPart>() : nullptr;
    }

    std::vector<BodyPart*> VehicleParts() const { return Construction::Instance->GetParts(); }
    // The fallback text tells a layout that was never saved from one saved as an empty string.
    std::string Stored() const { return store.GetString(ConstructionData::kKey, "<absent>"); }

    glm::vec2 ScreenOf(const glm::vec3& world) const {
        // The camera lookup takes a non-const scene, so the cast lets const helpers call it; the
        // scene is only read here.
        const glm::vec3 s = CameraComponent::Main(const_cast<Scene&>(scene))->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    glm::vec3 CellCentre(int x, int y) const { return Graph::GetCell(x, y)->Position(); }

    // One pointer step, then one frame for the editor to see it.
    void Press(const glm::vec3& world) {
        input.InjectPointerDown(ScreenOf(world));
        RunFrames(1);
    }
    void MoveTo(const glm::vec3& world) {
        input.InjectPointerMove(ScreenOf(world));
        RunFrames(1);
    }
    void Release(const glm::vec3& world) {
        input.InjectPointerUp(ScreenOf(world));
        RunFrames(1);
    }
    // A full drag over three frames. The target is a world position, not a cell, so a test can
    // also drop between cells or outside the grid.
    void DragCell(int fromX, int fromY, const glm::vec3& to) {
        Press(CellCentre(fromX, fromY));
        MoveTo(to);
        Release(to);
    }

    // Objects a test adds before the editor is built.
    std::function<void()> extra = [] {};
    std::vector<const Template*> catalogue;
    Object* editorObject = nullptr;
    Constructor* editor = nullptr;
};

}  // namespace gr
