/*
 * Take copies the local values from a transform up to its root; Matches walks the parents again in
 * the same order and compares.
 */
#include "engine/core/TransformStamp.h"

#include <cstring>

#include "engine/core/Transform.h"

namespace gr {
namespace {
template <typename T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void TransformStamp::Take(const Transform& transform) {
    int n = 0;
    for (const Transform* t = &transform; t; t = t->Parent()) {
        // A sixth level arrives with n == 5 and empties the stamp, so Matches returns false
        // instead of ignoring higher parents.
        if (n == kMaxLevels) {
            levels_ = 0;
            return;
        }
        Level& l = level_[n++];
        l.transform = t;
        l.position = t->localPosition;
        l.rotation = t->localRotation;
        l.scale = t->localScale;
    }
    levels_ = n;
}

bool TransformStamp::Matches(const Transform& transform) const {
    if (levels_ == 0) return false;
    const Transform* t = &transform;
    for (int i = 0; i < levels_; ++i, t = t->Parent()) {
        // Pointers stored by Take are never null, so a chain that ended early fails the first test
        // before t is dereferenced.
        const Level& l = level_[i];
        // A re-parented transform shows as another transform at this level, or a chain that
        // goes on or ends early.
        if (t != l.transform || !SameBytes(t->localPosition, l.position) || !SameBytes(t->localRotation, l.rotation) ||
            !SameBytes(t->localScale, l.scale))
            return false;
    }
    return t == nullptr;
}

}  // namespace gr
