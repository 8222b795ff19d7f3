#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace gr {

class BodyPart;

// Minimal vehicle: publishes itself, remembers that the drive began and owns the crash event.
// Assembly, driving and the crash rule replace it.
class Construction : public Component {
public:
    using Handler = Event<>;

    static Ref<Construction> Instance;

    std::vector<Ref<BodyPart>> constructionParts;
    Handler onConstructionCrashed;
    bool isReady = false;

    void Awake() override { Instance = this; }
    void Ready() { isReady = true; }
    void AddPart(BodyPart* part);
    void RemovePart(BodyPart* part);
    // Cutting the joints belongs to the driving rules; nothing to cut before them.
    void DetuchPart(BodyPart*) {}
    std::vector<BodyPart*> GetParts() const;
};

}  // namespace gr
