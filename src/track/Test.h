#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

// Authoring aid: logs every frame in which of four directions (along world y and x) the object `a`
// lies as seen from this object.
class Test : public Component {
public:
    Ref<Object> a;

    static void Fields(FieldTable<Test>& t) { t.Field("a", &Test::a); }

    void Update() override;

    // The two log lines for an offset d = target - self: "up|right", then the direction word.
    static std::string Numbers(const glm::vec3& d);
    static const char* Direction(const glm::vec3& d);
};

}  // namespace gr
