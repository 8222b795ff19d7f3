#pragma once
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/FrameDesc.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"

namespace gr {

// The frame's overlay list, drawn as list order would draw it: every rect, icon and glyph is an
// instance of one quad, with the font atlas bound throughout. Icons are instanced draws with the
// icon program, everything else with the shapes program; quads that do not touch may trade places
// so that there are as few of those draws as the overlaps allow.
class GlOverlayPass {
public:
    GlOverlayPass() = default;
    GlOverlayPass(const GlOverlayPass&) = delete;
    GlOverlayPass& operator=(const GlOverlayPass&) = delete;
    ~GlOverlayPass();

    bool Init(const GlApi& gl, GlslFlavour flavour);
    // Returns the number of quads drawn.
    std::size_t Draw(const FrameDesc& frame, const Font* font, glm::ivec2 surface);
    int DrawsLastFrame() const { return draws_; }

private:
    struct Instance {
        float rect[4];
        float color[4];
        float color2[4];
        float params[4];
        float uv[4];
        float clip[4];
    };
    void UploadAtlas(const Font& font);
    void AddText(const OverlayItem& item, const Font& font, const float (&clip)[4]);
    // Points the instance attributes at instance `first` of the buffer (GL ES 3.0 has no base
    // instance for draws).
    void BindInstancesFrom(std::size_t first) const;
    static bool IsIcon(const Instance& instance);
    static bool Touch(const Instance& a, const Instance& b);
    // Reorders the quads into as few runs of one program as the overlaps allow.
    void OrderIntoRuns();

    const GlApi* gl_ = nullptr;
    GlProgram shapes_;
    GlProgram icons_;
    GLuint vao_ = 0;
    GLuint buffer_ = 0;
    GLuint atlas_ = 0;
    const Font* atlasFont_ = nullptr;
    bool reportedNoFont_ = false;
    std::vector<Instance> instances_;
    std::vector<Instance> ordered_;
    std::vector<int> runOf_;
    std::vector<std::size_t> lifted_;  // icons, and shapes drawn in a run above the first
    int draws_ = 0;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace gr
