#pragma once
// Game-scene fixture for the vehicle: places parts from the content's templates on the build grid
// the way the build editor does (into a cell, into the vehicle's list, then every wheel and fan
// turned), starts the drive and looks at the joints that hold the parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/Graph.h"
#include "engine/core/Template.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"
#include "support/GameFixture.h"
#include "vehicle/Construction.h"

namespace gr {

class VehicleFixture : public GameFixture {
public:
    struct Placement {
        std::string tpl;  // "Body_0", "Wheel_1", ...
        int x, y;
    };

protected:
    // The game scene after its first frame, with no part on the grid.
    void LoadEmptyGame() {
        ASSERT_TRUE(LoadGameScene());
        RunFrames(1);
        ASSERT_NE(Construction::Instance.Get(), nullptr);
        ClearGrid();
    }

    // Takes off whatever the build editor put on the grid at start-up, without the removals a
    // crash test would see.
    void ClearGrid() {
        for (BodyPart* part : Construction::Instance->GetParts()) part->DestroyPart();
        Construction::Instance->constructionParts.clear();
        RunFrames(1);
    }

    BodyPart* Place(const std::string& tpl, int x, int y) {
        const Template* t = templates.Get("prefabs/" + tpl);
        EXPECT_NE(t, nullptr) << tpl;
        if (!t) return nullptr;
        auto* part = scene.Instantiate(*t)->GetComponent<BodyPart>();
        EXPECT_NE(part, nullptr) << tpl;
        if (!part) return nullptr;
        part->PutInCell(Graph::GetCell(x, y));
        Construction::Instance->AddPart(part);
        Construction::Instance->TurnPart();
        return part;
    }

    // Places every part, then runs one frame: their first-frame hooks hold them still.
    std::vector<BodyPart*> PlaceAll(const std::vector<Placement>& layout) {
        std::vector<BodyPart*> parts;
        for (const Placement& p : layout) parts.push_back(Place(p.tpl, p.x, p.y));
        RunFrames(1);
        return parts;
    }

    // Two blocks on top of two wheels in the middle of the bottom rows.
    static std::vector<Placement> StartingVehicle() {
        return {{"Body_0", 4, 1}, {"Body_0", 5, 1}, {"Wheel_0", 4, 0}, {"Wheel_0", 5, 0}};
    }

    // As the start button does: the drive begins and the driving screen, which holds the
    // control buttons, is shown.
    void Start() { UIManager::Instance->OnStartClick(); }
    void HoldDrive(bool held) { input.InjectKey(Key::W, held); }
    void RunSeconds(float seconds) { RunFrames(int(seconds / kFrameTime + 0.5f)); }

    Construction& Vehicle() { return *Construction::Instance; }
    PhysicsWorld& World() { return physics.World(); }

    // The parts that the fixed joints on `part`'s own object are connected to.
    static std::vector<BodyPart*> JoinedTo(const BodyPart& part) {
        std::vector<BodyPart*> out;
        for (FixedJoint* j : part.GetObject().GetComponents<FixedJoint>()) {
            RigidBody* other = j->connectedBody.Get();
            out.push_back(other ? other->GetObject().GetComponent<BodyPart>() : nullptr);
        }
        return out;
    }

    // Joints the physics world still holds between the part's body and anything else.
    int WorldJointsOf(const BodyPart& part) { return int(World().BodyJoints(part.Rigidbody()->Handle()).size()); }
};

}  // namespace gr
