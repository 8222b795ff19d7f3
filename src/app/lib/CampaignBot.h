#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/lib/AutomationDriver.h"

namespace gr {

class GameHost;

// One line of the campaign table: how a level went for the bot.
struct CampaignLevelResult {
    int level = 0;           // 1-based
    int attempts = 0;
    bool won = false;
    int coinsCollected = 0;  // from coins on the track, over all attempts
    int coinsFromEnemies = 0;
    int coinsFromVideos = 0;
    int coinsSpent = 0;
    int partsBought = 0;     // free parts from videos included
    int merges = 0;
    float timeToFinish = 0.0f;  // simulated seconds of the winning drive
    int stars = 0;
    int blocksLost = 0;         // in the winning drive
};

// Plays the campaign from a fresh save, headless, through the inputs a player uses: shop
// buttons and drags on the grid, the START button, holding the drive key, and the continue or
// retry buttons (docs/levels.md says what each strategy does). A level that is not won within
// kMaxAttempts is skipped by writing the next level index, so that a run always ends.
class CampaignBot {
public:
    enum class Strategy { Starter, Thrifty, Videos };
    static constexpr int kMaxAttempts = 6;

    static std::optional<Strategy> ParseStrategy(const std::string& name);
    // A directory that does not exist yet or is empty.
    static bool IsFreshDataDir(const std::string& path);
    static std::string Header();
    static std::string FormatLine(const CampaignLevelResult& r);

    CampaignBot(GameHost& host, Strategy strategy);
    // Plays levels 1..levels, writing one line per level to out as it goes.
    std::vector<CampaignLevelResult> Run(int levels, std::ostream& out);

private:
    enum class Outcome { Won, Lost, Stuck };

    void PlayLevel(CampaignLevelResult& r);
    Outcome Drive(CampaignLevelResult& r);
    void Build(CampaignLevelResult& r);
    bool FollowTutorial(CampaignLevelResult& r);
    bool BuyInto(int kind, CampaignLevelResult& r, bool allowVideo);
    void MergeSpares(int kind, CampaignLevelResult& r);
    void WatchVideo(CampaignLevelResult& r);
    bool Command(const Json& c);
    void Frames(int n);

    GameHost& host_;
    Strategy strategy_;
    AutomationDriver driver_;
    bool videoUsedThisLoad_ = false;
    glm::ivec2 lastLanding_{0, 0};  // where the shop put the last part it sold
};

// The --campaign command: plays 25 levels with the named strategy. 0 once every line is out.
int RunCampaign(GameHost& host, const std::string& strategy, std::ostream& out);

}  // namespace gr
