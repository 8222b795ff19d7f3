#pragma once

// GLSL ES 3.00 bodies (no #version line; GlProgram adds it).
namespace gr::shaders {

extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kOverlayVertex;
// The overlay's two fragment programs are the common part followed by shapes or icons.
extern const char* const kOverlayFragmentCommon;
extern const char* const kOverlayFragmentShapes;
extern const char* const kOverlayFragmentIcons;

// Overlay instance kinds, shared with the shader's constants.
inline constexpr float kOverlayRect = 0.0f;
inline constexpr float kOverlayText = 1.0f;
inline constexpr float kOverlayIcon = 2.0f;

}  // namespace gr::shaders
