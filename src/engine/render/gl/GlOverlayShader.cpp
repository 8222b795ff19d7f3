// The 2-D overlay: rounded rectangles by signed distance and text from the font's distance-field
// atlas in one program, icons drawn from distance functions in another. Icons live in a unit
// square ([-1, 1], y up) scaled to the item's smaller side. They are apart because a software
// rasteriser runs every branch of a shader for every pixel: with the icons in, each pixel of a
// panel or a screen-wide dim paid for all fourteen icons (some 80 % of the first frame's
// shading).
#include "engine/render/gl/GlShaders.h"

namespace gr::shaders {

// Corners come from gl_VertexID alone: 0 to 3 give c = (0,0), (1,0), (0,1), (1,1), the order of a
// triangle strip. Positions are in pixels with y down, hence the flipped y in gl_Position. Padding
// widens the quad but not vHalf, so distances are still measured from the true edge: a rounded
// rectangle at x 10, 20 wide, covers 9 to 31, with vHalf.x 10 and vLocal.x from -11 to 11. Text
// (kind 1) gets no padding, since vUv is stretched over the whole quad and a wider one would shift
// its glyph. The inputs follow the field order of GlOverlayPass::Instance.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec4 iRect;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iColor2;
layout(location = 3) in vec4 iParams;  // corner radius, outline, kind, rotation (radians)
layout(location = 4) in vec4 iUv;  // text: atlas rectangle; icons: id, outline rgb
layout(location = 5) in vec4 iClip;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
out vec2 vPixel;
flat out vec2 vHalf;
flat out vec4 vColor;
flat out vec4 vColor2;
flat out vec4 vParams;
flat out vec4 vIcon;
flat out vec4 vClip;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    float pad = iParams.z > 0.5 && iParams.z < 1.5 ? 0.0 : 1.0;  // room for the anti-aliased edge
    vec2 pos = iRect.xy - pad + c * (iRect.zw + 2.0 * pad);
    vHalf = iRect.zw * 0.5;
    vLocal = pos - (iRect.xy + vHalf);
    vUv = mix(iUv.xy, iUv.zw, c);
    vPixel = pos;
    vColor = iColor;
    vColor2 = iColor2;
    vParams = iParams;
    vIcon = iUv;
    vClip = iClip;
    gl_Position = vec4(pos.x / uScreen.x * 2.0 - 1.0, 1.0 - pos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Has no main of its own: the shapes and icons bodies call these functions, so this text must come
// before either. Over works on straight alpha, as DrawFrame's blending expects, and so divides by
// the combined alpha; 0.5 over 0.5 gives 0.75, with the upper colour weighing two thirds. The 1e-5
// floor avoids dividing by zero where both layers are transparent. RoundBox is negative inside,
// and its half size b includes the corner radius: b = (10, 5), r = 2, p = (13, 0) gives 3. vClip
// holds two corners, not a size; its right and bottom edges are exclusive, so adjoining clips
// share no pixel.
const char* const kOverlayFragmentCommon = R"(
in vec2 vLocal;
in vec2 vUv;
in vec2 vPixel;
flat in vec2 vHalf;
flat in vec4 vColor;
flat in vec4 vColor2;
flat in vec4 vParams;
flat in vec4 vIcon;
flat in vec4 vClip;
uniform sampler2D uAtlas;
out vec4 oColor;

vec4 Over(vec4 dst, vec3 rgb, float a) {
    float oa = a + dst.a * (1.0 - a);
    vec3 c = (rgb * a + dst.rgb * dst.a * (1.0 - a)) / max(oa, 1e-5);
    return vec4(c, oa);
}

float RoundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void DiscardOutsideClip() {
    if (vPixel.x < vClip.x || vPixel.y < vClip.y || vPixel.x >= vClip.z || vPixel.y >= vClip.w) discard;
}
)";

// Rounded rectangles (kind 0) and text (kind 1).
const char* const kOverlayFragmentShapes = R"(
void main() {
    DiscardOutsideClip();
    vec4 result;
    if (vParams.z < 0.5) {
        float d = RoundBox(vLocal, vHalf, vParams.x);
        float fill = clamp(0.5 - d, 0.0, 1.0);
        result = vec4(vColor.rgb, vColor.a * fill);
        if (vParams.y > 0.0) {
            float inner = clamp(0.5 - (d + vParams.y), 0.0, 1.0);
            vec4 outline = vec4(vColor2.rgb, vColor2.a * fill);
            result = Over(outline, vColor.rgb, vColor.a * inner);
        }
    } else {
        float s = texture(uAtlas, vUv).r;
        float w = max(fwidth(s) * 0.7, 1e-4);
        float a = smoothstep(0.5 - w, 0.5 + w, s);
        result = vec4(vColor.rgb, vColor.a * a);
        if (vParams.y > 0.0) {
            float t = 0.5 - vParams.y;
            float oa = smoothstep(t - w, t + w, s);
            result = Over(vec4(vColor2.rgb, vColor2.a * oa), vColor.rgb, vColor.a * a);
        }
    }
    if (result.a < 0.002) discard;
    oColor = result;
}
)";

// Icons (kind 2).
const char* const kOverlayFragmentIcons = R"(
float gPx;  // icon units per screen pixel

float Cover(float d) { return clamp(0.5 - d / gPx, 0.0, 1.0); }

float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}

float Triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

// Arc of radius r and half-thickness th centred on the +y axis, spanning +-aperture radians.
float Arc(vec2 p, float aperture, float r, float th) {
    p.x = abs(p.x);
    vec2 sc = vec2(sin(aperture), cos(aperture));
    return ((sc.y * p.x > sc.x * p.y) ? length(p - sc * r) : abs(length(p) - r)) - th;
}

float Star(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

float SpeakerBody(vec2 p) {
    float box = RoundBox(p - vec2(-0.56, 0.0), vec2(0.17, 0.25), 0.05);
    float cone = min(Triangle(p, vec2(-0.44, 0.25), vec2(-0.02, 0.66), vec2(-0.02, -0.66)),
                     Triangle(p, vec2(-0.44, 0.25), vec2(-0.02, -0.66), vec2(-0.44, -0.25)));
    return min(box, cone) - 0.03;
}

// Layers of one icon over transparent black; `sil` receives the whole silhouette for outlines.
vec4 Icon(int id, vec2 p, vec3 c1, vec3 c2, out float sil) {
    vec4 acc = vec4(0.0);
    if (id == 0) {  // coin
        float outer = length(p) - 0.95;
        acc = Over(acc, c2, Cover(outer));
        acc = Over(acc, c1, Cover(length(p) - 0.74));
        acc = Over(acc, c2, Cover(RoundBox(p, vec2(0.13, 0.42), 0.1)));
        acc = Over(acc, vec3(1.0), 0.55 * Cover(length(p - vec2(-0.4, 0.4)) - 0.12));
        sil = outer;
    } else if (id == 1) {  // play
        sil = Triangle(p, vec2(-0.5, 0.76), vec2(0.8, 0.0), vec2(-0.5, -0.76)) - 0.08;
        acc = Over(acc, c1, Cover(sil));
    } else if (id == 2 || id == 3) {  // speaker on / off
        vec2 q = p + vec2(id == 2 ? 0.04 : 0.12, 0.0);
        float body = SpeakerBody(q);
        float mark;
        if (id == 2) {
            vec2 w = vec2(q.y, q.x);
            mark = min(Arc(w, 0.85, 0.3, 0.075), Arc(w, 0.85, 0.58, 0.075));
        } else {
            vec2 m = q - vec2(0.46, 0.0);
            mark = min(Segment(m, vec2(-0.26, -0.26), vec2(0.26, 0.26)), Segment(m, vec2(-0.26, 0.26), vec2(0.26, -0.26))) - 0.09;
        }
        sil = min(body, mark);
        acc = Over(acc, c1, Cover(sil));
    } else if (id == 4) {  // video advert: a screen with a play mark
        sil = RoundBox(p, vec2(0.92, 0.66), 0.2);
        acc = Over(acc, c1, Cover(sil));
        acc = Over(acc, c2, Cover(Triangle(p, vec2(-0.24, 0.36), vec2(0.4, 0.0), vec2(-0.24, -0.36)) - 0.04));
    } else if (id == 5) {  // lock
        float body = RoundBox(p - vec2(0.0, -0.28), vec2(0.6, 0.46), 0.14);
        vec2 s = p - vec2(0.0, 0.22);
        float shackle = min(Arc(s, 1.5708, 0.36, 0.1), Segment(vec2(abs(s.x), s.y), vec2(0.36, 0.0), vec2(0.36, -0.3)) - 0.1);
        sil = min(body, shackle);
        acc = Over(acc, c1, Cover(sil));
        float hole = min(length(p - vec2(0.0, -0.2)) - 0.12, RoundBox(p - vec2(0.0, -0.38), vec2(0.05, 0.15), 0.04));
        acc = Over(acc, c2, Cover(hole));
    } else if (id == 6) {  // arrow to the right
        float shaft = RoundBox(p - vec2(-0.3, 0.0), vec2(0.5, 0.17), 0.07);
        float head = Triangle(p, vec2(0.02, 0.62), vec2(0.86, 0.0), vec2(0.02, -0.62)) - 0.05;
        sil = min(shaft, head);
        acc = Over(acc, c1, Cover(sil));
    } else if (id == 7) {  // two arrows chasing each other clockwise
        float ring = min(Arc(p, 1.2217, 0.6, 0.11), Arc(vec2(p.x, -p.y), 1.2217, 0.6, 0.11));
        float heads = 1e3;
        for (int i = 0; i < 2; ++i) {
            float a = i == 0 ? 0.349 : 3.491;  // 20 and 200 degrees: the arcs' clockwise ends
            vec2 r = vec2(cos(a), sin(a));
            vec2 t = vec2(r.y, -r.x);
            vec2 at = r * 0.6;
            heads = min(heads, Triangle(p, at + r * 0.3, at + t * 0.34, at - r * 0.3) - 0.03);
        }
        sil = min(ring, heads);
        acc = Over(acc, c1, Cover(sil));
    } else if (id == 8) {  // check
        sil = min(Segment(p, vec2(-0.62, 0.04), vec2(-0.18, -0.44)), Segment(p, vec2(-0.18, -0.44), vec2(0.66, 0.5))) - 0.16;
        acc = Over(acc, c1, Cover(sil));
    } else if (id == 9) {  // cross
        sil = min(Segment(p, vec2(-0.58, -0.58), vec2(0.58, 0.58)), Segment(p, vec2(-0.58, 0.58), vec2(0.58, -0.58))) - 0.16;
        acc = Over(acc, c1, Cover(sil));
    } else if (id == 10) {  // plus
        sil = min(RoundBox(p, vec2(0.74, 0.18), 0.08), RoundBox(p, vec2(0.18, 0.74), 0.08));
        acc = Over(acc, c1, Cover(sil));
    } else if (id == 11) {  // star
        sil = Star(p - vec2(0.0, -0.06), 0.96, 0.48) - 0.04;
        acc = Over(acc, c1, Cover(sil));
    } else if (id == 12) {  // pause
        sil = min(RoundBox(p - vec2(-0.3, 0.0), vec2(0.16, 0.68), 0.07), RoundBox(p - vec2(0.3, 0.0), vec2(0.16, 0.68), 0.07));
        acc = Over(acc, c1, Cover(sil));
    } else {  // hand pointing up: index finger, folded fingers, thumb, palm, cuff in the accent
        float finger = RoundBox(p - vec2(-0.18, 0.3), vec2(0.15, 0.65), 0.15);
        float folded = min(min(length(p - vec2(0.1, -0.06)) - 0.16, length(p - vec2(0.33, -0.1)) - 0.15),
                           length(p - vec2(0.52, -0.18)) - 0.13);
        float thumb = Segment(p, vec2(-0.28, -0.42), vec2(-0.6, -0.12)) - 0.13;
        float palm = RoundBox(p - vec2(0.12, -0.44), vec2(0.44, 0.36), 0.2);
        float cuff = RoundBox(p - vec2(0.12, -0.88), vec2(0.4, 0.1), 0.04);
        sil = min(min(min(finger, folded), min(thumb, palm)), cuff);
        acc = Over(acc, c1, Cover(min(min(finger, folded), min(thumb, palm))));
        acc = Over(acc, c2, Cover(cuff));
        acc = Over(acc, c2, 0.6 * Cover(abs(Segment(p, vec2(-0.33, -0.08), vec2(0.62, -0.22))) - 0.015));
    }
    return acc;
}

void main() {
    DiscardOutsideClip();
    float scale = max(min(vHalf.x, vHalf.y), 1.0);
    gPx = 1.0 / scale;
    vec2 p = vLocal / scale;
    p.y = -p.y;
    float c = cos(vParams.w);
    float s = sin(vParams.w);
    p = vec2(c * p.x - s * p.y, s * p.x + c * p.y);  // undo a clockwise turn of the icon
    int id = int(vIcon.x + 0.5);
    // Without an accent: a darker shade for the coin's rim, and for marks drawn on a body
    // (the advert's play mark, the keyhole) whichever of white or a deep shade stands out.
    float luma = dot(vColor.rgb, vec3(0.299, 0.587, 0.114));
    vec3 contrast = luma > 0.6 ? vColor.rgb * 0.3 : vec3(1.0);
    vec3 accent = vColor2.a > 0.0 ? vColor2.rgb : (id == 4 || id == 5 ? contrast : vColor.rgb * 0.68);
    float sil;
    vec4 icon = Icon(id, p, vColor.rgb, accent, sil);
    if (vParams.y > 0.0) {
        float o = Cover(sil - vParams.y * gPx);
        icon = Over(vec4(vIcon.yzw, o), icon.rgb, icon.a);
    }
    vec4 result = vec4(icon.rgb, icon.a * vColor.a);
    if (result.a < 0.002) discard;
    oColor = result;
}
)";

}  // namespace gr::shaders
