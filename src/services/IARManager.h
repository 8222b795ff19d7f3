#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace gr {

// The review trigger: stores "Review" = 1 on the first scene start that finds level 4 current,
// once per installation. One per load of the scene.
class IARManager : public Component {
public:
    static constexpr const char* kReviewKey = "Review";
    static constexpr int kReviewLevel = 4;

    static Ref<IARManager> Instance;

    void Awake() override;
    void Start() override;
    // No review service is connected: asks nothing of anyone.
    void Review() {}
};

}  // namespace gr
