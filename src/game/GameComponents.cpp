/*
 * Makes the game's component types known to the engine by name, so that content can refer to them
 * by string. RegisterGameComponents is the single entry point: it registers the types listed here,
 * calls the registration functions of the looks, services and tutorial modules, and installs the
 * level compiler. It also hands the scene code one function that puts class-wide state back to its
 * starting values. That function is only passed on here, not run.
 */
#include "game/GameComponents.h"

#include "build/Cell.h"
#include "build/ConstructionData.h"
#include "build/Constructor.h"
#include "build/DragDrop_Item.h"
#include "build/DropItem.h"
#include "build/Graph.h"
#include "build/PartManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "game/FinishArea.h"
#include "game/GameLooks.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelCompiler.h"
#include "game/LevelStars.h"
#include "build/UnjoinedMark.h"
#include "ui/StarsPanel.h"
#include "ui/StuckHint.h"
#include "track/Path_UI.h"
#include "services/ServiceComponents.h"
#include "tutorial/TutorialComponents.h"
#include "game/LevelManager.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkyBox.h"
#include "ui/AudioManager.h"
#include "ui/CoinsManager.h"
#include "ui/Toggle.h"
#include "build/DropPreview.h"
#include "build/PartBadges.h"
#include "build/PartInfo.h"
#include "build/ShopBadge.h"
#include "ui/BuildViewFit.h"
#include "ui/UIManager.h"
#include "ui/DefeatScreen.h"
#include "ui/GameScreen.h"
#include "ui/InitialScreen.h"
#include "ui/RewardButton.h"
#include "ui/ToggleImage.h"
#include "ui/VictoryScreen.h"
#include "ui/VideoOverlay.h"
#include "track/Track.h"
#include "ui/SaveNotice.h"
#include "track/TrackComponents.h"
#include "vehicle/Body.h"
#include "vehicle/CameraController.h"
#include "vehicle/Construction.h"
#include "vehicle/Controll_Item.h"
#include "vehicle/Fan.h"
#include "vehicle/Timer.h"
#include "vehicle/VehicleEffects.h"
#include "vehicle/VehicleSounds.h"
#include "vehicle/Wheel.h"

namespace gr {
namespace {

// Each line pairs a type with the string it is looked up by. The two are written separately and
// the compiler does not compare them, so renaming a class leaves its registered name as it was;
// content that uses the old name depends on that string staying put. A new component needs its
// header included above and a line here, unless its own module registers it, as the track, service
// and tutorial modules do.
void RegisterTypes() {
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<FinishArea>("FinishArea");
    ComponentRegistry::Register<Path_UI>("Path_UI");
    ComponentRegistry::Register<LevelManager>("LevelManager");
    ComponentRegistry::Register<Level>("Level");
    ComponentRegistry::Register<LevelStars>("LevelStars");
    ComponentRegistry::Register<UnjoinedMark>("UnjoinedMark");
    ComponentRegistry::Register<StarsPanel>("StarsPanel");
    ComponentRegistry::Register<StuckHint>("StuckHint");

    ComponentRegistry::Register<Graph>("Graph");
    ComponentRegistry::Register<Cell>("Cell");
    ComponentRegistry::Register<Constructor>("Constructor");
    ComponentRegistry::Register<PartManager>("PartManager");
    ComponentRegistry::Register<ConstructionData>("ConstructionData");
    ComponentRegistry::Register<DropItem>("DropItem");
    ComponentRegistry::Register<DragDrop_Item>("DragDrop_Item");

    ComponentRegistry::Register<Construction>("Construction");
    ComponentRegistry::Register<Body>("Body");
    ComponentRegistry::Register<Wheel>("Wheel");
    ComponentRegistry::Register<Fan>("Fan");
    ComponentRegistry::Register<Controll_Item>("Controll_Item");
    ComponentRegistry::Register<CameraController>("CameraController");
    ComponentRegistry::Register<Timer>("Timer");
    ComponentRegistry::Register<VehicleSounds>("VehicleSounds");
    ComponentRegistry::Register<VehicleEffects>("VehicleEffects");
    ComponentRegistry::Register<Track>("Track");
    // Track itself is registered just above; this call leaves the other registrations of the track
    // module to that module, so they are not repeated in this list.
    RegisterTrackComponents();

    ComponentRegistry::Register<CoinsManager>("CoinsManager");
    ComponentRegistry::Register<AudioManager>("AudioManager");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<UIManager>("UIManager");
    ComponentRegistry::Register<BuildViewFit>("BuildViewFit");
    ComponentRegistry::Register<DropPreview>("DropPreview");
    ComponentRegistry::Register<PartBadges>("PartBadges");
    ComponentRegistry::Register<ShopBadge>("ShopBadge");
    ComponentRegistry::Register<PartInfo>("PartInfo");
    ComponentRegistry::Register<InitialScreen>("InitialScreen");
    ComponentRegistry::Register<GameScreen>("GameScreen");
    ComponentRegistry::Register<VictoryScreen>("VictoryScreen");
    ComponentRegistry::Register<DefeatScreen>("DefeatScreen");
    ComponentRegistry::Register<RewardButton>("RewardButton");
    ComponentRegistry::Register<ToggleImage>("ToggleImage");
    ComponentRegistry::Register<VideoOverlay>("VideoOverlay");
    ComponentRegistry::Register<SaveNotice>("SaveNotice");

}

// Class-wide state as it is when the program starts. Scene loads keep it; tests reset it. The
// managers' Instance slots reset themselves (SingleInstance); this is what remains.
void ResetClassState() {
    // A class that gains static state which must not leak from one test into the next needs a call
    // here. A slot such as FinishArea::Instance needs none, because it is filled through
    // SingleInstance::Replace when the component awakes.
    LevelManager::ResetClassState();
    AudioListener::Reset();
    Graph::ResetClassState();
}

}  // namespace

void RegisterGameComponents() {
    RegisterTypes();
    RegisterGameLooks();
    RegisterServiceComponents();
    RegisterTutorialComponents();
    LevelCompiler::Install();
    // The calls above run again on every call, but the reset is added only on the first one. The
    // flag is a function-local static, so it keeps its value between calls: the first call finds
    // false, adds the reset and sets it to true, and later calls skip the block. Without it, each
    // further call would hand the same function to the scene code again.
    static bool resetAdded = false;
    if (!resetAdded) {
        Scene::AddClassStateReset(ResetClassState);
        resetAdded = true;
    }
}

}  // namespace gr
