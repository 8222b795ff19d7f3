#include "vehicle/Construction.h"

#include "engine/core/Object.h"
#include "vehicle/Body.h"

namespace gr {

Ref<Construction> Construction::Instance;

}  // namespace gr

namespace gr {

void Construction::AddPart(BodyPart* part) {
    if (!part) return;
    constructionParts.emplace_back(part);
    part->GetTransform().SetParent(&GetTransform(), true);
}

void Construction::RemovePart(BodyPart* part) {
    for (auto it = constructionParts.begin(); it != constructionParts.end(); ++it) {
        if (it->Get() == part) {
            constructionParts.erase(it);
            break;
        }
    }
    for (auto& p : constructionParts)
        if (dynamic_cast<Body*>(p.Get())) return;
    onConstructionCrashed.Invoke();
}

std::vector<BodyPart*> Construction::GetParts() const {
    std::vector<BodyPart*> out;
    for (auto& p : constructionParts) out.push_back(p.Get());
    return out;
}

}  // namespace gr
