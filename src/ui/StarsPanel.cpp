/*
 * Fills the victory card once, in Start, from the current LevelStars result. Index i pairs a
 * condition, a star and a line of text, so the scene's lists must be in the order finish, coins,
 * blocks.
 */
#include "ui/StarsPanel.h"

#include <fmt/format.h>

#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/LevelManager.h"
#include "game/LevelStars.h"

namespace gr {

void StarsPanel::Start() {
    const LevelStars* level = LevelStars::Instance.Get();
    const LevelStars::Result r = level ? level->Current() : LevelStars::Result{};
    const bool lit[] = {r.finished, r.mostCoins, r.noBlockLost};
    const std::string lines[] = {"Finish", fmt::format("Coins {}/{}", r.coinsEarned, level ? level->CoinsForStar() : 0),
                                 "No block lost"};
    // Lists shorter than three are filled as far as they go; entries past the third stay
    // untouched.
    for (size_t i = 0; i < 3; ++i) {
        if (i < stars.size())
            if (Image* star = stars[i].Get()) star->SetColor(lit[i] ? litColor : unlitColor);
        if (i < labels.size())
            if (Text* label = labels[i].Get()) label->text = lines[i];
    }
    if (Text* best = bestText.Get()) {
        const KeyValueStore* store = GetScene().Get<KeyValueStore>();
        // Without a store, this drive's own count stands in for the best.
        best->text = fmt::format("Best {}/3", store ? LevelStars::Best(*store, LevelManager::currentLevelId) : r.Count());
    }
}

}  // namespace gr
