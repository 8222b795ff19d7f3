/*
 * Draws the screen overlay (rectangles, text and icons) as instanced quads. Draw turns each
 * rectangle, icon and glyph into one Instance, OrderIntoRuns regroups them to save program
 * changes, and each stretch of one kind becomes one draw call. Rectangles and glyphs share the
 * shapes program and icons have their own; both read the same six attributes through vao_. Init
 * must succeed first, and the font atlas is uploaded when Draw is handed another font than last
 * time.
 */
#include "engine/render/gl/GlOverlayPass.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "engine/render/gl/GlShaders.h"

namespace gr {
namespace {

void Copy(float (&dst)[4], const glm::vec4& v) {
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
    dst[3] = v.w;
}

}  // namespace

GlOverlayPass::~GlOverlayPass() {
    if (gl_ == nullptr) return;
    gl_->DeleteVertexArrays(1, &vao_);
    gl_->DeleteBuffers(1, &buffer_);
    gl_->DeleteTextures(1, &atlas_);
}

bool GlOverlayPass::Init(const GlApi& gl, GlslFlavour flavour) {
    gl_ = &gl;
    // Both fragment shaders start with the same common source and use the same vertex shader, so
    // one vertex array serves both programs.
    const std::string common = shaders::kOverlayFragmentCommon;
    if (!shapes_.Build(gl, flavour, "overlay shapes", shaders::kOverlayVertex,
                       (common + shaders::kOverlayFragmentShapes).c_str()) ||
        !icons_.Build(gl, flavour, "overlay icons", shaders::kOverlayVertex,
                      (common + shaders::kOverlayFragmentIcons).c_str()))
        return false;
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &buffer_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    // All six attributes advance per instance, so the four corners of a quad see the same values.
    for (GLuint a = 0; a < 6; ++a) {
        gl.EnableVertexAttribArray(a);
        gl.VertexAttribDivisor(a, 1);
    }
    BindInstancesFrom(0);
    gl.BindVertexArray(0);
    gl.GenTextures(1, &atlas_);
    // A blank 1x1 atlas keeps the sampler valid before any font arrives.
    const unsigned char zero = 0;
    gl.BindTexture(GL_TEXTURE_2D, atlas_);
    // Atlas rows are single bytes with no padding. Under the default alignment of 4, a row 6
    // pixels wide would be read as 8 bytes and the glyphs would shear.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &zero);
    // The default minifying filter expects mipmaps; with only level 0 present the texture would be
    // incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// The kind travels to the shader as a float in params[2]. Testing half a step above text avoids an
// exact comparison, and relies on the icon kind being numbered above text and rectangles not.
bool GlOverlayPass::IsIcon(const Instance& instance) { return instance.params[2] > shaders::kOverlayText + 0.5f; }

// Makes instance `first` the start of the next draw. It needs vao_ and buffer_ bound, and Instance
// must begin with its six groups of four floats in attribute order.
void GlOverlayPass::BindInstancesFrom(std::size_t first) const {
    for (GLuint a = 0; a < 6; ++a) {
        const std::size_t offset = first * sizeof(Instance) + a * 4 * sizeof(float);
        gl_->VertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offset));
    }
}

bool GlOverlayPass::Touch(const Instance& a, const Instance& b) {
    // The quads as drawn: the rect and the pixel of room each side for the anti-aliased edge.
    constexpr float kRoom = 1.0f;
    // Each quad grows by one pixel, so a gap under two pixels still counts as touching: a rect
    // ending at x = 10 touches one starting at 11.5, but not one starting at 12.
    return a.rect[0] - kRoom < b.rect[0] + b.rect[2] + kRoom && b.rect[0] - kRoom < a.rect[0] + a.rect[2] + kRoom &&
           a.rect[1] - kRoom < b.rect[1] + b.rect[3] + kRoom && b.rect[1] - kRoom < a.rect[1] + a.rect[3] + kRoom;
}

// Runs alternate, shapes in the even ones and icons in the odd ones. Each quad goes to the first
// run of its kind that keeps it after every earlier quad it touches, so quads change places only
// with quads they do not touch and the picture is the one the list order gives. A panel's icons
// and texts then take two or three program changes instead of one per alternation, each of which
// the software rasteriser pays for on this thread. Only icons and the shapes lifted above run 0
// can hold a quad back, so each quad is checked against those alone, not against every glyph.
void GlOverlayPass::OrderIntoRuns() {
    const std::size_t n = instances_.size();
    runOf_.resize(n);
    lifted_.clear();
    int runs = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const bool icon = IsIcon(instances_[i]);
        int run = icon ? 1 : 0;
        for (const std::size_t j : lifted_) {
            if (!Touch(instances_[i], instances_[j])) continue;
            // Within one kind, list order settles overlaps, so the same run will do; the other
            // kind needs the next run, which also keeps the parity right. Take a panel, an icon on
            // it, a text over that icon and a separate icon elsewhere: they get runs 0, 1, 2 and
            // 1, so the two icons share a draw.
            run = std::max(run, runOf_[j] + (IsIcon(instances_[j]) == icon ? 0 : 1));
        }
        runOf_[i] = run;
        runs = std::max(runs, run + 1);
        // Shapes in run 0 are left out because they delay nothing: icons start at run 1 anyway,
        // and later shapes in run 0 follow them in list order.
        if (icon || run > 0) lifted_.push_back(i);
    }
    ordered_.clear();
    // Scanning the whole list for each run keeps list order inside it, which overlapping quads of
    // one kind depend on.
    for (int run = 0; run < runs; ++run)
        for (std::size_t i = 0; i < n; ++i)
            if (runOf_[i] == run) ordered_.push_back(instances_[i]);
    // Swapping lets both vectors keep their storage for the next frame.
    instances_.swap(ordered_);
}

void GlOverlayPass::UploadAtlas(const Font& font) {
    const GlApi& gl = *gl_;
    gl.BindTexture(GL_TEXTURE_2D, atlas_);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                  font.AtlasPixels().data());
    // Remembered by address, which Draw compares to decide whether to upload again.
    atlasFont_ = &font;
}

void GlOverlayPass::AddText(const OverlayItem& item, const Font& font, const float (&clip)[4]) {
    glyphs_.clear();
    font.LayoutInBox(item.text, item.fontSize, item.rect.min, item.rect.Size(), item.align, item.verticalAlign, glyphs_);
    // A threshold of 0 stands for no outline; otherwise the font converts the width for this font
    // size.
    float threshold = item.outlineWidth > 0.0f ? font.OutlineThreshold(item.outlineWidth, item.fontSize) : 0.0f;
    for (const GlyphQuad& q : glyphs_) {
        Instance& inst = instances_.emplace_back();
        glm::vec2 size = q.max - q.min;
        // The rect is stored as corner and size, but the texture coordinates below as two corners.
        Copy(inst.rect, glm::vec4(q.min, size));
        Copy(inst.color, item.color);
        Copy(inst.color2, item.outlineColor);
        Copy(inst.params, glm::vec4(0.0f, threshold, shaders::kOverlayText, 0.0f));
        Copy(inst.uv, glm::vec4(q.uvMin, q.uvMax));
        std::copy(std::begin(clip), std::end(clip), inst.clip);
    }
}

std::size_t GlOverlayPass::Draw(const FrameDesc& frame, const Font* font, glm::ivec2 surface) {
    if (frame.overlay.empty()) return 0;
    instances_.clear();
    for (const OverlayItem& item : frame.overlay) {
        // Items without a clip get bounds far beyond any surface, so every instance carries a
        // usable clip rectangle.
        float clip[4] = {-1e9f, -1e9f, 1e9f, 1e9f};
        if (item.clipped) {
            clip[0] = item.clip.min.x;
            clip[1] = item.clip.min.y;
            clip[2] = item.clip.max.x;
            clip[3] = item.clip.max.y;
        }
        if (item.kind == OverlayKind::Text) {
            if (font == nullptr) {
                // Only the first text without a font is logged; the rest are dropped quietly while
                // rectangles and icons still draw.
                if (!reportedNoFont_) Log::Warning("Renderer: text '{}' skipped, no font set", item.text);
                reportedNoFont_ = true;
                continue;
            }
            AddText(item, *font, clip);
            continue;
        }
        Instance& inst = instances_.emplace_back();
        Copy(inst.rect, glm::vec4(item.rect.min, item.rect.Size()));
        Copy(inst.color, item.color);
        std::copy(std::begin(clip), std::end(clip), inst.clip);
        if (item.kind == OverlayKind::Rect) {
            Copy(inst.color2, item.outlineColor);
            Copy(inst.params, glm::vec4(item.cornerRadius, item.outlineWidth, shaders::kOverlayRect, 0.0f));
            Copy(inst.uv, glm::vec4(0.0f));
        } else {
            Copy(inst.color2, item.accent);
            Copy(inst.params,
                 glm::vec4(0.0f, item.outlineWidth, shaders::kOverlayIcon, glm::radians(item.rotation)));
            // Icons sample no atlas, so uv is free to carry the icon's number and the outline's
            // red, green and blue; the outline's alpha is not passed on.
            Copy(inst.uv, glm::vec4(float(int(item.icon)), glm::vec3(item.outlineColor)));
        }
    }
    draws_ = 0;
    if (instances_.empty()) return 0;
    OrderIntoRuns();
    const GlApi& gl = *gl_;
    if (font != nullptr && font != atlasFont_) UploadAtlas(*font);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, atlas_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);
    // Uniforms belong to a program, so each one is selected and given the screen size. Shapes come
    // last and stay in use, which the uAtlas call below depends on.
    for (const GlProgram* program : {&icons_, &shapes_}) {
        gl.UseProgram(program->Id());
        gl.Uniform2f(program->Uniform("uScreen"), float(surface.x), float(surface.y));
    }
    gl.Uniform1i(shapes_.Uniform("uAtlas"), 0);
    // Stretches are found by kind, so an empty run costs nothing. With 5 shapes, 2 icons and 3
    // shapes, `first` goes 0, 5, 7 and three draws are issued.
    for (std::size_t first = 0; first < instances_.size();) {
        const bool icons = IsIcon(instances_[first]);
        std::size_t end = first + 1;
        while (end < instances_.size() && IsIcon(instances_[end]) == icons) ++end;
        gl.UseProgram(icons ? icons_.Id() : shapes_.Id());
        BindInstancesFrom(first);
        gl.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(end - first));
        ++draws_;
        first = end;
    }
    gl.BindVertexArray(0);
    return instances_.size();
}

}  // namespace gr
