/*
 * Runs one level from build phase to result. Start looks up the vehicle and the level selection
 * and subscribes Defeat to the vehicle's crash event, while Victory is called from FinishArea. The
 * two result flags are latches that nothing here clears; a reload brings a new manager instead.
 */
#include "game/GameManager.h"

#include <fmt/format.h>

#include "build/Constructor.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/LevelManager.h"
#include "services/LevelAnalytics.h"
#include "vehicle/Construction.h"

namespace gr {

Ref<GameManager> GameManager::Instance;

namespace {
constexpr int kTargetFrameRate = 60;
constexpr const char* kStartPayload = R"({"state":"start"})";
constexpr const char* kReadyPayload = R"({"state":"ready"})";
constexpr const char* kCompletedPayload = R"({"state":"completed"})";
}  // namespace

void GameManager::Start() {
    Time& time = GetScene().GetTime();
    time.targetFrameRate = kTargetFrameRate;
    // A reload may come from a paused game; every level starts running.
    time.timeScale = 1.0f;
    construction = Construction::Instance;
    levelManager = LevelManager::Instance;
    if (construction) construction->onConstructionCrashed.Subscribe(this, &GameManager::Defeat);
    else Log::Warning("GameManager: the scene has no vehicle");
    // Has to follow the levelManager assignment, because the report takes the level number from
    // it.
    ReportLevelEvent(kStartPayload);
}

void GameManager::Ready() {
    if (construction) construction->Ready();
    if (graph) graph->SetActive(false);
    if (background) background->SetActive(false);
    if (Constructor::Instance) Constructor::Instance->isBlock = true;
    ReportLevelEvent(kReadyPayload);
    onReady.Invoke();
}

void GameManager::Victory() {
    if (isVictory) return;
    isVictory = true;
    // A win after a loss still sets isVictory but stops here, so it raises no event and saves no
    // progress.
    if (isDefeat) return;
    onVictory.Invoke();
    ReportLevelEvent(kCompletedPayload);
    if (levelManager) levelManager->NextLevel();
}

void GameManager::Defeat() {
    if (isDefeat) return;
    isDefeat = true;
    if (isVictory) return;
    onDefeat.Invoke();
}

// After a win this moves on to the next level, because NextLevel has already saved the new index
// and LevelManager reads it again in Awake.
void GameManager::ReloadLevel() {
    Scene& scene = GetScene();
    scene.LoadScene(scene.ActiveSceneIndex());
}

void GameManager::Pause() { GetScene().GetTime().timeScale = 0.0f; }

void GameManager::Resume() { GetScene().GetTime().timeScale = 1.0f; }

void GameManager::ReportLevelEvent(const char* payload) {
    LevelAnalytics* analytics = GetScene().Get<LevelAnalytics>();
    if (!analytics) return;
    if (!levelManager) {
        Log::Warning("GameManager: no level selection, level event {} not sent", payload);
        return;
    }
    analytics->ReportEvent(fmt::format("Level {0}", levelManager->CurrentLevel()), payload);
}

}  // namespace gr
