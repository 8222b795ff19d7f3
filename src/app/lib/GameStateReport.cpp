/*
 * Builds the JSON snapshot of the running game that automation reads. DescribeGameState takes the
 * counters of whichever managers exist, then asks one describer per area and adds the frame
 * number. Keys that come from an absent manager are left out, so a reader has to treat them as
 * optional.
 */
#include "app/lib/GameStateReport.h"

#include "app/lib/BuildAutomation.h"
#include "app/lib/LevelStateReport.h"
#include "app/lib/ScreenAutomation.h"
#include "app/lib/ServicesStateReport.h"
#include "app/lib/TutorialAutomation.h"
#include "app/lib/TrackStateReport.h"
#include "app/lib/VehicleAutomation.h"

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/Graph.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "ui/CoinsManager.h"

namespace gr {
namespace {

// Members are set one by one, here and in the other reports' per-object parts: a braced list
// first builds a two-element array for every member, which made up much of a report's cost.
Json DescribeGrid() {
    Json cells = Json::array();
    int occupied = 0;
    for (int x = 0; x < Graph::dimension.x; ++x) {
        for (int y = 0; y < Graph::dimension.y; ++y) {
            // The emptiness test comes first so that GetCell is not called without a grid; the
            // report then has an empty cell list and occupied at 0.
            Cell* cell = Graph::cells.empty() ? nullptr : Graph::GetCell(x, y);
            if (!cell) continue;
            Json c = Json::object();
            c["x"] = x;
            c["y"] = y;
            c["blocked"] = cell->isBLock;
            // A cell without a part gets no "part" key, and only cells with one are counted: four
            // cells holding one part give occupied 1.
            if (BodyPart* part = cell->GetBodyPart()) {
                Json p = Json::object();
                p["partId"] = part->partId;
                p["partLvl"] = part->partLvl;
                c["part"] = std::move(p);
                ++occupied;
            }
            // The outer loop is x, so a 2 by 2 grid is listed as (0,0), (0,1), (1,0), (1,1).
            cells.push_back(std::move(c));
        }
    }
    Json grid = Json::object();
    grid["occupied"] = occupied;
    grid["cells"] = std::move(cells);
    return grid;
}

}  // namespace

Json DescribeGameState(Scene& scene) {
    Json j;
    if (LevelManager::Instance) {
        j["tryCount"] = LevelManager::TryCount();
    }
    if (CoinsManager* coins = CoinsManager::Instance.Get()) {
        j["coins"] = coins->GetCoins();
        j["earnedCoins"] = coins->GetEarnedCoins();
    }
    if (GameManager* gm = GameManager::Instance.Get()) {
        j["isVictory"] = gm->isVictory;
        j["isDefeat"] = gm->isDefeat;
    }
    j["level"] = DescribeLevel(scene);
    j["grid"] = DescribeGrid();
    j["build"] = DescribeBuild(scene);
    j["screens"] = DescribeScreens(scene);
    j["vehicle"] = DescribeVehicle(scene);
    j["track"] = DescribeTrack(scene);
    j["tutorial"] = DescribeTutorial(scene);
    j["services"] = DescribeServices(scene);
    // Lets a reader tell whether the game has advanced between two reports.
    j["frame"] = scene.GetTime().frameCount;
    return j;
}

std::map<std::string, AutomationDriver::Handler> GameAutomationCommands(Scene& scene) { return {}; }

}  // namespace gr
