#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"

namespace gr {

// What a mesh renderer describes its shape with; each shape reads the fields it needs.
struct ShapeParams {
    glm::vec3 size{1.0f};
    float radius = 0.5f;
    float length = 1.0f;
    int segments = 16;
    int count = 3;
    glm::vec4 color{1.0f};
    glm::vec4 color2{0.3f, 0.3f, 0.3f, 1.0f};
};

// Shapes a mesh renderer can name, beyond the engine's primitives: game code registers the looks of
// its own things at start, so a new prop never touches the renderer. Registering a name again
// replaces its builder. The primitives (box, beveledBox, quad, cylinder, sphere) need no entry.
class ShapeRegistry {
public:
    using Builder = std::function<Mesh(const ShapeParams&)>;
    // Why the fields cannot make this shape ("radius must be positive"), or empty when they can.
    // A renderer with a problem logs it once and draws nothing.
    using Check = std::function<std::string(const ShapeParams&)>;
    struct Entry {
        Builder build;
        Check check;
    };
    // Round shapes above this many segments would cost millions of faces.
    static constexpr int kMaxSegments = 512;

    static void Register(const std::string& name, Builder builder, Check check = {});
    // Null for a name nobody registered.
    static const Entry* Find(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace gr
