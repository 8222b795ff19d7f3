#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace gr {

class SkyBox;

// Root of every level template: once the level is built it colours the sky and starts the
// level's music.
class Level : public Component {
public:
    std::string backgroundMusic;  // clip name
    Color topColor{1.0f};
    Color bottomColor{1.0f};
    Ref<SkyBox> skyboxMaterial;

    void Awake() override;
    void Start() override;

    static void Fields(FieldTable<Level>& t);
};

}  // namespace gr
