/*
 * Checks, measures, merges and recolours triangle data held in parallel arrays, where one index
 * addresses a position, its normal and its colour. IsValid tests that the arrays have equal length
 * and that the indices stay inside them. Append fills in normals or colours its source lacks, so a
 * mesh that had matching arrays still has them afterwards.
 */
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace gr {

bool Mesh::IsValid() const {
    if (normals.size() != positions.size() || colors.size() != positions.size()) return false;
    if (indices.size() % 3 != 0) return false;
    for (std::uint32_t i : indices) {
        if (i >= positions.size()) return false;
    }
    return true;
}

Bounds Mesh::ComputeBounds() const {
    Bounds b;
    // Starting from the first point keeps the origin out of the box, and front() needs an element,
    // so an empty mesh returns zero bounds.
    if (positions.empty()) return b;
    b.min = b.max = positions.front();
    for (const glm::vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
    auto base = static_cast<std::uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns
    // (1,1,0) into (0.5,1,0) before normalising. The transform must be invertible.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
        glm::vec3 n = i < other.normals.size() ? other.normals[i] : glm::vec3(0, 1, 0);
        normals.push_back(glm::normalize(normalMatrix * n));
        colors.push_back(i < other.colors.size() ? other.colors[i] : glm::vec4(1.0f));
    }
    bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (std::size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        // A mirroring transform reverses the winding; swap two corners to keep faces outward.
        indices.push_back(base + other.indices[t]);
        indices.push_back(base + other.indices[mirrored ? t + 2 : t + 1]);
        indices.push_back(base + other.indices[mirrored ? t + 1 : t + 2]);
    }
}

void Mesh::Tint(const glm::vec4& factor) {
    for (glm::vec4& c : colors) c *= factor;
}

}  // namespace gr
