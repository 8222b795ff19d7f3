#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class KeyValueStore;

// The stars of a won level, one for each of three things a player can see on the victory
// screen: the finish was reached; most of the level's coins were taken (at least three quarters
// of what its coins and enemies pay); the vehicle reached it without losing a block. The best
// count of each level is stored under "Stars_<level index>". On the root of every level; the
// level compiler sets coinsOnTrack.
class LevelStars : public Component {
public:
    static constexpr const char* kKeyPrefix = "Stars_";
    static constexpr int kCoinsNumerator = 3, kCoinsDenominator = 4;
    static Ref<LevelStars> Instance;

    int coinsOnTrack = 0;

    struct Result {
        bool finished = false;
        bool mostCoins = false;
        bool noBlockLost = false;
        int coinsEarned = 0;
        int Count() const { return int(finished) + int(mostCoins) + int(noBlockLost); }
    };

    void Awake() override;
    void Start() override;

    // Coins a player must earn in the level for its coin star.
    int CoinsForStar() const;
    // Frozen at the victory, so a reward added on the victory screen changes nothing; before
    // that, the state of the running drive.
    Result Current() const;
    bool HasWon() const { return frozen_.has_value(); }
    int BlocksAtStart() const { return blocksAtStart_; }

    static std::string Key(int levelIndex);
    static int Best(const KeyValueStore& store, int levelIndex);

    static void Fields(FieldTable<LevelStars>& t) { t.Field("coinsOnTrack", &LevelStars::coinsOnTrack); }

private:
    void OnReady();
    void OnVictory();

    int blocksAtStart_ = -1;
    std::optional<Result> frozen_;
};

}  // namespace gr
