#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/physics/Joint.h"

namespace gr {

// A chain of planks: at start every joint found below this object (hierarchy order) is hung on
// the next joint's plank, and the first and last planks are fixed in place.
class Bridge : public Component {
public:
    std::vector<Ref<Joint>> joints;

    static void Fields(FieldTable<Bridge>& t) {}

    void Start() override;
};

}  // namespace gr
