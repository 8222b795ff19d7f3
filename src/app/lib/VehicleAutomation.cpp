/*
 * Lets a script watch the vehicle and control its drive. DescribeVehicle gathers its values from
 * the Construction, GameManager and FinishArea singletons, with Phase reducing the game's flags to
 * one word. The two commands act through the screen UI, the game controller or the injected
 * keyboard, and a successful reply carries a description taken right after the action, before
 * another frame has run.
 */
#include "app/lib/VehicleAutomation.h"

#include <algorithm>

#include "build/BodyPart.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Joint.h"
#include "engine/ui/UiSystem.h"
#include "game/FinishArea.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"
#include "vehicle/Body.h"
#include "vehicle/Construction.h"
#include "vehicle/Fan.h"
#include "vehicle/Wheel.h"

namespace gr {
namespace {

// Both outcomes may be set; the one that was accepted raised its event, and only an accepted
// victory switches every part off.
const char* Phase(const Construction& vehicle) {
    const GameManager* game = GameManager::Instance.Get();
    const bool won = game && game->isVictory;
    const bool lost = game && game->isDefeat;
    if (won && lost) {
        const std::vector<BodyPart*> parts = vehicle.GetParts();
        // all_of is true for an empty list, so the check for parts is needed: with both outcomes
        // set and no parts, the phase is "lost".
        const bool allOff = !parts.empty() && std::all_of(parts.begin(), parts.end(), [](BodyPart* p) { return p->IsDeactivated(); });
        return allOff ? "won" : "lost";
    }
    if (won) return "won";
    if (lost) return "lost";
    return vehicle.isReady ? "drive" : "build";
}

// Joints are counted on the objects of the listed parts, so the number falls when a joint
// component is removed from one of them.
int JointCount(const Construction& vehicle) {
    int joints = 0;
    for (BodyPart* part : vehicle.GetParts()) joints += int(part->GetObject().GetComponents<Joint>().size());
    return joints;
}

}  // namespace

Json DescribeVehicle(Scene&) {
    const Construction* vehicle = Construction::Instance.Get();
    // Without a vehicle "phase" is the only member, so a reader should test it before asking for
    // the others.
    if (!vehicle) return Json{{"phase", nullptr}};
    int wheels = 0, fans = 0;
    const std::vector<BodyPart*> parts = vehicle->GetParts();
    // The casts also match classes derived from Wheel or Fan, and other parts appear only in the
    // total.
    for (BodyPart* part : parts) {
        if (dynamic_cast<Wheel*>(part)) ++wheels;
        if (dynamic_cast<Fan*>(part)) ++fans;
    }
    Json finishX = nullptr;
    if (const FinishArea* finish = FinishArea::Instance.Get()) finishX = finish->GetTransform().Position().x;
    return Json{{"phase", Phase(*vehicle)},
                {"position", ToJson(vehicle->GetConstructionPosition())},
                {"speed", vehicle->speed},
                {"parts", parts.size()},
                {"blocks", vehicle->BlockCount()},
                {"wheels", wheels},
                {"fans", fans},
                {"jointCount", JointCount(*vehicle)},
                {"finishX", finishX}};
}

// The handlers keep references to the scene and the input, so both must outlive the returned map
// and whatever copies of it are made.
std::map<std::string, AutomationDriver::Handler> VehicleAutomationCommands(Scene& scene, Input& input) {
    std::map<std::string, AutomationDriver::Handler> commands;
    commands["start"] = [&scene](const Json&) {
        const Construction* vehicle = Construction::Instance.Get();
        if (!vehicle) return AutomationError("no vehicle in the scene");
        if (vehicle->isReady) return AutomationError("the drive has already begun");
        // Before the first frame the editor has not built the vehicle from the saved layout.
        if (scene.GetTime().frameCount == 0) return AutomationError("start needs a frame run first");
        // Through the button when it can be clicked, so that whatever listens to it (the tutorial's
        // first step) sees the same start as a player's tap.
        UiSystem* ui = scene.Get<UiSystem>();
        // A refused click, for instance on a hidden button, is no error: the start then goes
        // directly to the screens, or to the game controller when there are no screens. Only with
        // neither does the command fail.
        if (!ui || !ui->ClickByPath("StartButton")) {
            if (UIManager* screens = UIManager::Instance.Get()) screens->OnStartClick();
            else if (GameManager* game = GameManager::Instance.Get()) game->Ready();
            else return AutomationError("no game controller in the scene");
        }
        return Json{{"ok", true}, {"vehicle", DescribeVehicle(scene)}};
    };
    commands["drive"] = [&scene, &input](const Json& c) {
        // The type is checked before get<bool>, so "hold": 1 or "hold": "true" is answered with an
        // error and leaves the key as it was.
        if (!c.contains("hold") || !c["hold"].is_boolean()) return AutomationError("drive needs \"hold\": true or false");
        // The phase is not checked, so the key can be pressed during the build phase too. It stays
        // down until a call with false, and the speed in this reply does not yet show its effect.
        input.InjectKey(Key::W, c["hold"].get<bool>());
        return Json{{"ok", true}, {"vehicle", DescribeVehicle(scene)}};
    };
    return commands;
}

}  // namespace gr
