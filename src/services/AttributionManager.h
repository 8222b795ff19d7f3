#pragma once
#include "engine/core/Component.h"

namespace gr {

// Connects the attribution service at start and again on every resume of the app, each time
// with the impression subscription. No single-instance rule: every instance connects.
class AttributionManager : public Component {
public:
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // Instance for the attribution key, store type, connect, impression subscription; the
    // instance is not kept.
    void AttributionConnect();
};

}  // namespace gr
