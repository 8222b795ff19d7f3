/*
 * Collects what a frame draws into plain lists. The overlay methods go through AddItem, which
 * appends an item and stamps it with the clip in force at that moment, and then fill in the fields
 * of their kind. Pushing or popping a clip later does not affect items already added.
 */
#include "engine/render/FrameDesc.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Material.h"

namespace gr {

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    PixelRect r{glm::max(min, o.min), glm::min(max, o.max)};
    // For x ranges 0..10 and 20..30 the lines above give min 20 and max 10; max is raised to 20,
    // so Size() is zero instead of negative.
    r.max = glm::max(r.max, r.min);  // disjoint rects meet in an empty rect, not an inverted one
    return r;
}

void FrameDesc::ClearLists() {
    meshes.clear();
    particles.clear();
    overlay.clear();
    // Drops clips left over from an unbalanced PushClip, which would otherwise cut the next
    // frame's items.
    clipStack_.clear();
}

void FrameDesc::SetSky(const Material& skyMaterial) {
    sky.top = skyMaterial.GetColor(Material::kTopColor, sky.top);
    sky.bottom = skyMaterial.GetColor(Material::kBottomColor, sky.bottom);
}

void FrameDesc::AddMesh(MeshId mesh, const glm::mat4& model, const glm::vec4& tint) {
    meshes.push_back(MeshDraw{mesh, model, tint});
}

// The reference points into `overlay`, so the next append may invalidate it. Fields not set here
// keep the defaults of OverlayItem.
OverlayItem& FrameDesc::AddItem(OverlayKind kind, const PixelRect& rect, const glm::vec4& color) {
    OverlayItem& item = overlay.emplace_back();
    item.kind = kind;
    item.rect = rect;
    item.color = color;
    if (!clipStack_.empty()) {
        item.clipped = true;
        // The top entry is enough, since PushClip stores rects already cut to the ones below.
        item.clip = clipStack_.back();
    }
    return item;
}

OverlayItem& FrameDesc::AddRoundedRect(const PixelRect& rect, const glm::vec4& color, float cornerRadius,
                                       float outlineWidth, const glm::vec4& outlineColor) {
    OverlayItem& item = AddItem(OverlayKind::Rect, rect, color);
    glm::vec2 size = rect.Size();
    // A radius of 50 on a 100 x 40 rect becomes 20, which makes a pill. The inner max keeps the
    // upper bound at zero or above for an inverted rect, as std::clamp requires.
    item.cornerRadius = std::clamp(cornerRadius, 0.0f, std::max(0.0f, std::min(size.x, size.y) * 0.5f));
    item.outlineWidth = std::max(0.0f, outlineWidth);
    item.outlineColor = outlineColor;
    return item;
}

OverlayItem& FrameDesc::AddCircle(glm::vec2 center, float radius, const glm::vec4& color, float outlineWidth,
                                  const glm::vec4& outlineColor) {
    // The square's side is twice the radius, so the clamp to half a side leaves the radius whole
    // and the corners meet in a circle.
    return AddRoundedRect(PixelRect{center - glm::vec2(radius), center + glm::vec2(radius)}, color, radius,
                          outlineWidth, outlineColor);
}

OverlayItem& FrameDesc::AddIcon(IconKind icon, const PixelRect& rect, const glm::vec4& color, const glm::vec4& accent,
                                float rotationDegrees) {
    OverlayItem& item = AddItem(OverlayKind::Icon, rect, color);
    item.icon = icon;
    item.accent = accent;
    item.rotation = rotationDegrees;
    return item;
}

OverlayItem& FrameDesc::AddText(std::string text, const PixelRect& box, float fontSize, const glm::vec4& color,
                                TextAlign align, VerticalAlign verticalAlign) {
    OverlayItem& item = AddItem(OverlayKind::Text, box, color);
    item.text = std::move(text);
    item.fontSize = fontSize;
    item.align = align;
    item.verticalAlign = verticalAlign;
    item.outlineWidth = 0.0f;
    return item;
}

void FrameDesc::PushClip(const PixelRect& rect) {
    // Storing the intersection lets PopClip restore the outer clip by just removing the top. A
    // rect outside the current clip gives an empty one, and items added under it are still marked
    // as clipped.
    clipStack_.push_back(clipStack_.empty() ? rect : clipStack_.back().Intersect(rect));
}

void FrameDesc::PopClip() {
    // An extra pop is logged and ignored, as pop_back on an empty vector is undefined.
    if (clipStack_.empty()) {
        Log::Warning("FrameDesc: PopClip without a matching PushClip");
        return;
    }
    clipStack_.pop_back();
}

}  // namespace gr
