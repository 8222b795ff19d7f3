#include "game/Level.h"

#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/SkyBox.h"
#include "ui/AudioManager.h"

namespace gr {

void Level::Fields(FieldTable<Level>& t) {
    t.Field("backgroundMusic", &Level::backgroundMusic)
        .Field("topColor", &Level::topColor)
        .Field("bottomColor", &Level::bottomColor)
        .Field("skyboxMaterial", &Level::skyboxMaterial);
}

void Level::PrefetchMusic(Scene& scene, const Template& level) {
    ClipLibrary* clips = scene.Get<ClipLibrary>();
    const Json& data = level.Data();
    if (!clips || !data.is_object() || !data.contains("components") || !data["components"].is_array()) return;
    for (const Json& c : data["components"])
        if (c.is_object() && c.contains("type") && c["type"] == "Level" && c.contains("backgroundMusic") &&
            c["backgroundMusic"].is_string())
            clips->Prefetch(c["backgroundMusic"].get<std::string>());
}

// LevelManager starts the read before it builds the level; a level built from elsewhere (the
// contact sheet, tests) reads its music while the rest of it is built.
void Level::Awake() {
    if (ClipLibrary* clips = GetScene().Get<ClipLibrary>(); clips && !backgroundMusic.empty()) clips->Prefetch(backgroundMusic);
}

void Level::Start() {
    if (skyboxMaterial) {
        skyboxMaterial->GetMaterial().SetColor(Material::kTopColor, topColor);
        skyboxMaterial->GetMaterial().SetColor(Material::kBottomColor, bottomColor);
    } else {
        Log::Warning("Level: no sky material");
    }
    if (AudioManager::Instance) AudioManager::Instance->SetBackgroundMusic(backgroundMusic);
}

}  // namespace gr
