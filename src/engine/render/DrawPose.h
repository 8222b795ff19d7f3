#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gr {

// Smooths drawing between physics steps. The pose an object had before and after its last step is
// kept; a frame that falls between steps draws the object that fraction of the way from one to
// the other, so that nothing stands still on frames without a step. An object moved outside the
// steps (dragged in the editor, placed by code) has equal poses or a pose that no longer matches
// the step's end, and is drawn where it is.
class DrawPose {
public:
    void BeginStep(const glm::vec3& position, const glm::quat& rotation);
    void EndStep(const glm::vec3& position, const glm::quat& rotation);
    // BeginStep at the pose the last recorded step ended at, for an object known not to have
    // moved since.
    void BeginAtLastEnd() { BeginStep(endPos_, endRot_); }
    // EndStep at the pose the last recorded step ended at, for an object known not to have moved
    // since then (nor during this step).
    void EndAtLastEnd() { EndStep(glm::vec3(endPos_), glm::quat(endRot_)); }
    // The object's model matrix moved from where the object stands now (`position`, `rotation`)
    // to where it is drawn at `alpha` (0: the pose before the last step, 1: after it); `model`
    // itself when nothing is to smooth.
    glm::mat4 Smoothed(const glm::mat4& model, const glm::vec3& position, const glm::quat& rotation, float alpha) const;
    // The same for an object known to stand where the last recorded step left it.
    glm::mat4 SmoothedAtEnd(const glm::mat4& model, float alpha) const { return Smoothed(model, endPos_, endRot_, alpha); }
    // The drawn pose itself, for cameras.
    void Drawn(glm::vec3& position, glm::quat& rotation, float alpha) const;
    // Drops the recorded poses: until a whole step is recorded again the object is drawn where it is.
    void Forget() { begun_ = valid_ = false; }
    // Whether the pose before the running step was recorded.
    bool Begun() const { return begun_; }

private:
    bool Smooths(const glm::vec3& position, const glm::quat& rotation) const;

    glm::vec3 beginPos_{0.0f}, endPos_{0.0f};
    glm::quat beginRot_{1.0f, 0.0f, 0.0f, 0.0f}, endRot_{1.0f, 0.0f, 0.0f, 0.0f};
    bool begun_ = false;
    bool valid_ = false;
};

}  // namespace gr
