#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace gr {

// Snow that goes wherever the main camera goes: at start it is put at kStart in the world and
// then carried by the camera at the offset it had at that moment.
class SnowFollow : public Component {
public:
    static constexpr glm::vec3 kStart{0.0f, 10.0f, 0.0f};

    static void Fields(FieldTable<SnowFollow>& t) {}

    void Start() override;
};

}  // namespace gr
