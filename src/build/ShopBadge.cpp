/*
 * Builds a row of level pips on a shop button at start, as child objects under one stretched
 * container. The level comes from probing the template of the button's DropItem through
 * PartManager, so no part has to be placed in the scene.
 */
#include "build/ShopBadge.h"

#include <fmt/format.h>

#include "build/DropItem.h"
#include "build/PartManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace gr {

int ShopBadge::SoldLevel() const {
    const DropItem* item = GetObject().GetComponent<DropItem>();
    const Template* tpl = item ? item->partPrefab.Get() : nullptr;
    TemplateLibrary* library = GetScene().Templates();
    int id = 0, level = 0;
    // The -1 keeps "no part" apart from level 0, which is a real level with one pip.
    if (!tpl || !library || !PartManager::DescribePart(*library, *tpl, id, level)) return -1;
    return level;
}

void ShopBadge::Start() {
    // An existing container means the pips are there already, so a second row is never added.
    if (GetObject().FindChild(kChildName)) return;
    const int level = SoldLevel();
    if (level < 0) {
        Log::Warning("ShopBadge: {} sells no part; no pips", GetObject().Path());
        return;
    }
    Object* pips = GetScene().CreateObject(kChildName, &GetObject());
    pips->AddComponent<RectTransform>()->Stretch();
    // Inclusive bound: level 2 gives three pips, at x 10, 31 and 52 with the default corner and
    // spacing.
    for (int i = 0; i <= level; ++i) {
        Object* pip = GetScene().CreateObject(fmt::format("Pip_{}", i), pips);
        auto* rect = pip->AddComponent<RectTransform>();
        rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rect->pivot = {0.0f, 1.0f};
        rect->sizeDelta = glm::vec2(pipSize);
        rect->anchoredPosition = corner + glm::vec2(spacing * float(i), 0.0f);
        auto* image = pip->AddComponent<Image>();
        image->color = color;
        image->cornerRadius = 0.3f * pipSize;
        image->raycastTarget = false;  // the button under it takes the press
    }
}

}  // namespace gr
