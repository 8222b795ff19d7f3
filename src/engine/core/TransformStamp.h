#pragma once
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gr {

class Transform;

// What a world pose was computed from: the local values of a transform and of each of its
// parents, and which transforms those were. While all of them are byte for byte the same, the
// world pose comes out bit for bit the same, so a caller that kept the pose can use it instead
// of walking the parents again. Comparing bytes errs on the safe side (-0 against 0, a NaN):
// such a chain reads as changed. A chain deeper than the stamp keeps never matches.
class TransformStamp {
public:
    void Take(const Transform& transform);
    bool Matches(const Transform& transform) const;
    void Clear() { levels_ = 0; }

private:
    struct Level {
        const Transform* transform = nullptr;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    static constexpr int kMaxLevels = 5;
    std::array<Level, kMaxLevels> level_;
    int levels_ = 0;  // 0: nothing taken, matches nothing
};

}  // namespace gr
