#pragma once
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/MeshRegistry.h"
#include "engine/render/Palette.h"

namespace gr {

class Material;

// Axis-aligned rectangle in screen pixels (y down).
struct PixelRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static PixelRect FromPosSize(glm::vec2 pos, glm::vec2 size) { return {pos, pos + size}; }
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    PixelRect Intersect(const PixelRect& o) const;
};

struct MeshDraw {
    MeshId mesh = kInvalidMesh;
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};  // multiplies the vertex colours; alpha is ignored (meshes are opaque)
};

enum class ParticleShape { Soft, Square, Streak };

struct ParticleBillboard {
    glm::vec3 position{0.0f};
    float size = 0.1f;  // world units across
    glm::vec4 color{1.0f};
    glm::vec3 stretch{0.0f};  // streaks: world-space length and direction; zero for round quads
    float rotation = 0.0f;  // radians in the screen plane
    ParticleShape shape = ParticleShape::Soft;
};

struct SkyDesc {
    glm::vec4 top = palette::SkyTop;
    glm::vec4 bottom = palette::SkyBottom;
};

struct LightDesc {
    // The way the light travels (need not be unit length): from above, behind and left of a
    // camera that looks along +z, so faces turned to the build view are well lit and the sides
    // facing +x fall into shade.
    glm::vec3 direction{0.35f, -0.6f, 0.72f};
    glm::vec4 color = palette::SunLight;
    float intensity = 0.7f;
    glm::vec4 ambient = palette::Ambient;
    float ambientIntensity = 0.85f;
};

// Distance fog blending towards the sky's bottom colour; off by default.
struct FogDesc {
    bool enabled = false;
    float start = 30.0f;
    float end = 120.0f;
};

enum class IconKind {
    Coin,
    Play,
    SpeakerOn,
    SpeakerOff,
    Video,  // advert: a screen with a play mark
    Lock,
    Arrow,  // points right; rotate for other directions
    ReverseArrows,  // two arrows chasing round a circle: retry, restart
    Check,
    Cross,
    Plus,
    Star,
    Pause,
    Hand,  // a hand pointing up with its index finger; the fingertip is at (0.41, 0.975) of the rect
    Count
};

enum class OverlayKind { Rect, Icon, Text };

// One 2-D item drawn over the scene, in list order (later items on top). Rects with a corner
// radius of half their smaller side are circles or pills.
struct OverlayItem {
    OverlayKind kind = OverlayKind::Rect;
    PixelRect rect;
    glm::vec4 color{1.0f};
    float cornerRadius = 0.0f;
    float outlineWidth = 0.0f;  // rects and text: drawn inside a rect's edge, around a glyph
    glm::vec4 outlineColor = palette::UiOutline;
    IconKind icon = IconKind::Coin;
    glm::vec4 accent{0.0f};  // icons' second colour; zero picks a shade of `color`
    float rotation = 0.0f;  // icons, degrees clockwise on screen
    std::string text;
    float fontSize = 32.0f;
    TextAlign align = TextAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool clipped = false;
    PixelRect clip;
};

// Everything one frame draws. Built afresh each frame by the scene, read by a Renderer.
class FrameDesc {
public:
    SkyDesc sky;
    Camera camera;
    LightDesc light;
    FogDesc fog;
    std::vector<MeshDraw> meshes;
    std::vector<ParticleBillboard> particles;
    std::vector<OverlayItem> overlay;

    // Empties the lists (keeping their memory) and the clip stack; settings stay.
    void ClearLists();
    // Reads "_TopColor" and "_BottomColor".
    void SetSky(const Material& skyMaterial);

    void AddMesh(MeshId mesh, const glm::mat4& model, const glm::vec4& tint = glm::vec4(1.0f));

    // The returned reference is valid until the next Add.
    OverlayItem& AddRoundedRect(const PixelRect& rect, const glm::vec4& color, float cornerRadius,
                                float outlineWidth = 0.0f, const glm::vec4& outlineColor = palette::UiOutline);
    OverlayItem& AddCircle(glm::vec2 center, float radius, const glm::vec4& color, float outlineWidth = 0.0f,
                           const glm::vec4& outlineColor = palette::UiOutline);
    OverlayItem& AddIcon(IconKind icon, const PixelRect& rect, const glm::vec4& color,
                         const glm::vec4& accent = glm::vec4(0.0f), float rotationDegrees = 0.0f);
    OverlayItem& AddText(std::string text, const PixelRect& box, float fontSize, const glm::vec4& color,
                         TextAlign align = TextAlign::Center, VerticalAlign verticalAlign = VerticalAlign::Middle);

    // Items added while a clip is pushed are cut to the intersection of all pushed rects.
    void PushClip(const PixelRect& rect);
    void PopClip();
    std::size_t ClipDepth() const { return clipStack_.size(); }

private:
    OverlayItem& AddItem(OverlayKind kind, const PixelRect& rect, const glm::vec4& color);

    std::vector<PixelRect> clipStack_;
};

}  // namespace gr
