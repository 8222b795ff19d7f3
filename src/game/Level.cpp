#include "game/Level.h"

#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/SkyBox.h"
#include "ui/AudioManager.h"

namespace gr {

void Level::Fields(FieldTable<Level>& t) {
    t.Field("backgroundMusic", &Level::backgroundMusic)
        .Field("topColor", &Level::topColor)
        .Field("bottomColor", &Level::bottomColor)
        .Field("skyboxMaterial", &Level::skyboxMaterial);
}

// The music is read while the rest of the level is built, so that Start finds it (mostly) read.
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
