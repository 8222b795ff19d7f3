#include "engine/render/DrawPose.h"

#include <algorithm>

namespace gr {

void DrawPose::BeginStep(const glm::vec3& position, const glm::quat& rotation) {
    beginPos_ = position;
    beginRot_ = rotation;
    begun_ = true;
}

void DrawPose::EndStep(const glm::vec3& position, const glm::quat& rotation) {
    // An object created during the step has no pose from before it: it is drawn where it is.
    valid_ = begun_;
    begun_ = false;
    endPos_ = position;
    endRot_ = rotation;
}

bool DrawPose::Smooths(const glm::vec3& position, const glm::quat& rotation) const {
    if (!valid_ || position != endPos_ || rotation != endRot_) return false;
    return beginPos_ != endPos_ || beginRot_ != endRot_;
}

void DrawPose::Drawn(glm::vec3& position, glm::quat& rotation, float alpha) const {
    if (!Smooths(position, rotation)) return;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    position = glm::mix(beginPos_, endPos_, alpha);
    rotation = glm::slerp(beginRot_, endRot_, alpha);
}

glm::mat4 DrawPose::Smoothed(const glm::mat4& model, const glm::vec3& position, const glm::quat& rotation,
                             float alpha) const {
    if (!Smooths(position, rotation)) return model;
    glm::vec3 p = position;
    glm::quat q = rotation;
    Drawn(p, q, alpha);
    // drawn pose * inverse(current pose), applied on the left of the model matrix, so that it
    // keeps the object's scale and the mesh's own offset: turned by the rotation from the current
    // to the drawn pose about the current position, then moved to the drawn one. Written out, as
    // four 4 x 4 products per moving mesh and frame cost more than the rest of its drawing.
    const glm::mat3 turn = glm::mat3_cast(q * glm::conjugate(rotation));
    const glm::vec3 shift = p - turn * position;
    glm::mat4 out;
    for (int j = 0; j < 4; ++j) out[j] = glm::vec4(turn * glm::vec3(model[j]) + shift * model[j].w, model[j].w);
    return out;
}

}  // namespace gr
