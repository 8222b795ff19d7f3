#pragma once
#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class KeyValueStore;

// Picks and builds the level template of every load of the game scene and keeps the player's
// progress under "CurLevel". The counters are class-wide: they survive reloads of the scene and
// start at 0 with the program.
class LevelManager : public Component {
public:
    static constexpr const char* kCurLevelKey = "CurLevel";
    // Template indices for the ten level indices just past the authored list.
    static constexpr std::array<int, 10> randomLevelSequence{13, 10, 15, 9, 12, 18, 23, 11, 14, 20};
    // Past the fixed sequence every level index draws from templates kFirstRandomTemplate..n-1.
    static constexpr int kLastSequencedLevel = 34;
    static constexpr int kFirstRandomTemplate = 5;
    // The last level index: its level number (index + 1) still fits an int, and a win there
    // stays on it rather than overflowing.
    static constexpr int kMaxLevelId = 2147483646;

    static Ref<LevelManager> Instance;
    static int currentLevelId;
    static int previousLevelId;
    static int tryCount;
    // A template played in place of the chosen level on every load (a test track); empty: none.
    static std::string levelTemplate;

    std::vector<TemplateRef> levels;

    void Awake() override;
    void Start() override;

    // 1-based number of the level being played.
    int CurrentLevel() const { return currentLevelId + 1; }
    static int TryCount() { return tryCount; }
    // Saves the following level index; CurrentLevel keeps its value until the next load.
    void NextLevel();

    // The template index to play for level index `levelId` with `templateCount` templates;
    // past the fixed sequence this draws at random. -1 when there is no template at all.
    static int ChooseTemplate(int levelId, int templateCount);
    static void SeedRandom(unsigned seed) { Random().seed(seed); }

    static void ResetClassState();

    static void Fields(FieldTable<LevelManager>& t) { t.Field("levels", &LevelManager::levels); }

private:
    static std::mt19937& Random();
    static int DrawTemplate(int templateCount);
    KeyValueStore* Store() const;
};

}  // namespace gr
