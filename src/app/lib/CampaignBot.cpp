#include "app/lib/CampaignBot.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include <fmt/format.h>

#include "app/lib/CampaignPlan.h"
#include "engine/core/Log.h"
#include "app/lib/CampaignTally.h"
#include "app/lib/GameHost.h"
#include "engine/render/RenderSystem.h"
#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/DropItem.h"
#include "build/Graph.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "services/local/LocalMediationService.h"
#include "tutorial/Tutorial.h"
#include "ui/CoinsManager.h"
#include "ui/UIManager.h"
#include "vehicle/Construction.h"

namespace gr {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// A drive that gains less than kProgress metres in kStuckSeconds is given up and retried, as a
// player would press retry; one that has not finished after kMaxDriveSeconds too.
constexpr float kProgress = 0.3f;
constexpr float kStuckSeconds = 3.0f;
constexpr float kMaxDriveSeconds = 90.0f;
constexpr int kCheckEvery = 10;  // frames between looks at the vehicle

const char* const kItemNames[] = {"block", "wheel", "fan"};

const BodyPart* PartAt(glm::ivec2 cell) {
    const Cell* c = Graph::cells.empty() ? nullptr : Graph::GetCell(cell.x, cell.y);
    return c ? c->GetBodyPart() : nullptr;
}

DropItem* ShopItem(Scene& scene, int kind) {
    for (const Object* root : scene.Roots())
        for (DropItem* item : root->GetComponentsInChildren<DropItem>(true))
            if (!item->IsDestroyPending() && item->itemName == kItemNames[kind]) return item;
    return nullptr;
}

int Balance() { return CoinsManager::Instance ? CoinsManager::Instance->GetCoins() : 0; }

// The first empty cell in the grid's scan order, where the shop puts a new part.
std::optional<glm::ivec2> FirstFreeCell() {
    for (int x = 0; x < Graph::dimension.x; ++x)
        for (int y = 0; y < Graph::dimension.y; ++y)
            if (!PartAt({x, y})) return glm::ivec2(x, y);
    return std::nullopt;
}

Tutorial* ActiveTutorial(Scene& scene) {
    for (const Object* root : scene.Roots())
        for (Tutorial* t : root->GetComponentsInChildren<Tutorial>(false))
            if (t->CurrentStep() != 0) return t;
    return nullptr;
}

// What `parts` more purchases of the kind cost at the shop's rising prices.
int CostOfNext(Scene& scene, int kind, int parts) {
    const DropItem* item = ShopItem(scene, kind);
    if (!item) return 1 << 30;
    int cost = 0;
    for (int i = 0; i < parts; ++i) cost += DropItem::Price(item->initialCost, item->costRatio, item->counter + i);
    return cost;
}

}  // namespace

std::optional<CampaignBot::Strategy> CampaignBot::ParseStrategy(const std::string& name) {
    if (name == "starter") return Strategy::Starter;
    if (name == "thrifty") return Strategy::Thrifty;
    if (name == "videos") return Strategy::Videos;
    return std::nullopt;
}

bool CampaignBot::IsFreshDataDir(const std::string& path) {
    std::error_code ec;
    return !std::filesystem::exists(path, ec) || std::filesystem::is_empty(path, ec);
}

int RunCampaign(GameHost& host, const std::string& strategy, std::ostream& out) {
    const std::optional<CampaignBot::Strategy> s = CampaignBot::ParseStrategy(strategy);
    if (!s) return 2;
    host.Render().buildFrames = false;
    CampaignBot bot(host, *s);
    bot.Run(25, out);
    return 0;
}

std::string CampaignBot::Header() {
    return "level won attempts collected enemies videos spent bought merged time stars blocksLost";
}

std::string CampaignBot::FormatLine(const CampaignLevelResult& r) {
    return fmt::format("{:5} {:3} {:8} {:9} {:7} {:6} {:5} {:6} {:6} {:5.1f} {:5} {:10}", r.level, r.won ? "yes" : "no",
                       r.attempts, r.coinsCollected, r.coinsFromEnemies, r.coinsFromVideos, r.coinsSpent, r.partsBought,
                       r.merges, r.timeToFinish, r.stars, r.blocksLost);
}

CampaignBot::CampaignBot(GameHost& host, Strategy strategy) : host_(host), strategy_(strategy), driver_(host) {
    driver_.frameTime = kFrameTime;
}

bool CampaignBot::Command(const Json& c) { return driver_.Handle(c.dump()).value("ok", false); }

void CampaignBot::Frames(int n) {
    for (int i = 0; i < n; ++i) host_.Frame(kFrameTime);
}

std::vector<CampaignLevelResult> CampaignBot::Run(int levels, std::ostream& out) {
    std::vector<CampaignLevelResult> results;
    Frames(2);
    out << Header() << "\n" << std::flush;
    for (int level = 1; level <= levels; ++level) {
        CampaignLevelResult r;
        r.level = level;
        PlayLevel(r);
        out << FormatLine(r) << "\n" << std::flush;
        results.push_back(r);
    }
    return results;
}

void CampaignBot::PlayLevel(CampaignLevelResult& r) {
    while (r.attempts < kMaxAttempts && !r.won) {
        ++r.attempts;
        videoUsedThisLoad_ = false;
        Frames(2);
        if (strategy_ == Strategy::Videos && UIManager::Instance) {
            // The build screen's gift for a player who keeps losing: take it when offered.
            Frames(int(0.3f / kFrameTime));
            if (Command({{"cmd", "click"}, {"name", "RewardButton"}})) WatchVideo(r);
        }
        if (strategy_ != Strategy::Starter) Build(r);
        const Outcome outcome = Drive(r);
        if (outcome == Outcome::Won) {
            r.won = true;
            r.stars = std::max(r.stars, CampaignTally::StarsOfLevel(host_.GetScene()));
            // The victory screen comes up a moment after the finish, as the defeat screen does.
            for (int i = 0; i < 300 && !(UIManager::Instance && UIManager::Instance->victoriesShown > 0); ++i) Frames(1);
            if (!(UIManager::Instance && UIManager::Instance->victoriesShown > 0))
                Log::Error("campaign: the victory card did not show on level {}", r.level);
            if (strategy_ == Strategy::Videos && Command({{"cmd", "click"}, {"name", "TripleRewardButton"}})) WatchVideo(r);
            Command({{"cmd", "click"}, {"name", "VictoryScreen/Card/ContinueButton"}});
        } else if (outcome == Outcome::Lost) {
            // The defeat screen comes up after a short pause; its button plays the level again.
            for (int i = 0; i < 300 && !Command({{"cmd", "click"}, {"name", "DefeatScreen/Card/RetryButton"}}); ++i) Frames(1);
        } else {
            Command({{"cmd", "click"}, {"name", "GameScreen/ReturnButton"}});
        }
        Frames(2);
    }
    if (!r.won) {
        // Not a player's path: the bot moves on so that the table covers every level.
        if (KeyValueStore* store = host_.GetScene().Get<KeyValueStore>()) store->SetInt("CurLevel", r.level);
        host_.GetScene().LoadScene(host_.GetScene().ActiveSceneIndex());
        Frames(2);
    }
}

CampaignBot::Outcome CampaignBot::Drive(CampaignLevelResult& r) {
    Scene& scene = host_.GetScene();
    const CampaignTally before = CampaignTally::Take(scene);
    if (!Command({{"cmd", "click"}, {"name", "StartButton"}})) return Outcome::Stuck;
    Command({{"cmd", "drive"}, {"hold", true}});
    const int blocksAtStart = Construction::Instance ? Construction::Instance->BlockCount() : 0;
    float best = -1e9f, sinceProgress = 0.0f, driven = 0.0f;
    Outcome outcome = Outcome::Stuck;
    while (driven < kMaxDriveSeconds) {
        Frames(kCheckEvery);
        driven += kCheckEvery * kFrameTime;
        const GameManager* game = GameManager::Instance.Get();
        if (game && game->isVictory && !game->isDefeat) {
            outcome = Outcome::Won;
            break;
        }
        if (game && game->isDefeat) {
            outcome = Outcome::Lost;
            break;
        }
        const float x = Construction::Instance ? Construction::Instance->GetConstructionPosition().x : 0.0f;
        if (x > best + kProgress) {
            best = x;
            sinceProgress = 0.0f;
        } else if ((sinceProgress += kCheckEvery * kFrameTime) > kStuckSeconds) {
            break;
        }
    }
    Command({{"cmd", "drive"}, {"hold", false}});
    // One line per attempt on stderr, for tuning a level.
    if (std::getenv("GR_CAMPAIGN_DEBUG"))
        fmt::print(stderr, "level {} attempt {}: {} at x {:.1f} after {:.1f} s, blocks {}\n", r.level, r.attempts,
                   outcome == Outcome::Won ? "won" : outcome == Outcome::Lost ? "lost" : "stuck",
                   Construction::Instance ? Construction::Instance->GetConstructionPosition().x : 0.0f, driven,
                   Construction::Instance ? Construction::Instance->BlockCount() : 0);
    const CampaignTally after = CampaignTally::Take(scene);
    r.coinsCollected += CampaignTally::CoinPayBetween(before, after);
    r.coinsFromEnemies += CampaignTally::EnemyPayBetween(before, after);
    if (outcome == Outcome::Won) {
        r.timeToFinish = driven;
        r.blocksLost = blocksAtStart - (Construction::Instance ? Construction::Instance->BlockCount() : 0);
    }
    return outcome;
}

void CampaignBot::WatchVideo(CampaignLevelResult& r) {
    const LocalMediationService* ads = host_.GetScene().Get<LocalMediationService>();
    const int balance = Balance();
    for (int i = 0; i < 60 * 120 && ads && ads->IsShowing(); ++i) Frames(1);
    Frames(2);
    r.coinsFromVideos += std::max(0, Balance() - balance);
}

// One more part of the kind from the shop, bought or (videos, once a load) granted after a video.
bool CampaignBot::BuyInto(int kind, CampaignLevelResult& r, bool allowVideo) {
    DropItem* item = ShopItem(host_.GetScene(), kind);
    const std::optional<glm::ivec2> landing = FirstFreeCell();
    if (!item || !landing) return false;
    const int price = item->CurrentCost();
    const int balance = Balance();
    lastLanding_ = *landing;
    if (balance < price && !(allowVideo && !videoUsedThisLoad_)) return false;
    if (!Command({{"cmd", "shop"}, {"item", kItemNames[kind]}})) return false;
    if (balance < price) {
        videoUsedThisLoad_ = true;
        WatchVideo(r);
    }
    Frames(1);
    if (!PartAt(*landing)) return false;
    r.coinsSpent += balance - Balance() > 0 ? balance - Balance() : 0;
    ++r.partsBought;
    return true;
}

// Two spare parts of the same kind and level, off the plan's cells, are merged into one.
void CampaignBot::MergeSpares(int kind, CampaignLevelResult& r) {
    for (bool merged = true; merged;) {
        merged = false;
        std::vector<glm::ivec2> spares;
        for (int x = 0; x < Graph::dimension.x; ++x)
            for (int y = 0; y < Graph::dimension.y; ++y) {
                const BodyPart* p = PartAt({x, y});
                if (p && p->partId == kind && !CampaignPlan::IsPlanCell({x, y})) spares.push_back({x, y});
            }
        for (size_t i = 0; i < spares.size() && !merged; ++i)
            for (size_t j = i + 1; j < spares.size() && !merged; ++j)
                if (PartAt(spares[i])->partLvl == PartAt(spares[j])->partLvl && PartAt(spares[i])->NextLevelTemplate()) {
                    Command({{"cmd", "drag"}, {"from", {spares[j].x, spares[j].y}}, {"to", {spares[i].x, spares[i].y}}});
                    ++r.merges;
                    merged = true;
                }
    }
}

// On the levels with a tutorial a player does what its pointer shows: buy the fan or the wheel
// and drop it where it glides to (the plan's first goals are the same cells). True while a
// step still shows.
bool CampaignBot::FollowTutorial(CampaignLevelResult& r) {
    for (int guard = 0; guard < 8; ++guard) {
        Frames(2);
        const Tutorial* tutorial = ActiveTutorial(host_.GetScene());
        const int step = tutorial ? tutorial->CurrentStep() : 0;
        if (step == 3 || step == 6) {
            if (!BuyInto(step == 3 ? 2 : 1, r, strategy_ == Strategy::Videos)) return true;
        } else if (step == 4 || step == 7) {
            const glm::ivec2 to = step == 4 ? Tutorial::kFanTarget : Tutorial::kWheelTarget;
            const glm::ivec2 from = lastLanding_;
            const BodyPart* target = PartAt(to);
            if (target) ++r.merges;
            Command({{"cmd", "drag"}, {"from", {from.x, from.y}}, {"to", {to.x, to.y}}});
        } else {
            return step != 0;
        }
    }
    return true;
}

// Works down the plan: the first goal not yet met gets a part into its empty cell, or a spare of
// its level (bought as 2^level new parts, merged on the way) merged into it. A goal is begun
// only when the coins cover all of it, so no spare is left lying on the grid, where it would be
// a loose part in the drive.
void CampaignBot::Build(CampaignLevelResult& r) {
    // While a tutorial step shows, its panel shields the grid: the plan waits for a later load.
    if (FollowTutorial(r)) return;
    const bool videos = strategy_ == Strategy::Videos;
    for (int guard = 0; guard < 64; ++guard) {
        const CampaignPlan::Goal* goal = CampaignPlan::NextGoal([](glm::ivec2 c) { return PartAt(c); });
        if (!goal) return;
        const BodyPart* there = PartAt(goal->cell);

        if (!there) {
            const std::optional<glm::ivec2> landing = FirstFreeCell();
            const bool freePart = videos && !videoUsedThisLoad_;
            if (!freePart && Balance() < CostOfNext(host_.GetScene(), goal->kind, 1)) return;
            if (!landing || !BuyInto(goal->kind, r, freePart)) return;
            Command({{"cmd", "drag"}, {"from", {landing->x, landing->y}}, {"to", {goal->cell.x, goal->cell.y}}});
            continue;
        }
        std::optional<glm::ivec2> spare;
        for (int x = 0; x < Graph::dimension.x && !spare; ++x)
            for (int y = 0; y < Graph::dimension.y && !spare; ++y) {
                const BodyPart* p = PartAt({x, y});
                if (p && p->partId == there->partId && p->partLvl == there->partLvl && !CampaignPlan::IsPlanCell({x, y}))
                    spare = glm::ivec2(x, y);
            }
        if (spare) {
            Command({{"cmd", "drag"}, {"from", {spare->x, spare->y}}, {"to", {goal->cell.x, goal->cell.y}}});
            ++r.merges;
            continue;
        }
        const int needed = 1 << there->partLvl;
        const bool freePart = videos && !videoUsedThisLoad_ && needed == 1;
        if (!freePart && Balance() < CostOfNext(host_.GetScene(), goal->kind, needed)) return;
        for (int i = 0; i < needed; ++i) {
            if (!BuyInto(goal->kind, r, freePart)) return;
            MergeSpares(goal->kind, r);
        }
    }
}

}  // namespace gr
