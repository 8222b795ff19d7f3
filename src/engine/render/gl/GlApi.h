/*
 * Declares a table of GL function pointers whose members and loading code both come from a single
 * macro list. GL_GLES_PROTOTYPES is 0 before the GL header is included, so the header supplies the
 * pointer types without declaring linkable functions. A GlApi starts with null pointers, Load
 * fills them from the current context's loader, and the render passes then call GL through the
 * table.
 */
#pragma once
// OpenGL ES 3.0 entry points, loaded at run time from whichever context the window made. The
// ES 3.0 subset used here exists unchanged in desktop GL 3.3 core, so one table serves both.
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

#include <functional>

// Each entry gives the function name without its "gl" prefix, then the same name in capitals,
// because the macro language cannot change case. X(BindBuffer, BINDBUFFER) becomes the member
// `PFNGLBINDBUFFERPROC BindBuffer` here and a request for "glBindBuffer" in Load. A new entry
// therefore needs no other edit to be declared and loaded, but it also becomes required, since
// Load fails when any entry is absent.
#define GR_GL_FUNCTIONS(X)                                                                                   \
    X(ActiveTexture, ACTIVETEXTURE) X(AttachShader, ATTACHSHADER) X(BindBuffer, BINDBUFFER)                 \
    X(BindFramebuffer, BINDFRAMEBUFFER) X(BindRenderbuffer, BINDRENDERBUFFER) X(BindTexture, BINDTEXTURE)   \
    X(BindVertexArray, BINDVERTEXARRAY) X(BlendFuncSeparate, BLENDFUNCSEPARATE)                             \
    X(BlitFramebuffer, BLITFRAMEBUFFER) X(BufferData, BUFFERDATA) X(BufferSubData, BUFFERSUBDATA)           \
    X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS) X(Clear, CLEAR) X(ClearColor, CLEARCOLOR)             \
    X(CompileShader, COMPILESHADER) X(CreateProgram, CREATEPROGRAM) X(CreateShader, CREATESHADER)           \
    X(CullFace, CULLFACE) X(DeleteBuffers, DELETEBUFFERS) X(DeleteFramebuffers, DELETEFRAMEBUFFERS)         \
    X(DeleteProgram, DELETEPROGRAM) X(DeleteRenderbuffers, DELETERENDERBUFFERS) X(DeleteShader, DELETESHADER) \
    X(DeleteTextures, DELETETEXTURES) X(DeleteVertexArrays, DELETEVERTEXARRAYS) X(DepthFunc, DEPTHFUNC)     \
    X(DepthMask, DEPTHMASK) X(Disable, DISABLE) X(DrawArrays, DRAWARRAYS)                                   \
    X(DrawArraysInstanced, DRAWARRAYSINSTANCED) X(DrawElementsInstanced, DRAWELEMENTSINSTANCED)             \
    X(Enable, ENABLE) X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY) X(Finish, FINISH)                 \
    X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER) X(FrontFace, FRONTFACE) X(GenBuffers, GENBUFFERS)   \
    X(GenFramebuffers, GENFRAMEBUFFERS) X(GenRenderbuffers, GENRENDERBUFFERS) X(GenTextures, GENTEXTURES)   \
    X(GenVertexArrays, GENVERTEXARRAYS) X(GetError, GETERROR) X(GetIntegerv, GETINTEGERV)                   \
    X(GetProgramInfoLog, GETPROGRAMINFOLOG) X(GetProgramiv, GETPROGRAMIV)                                   \
    X(GetShaderInfoLog, GETSHADERINFOLOG) X(GetShaderiv, GETSHADERIV) X(GetString, GETSTRING)               \
    X(GetUniformLocation, GETUNIFORMLOCATION) X(LinkProgram, LINKPROGRAM) X(PixelStorei, PIXELSTOREI)       \
    X(ReadBuffer, READBUFFER) X(ReadPixels, READPIXELS) X(RenderbufferStorage, RENDERBUFFERSTORAGE)         \
    X(RenderbufferStorageMultisample, RENDERBUFFERSTORAGEMULTISAMPLE) X(ShaderSource, SHADERSOURCE)         \
    X(TexImage2D, TEXIMAGE2D) X(TexParameteri, TEXPARAMETERI) X(Uniform1f, UNIFORM1F)                       \
    X(Uniform1i, UNIFORM1I) X(Uniform2f, UNIFORM2F) X(Uniform3f, UNIFORM3F) X(Uniform4f, UNIFORM4F)         \
    X(UniformMatrix4fv, UNIFORMMATRIX4FV) X(UseProgram, USEPROGRAM) X(VertexAttribDivisor, VERTEXATTRIBDIVISOR) \
    X(VertexAttribPointer, VERTEXATTRIBPOINTER) X(Viewport, VIEWPORT)

namespace gr {

// Passes keep a pointer to this table rather than a copy, so it has to outlive them.
struct GlApi {
// Members are null until Load has run, so calling one earlier is a call through a null pointer.
#define GR_GL_DECLARE(name, upper) PFNGL##upper##PROC name = nullptr;
    GR_GL_FUNCTIONS(GR_GL_DECLARE)
#undef GR_GL_DECLARE

    using Loader = std::function<void*(const char* name)>;
    // False (and one log line naming the first missing function) if any entry point is absent.
    bool Load(const Loader& loader);
    // Logs and clears pending GL errors; true when there were none.
    bool CheckErrors(const char* where) const;
};

}  // namespace gr
