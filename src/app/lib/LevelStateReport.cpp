/*
 * Turns the running level's state into JSON for the automation report. DescribeLevel reads the
 * level and star singletons directly, while the stuck hint is looked up in the component lists
 * that ReportedComponents keeps.
 */
#include "app/lib/LevelStateReport.h"

#include "app/lib/ReportedComponents.h"

#include "build/UnjoinedMark.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"
#include "game/LevelManager.h"
#include "game/LevelStars.h"
#include "ui/StuckHint.h"

namespace gr {
namespace {

bool StuckHintShowing(const Scene& scene) {
    // The list also holds hints on hidden objects, so IsShowing has to decide; with no hints at
    // all the answer is false.
    for (const StuckHint* hint : ReportedComponents::Of(scene).stuckHints)
        if (hint->IsShowing()) return true;
    return false;
}

}  // namespace

Json DescribeLevel(Scene& scene) {
    Json j;
    // Without a level manager this key stays and holds null, whereas "stars" is left out
    // altogether when there is no LevelStars.
    j["number"] = LevelManager::Instance ? Json(LevelManager::Instance->CurrentLevel()) : Json(nullptr);
    if (const LevelStars* stars = LevelStars::Instance.Get()) {
        const LevelStars::Result r = stars->Current();
        // The store may be absent, in which case "best" is reported as 0.
        const KeyValueStore* store = scene.Get<KeyValueStore>();
        j["stars"] = {{"count", r.Count()},
                      {"finished", r.finished},
                      {"mostCoins", r.mostCoins},
                      {"noBlockLost", r.noBlockLost},
                      {"coinsEarned", r.coinsEarned},
                      {"coinsForStar", stars->CoinsForStar()},
                      {"coinsOnTrack", stars->coinsOnTrack},
                      {"best", store ? LevelStars::Best(*store, LevelManager::currentLevelId) : 0},
                      {"key", LevelStars::Key(LevelManager::currentLevelId)}};
    }
    j["stuckHint"] = StuckHintShowing(scene);
    Json cells = Json::array();
    for (const glm::ivec2& c : UnjoinedMark::UnjoinedCells()) cells.push_back(Json::array({c.x, c.y}));
    j["unjoined"] = cells;
    return j;
}

}  // namespace gr
