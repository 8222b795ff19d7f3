#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace gr {

// Minimal build editor: publishes itself and carries the input block flag. The editor proper
// replaces it.
class Constructor : public Component {
public:
    static Ref<Constructor> Instance;

    bool isBlock = false;

    void Awake() override { Instance = this; }
    void Block() { isBlock = true; }
    // The merge effect's look belongs to the editor proper; nothing to show before it.
    void PlayMergeEffect(const glm::vec3&) {}
};

}  // namespace gr
