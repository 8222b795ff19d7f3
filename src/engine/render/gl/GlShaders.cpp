#include "engine/render/gl/GlShaders.h"

namespace gr::shaders {

// One triangle covering the screen; the gradient follows the screen's vertical axis. A little
// ordered noise hides the banding an 8-bit gradient shows across a tall window.
const char* const kSkyVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 vUv;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 oColor;
void main() {
    float t = smoothstep(0.0, 1.0, clamp(vUv.y, 0.0, 1.0));
    vec3 c = mix(uBottom, uTop, t);
    float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    oColor = vec4(c + (n - 0.5) / 255.0, 1.0);
}
)";

// Corners carry no normal (the fragment shader works it out), so one corner serves every face
// that meets there. A face has one colour, so it is not interpolated: the software rasteriser
// then sets up half the per-triangle gradients.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iTint;
uniform mat4 uViewProjection;
flat out vec3 vColor;
out vec3 vWorld;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vColor = aColor.rgb * iTint.rgb;
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// Directional light plus a hemisphere ambient (faces turned up catch more sky), then optional
// fog towards the horizon colour. Meshes are flat shaded, so the normal is the plane of the
// triangle: the world position's screen-space derivatives both lie in it, and taken in this order
// their cross product points to the viewer's side, which is the outside of any face not culled.
const char* const kMeshFragment = R"(
flat in vec3 vColor;
in vec3 vWorld;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, enabled
out vec4 oColor;
void main() {
    vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 light = uAmbient * mix(0.7, 1.15, sky) + uLightColor * diffuse;
    vec3 c = vColor * light;
    if (uFog.z > 0.5) {
        float d = distance(vWorld, uCameraPosition);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
        c = mix(c, uFogColor, f * f);
    }
    oColor = vec4(c, 1.0);
}
)";

// Camera-facing quads built in view space. A streak spans its stretch vector (projected into
// the view plane) and is `size` wide; other particles are rotated squares of side `size`.
const char* const kParticleVertex = R"(
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iStretchRotation;
layout(location = 3) in float iShape;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
flat out int vShape;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vec4 center = uView * vec4(iPositionSize.xyz, 1.0);
    float half_ = iPositionSize.w * 0.5;
    vec2 axis = (uView * vec4(iStretchRotation.xyz, 0.0)).xy;
    float len = length(axis);
    vec2 offset;
    if (len > 1e-4) {
        vec2 dir = axis / len;
        vec2 perp = vec2(-dir.y, dir.x);
        center.xy -= axis * 0.5;
        offset = dir * corner.x * (len * 0.5 + half_) + perp * corner.y * half_;
    } else {
        float c = cos(iStretchRotation.w);
        float s = sin(iStretchRotation.w);
        offset = mat2(c, s, -s, c) * corner * half_;
    }
    center.xy += offset;
    vUv = corner;
    vColor = iColor;
    vShape = int(iShape + 0.5);
    gl_Position = uProjection * center;
}
)";

const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vShape;
out vec4 oColor;
void main() {
    float a;
    if (vShape == 1) {
        a = 1.0;
    } else if (vShape == 2) {
        a = (1.0 - abs(vUv.y)) * smoothstep(1.0, 0.3, abs(vUv.x));
    } else {
        float r = length(vUv);
        a = smoothstep(1.0, 0.55, r);
    }
    if (a * vColor.a < 0.004) discard;
    oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace gr::shaders
