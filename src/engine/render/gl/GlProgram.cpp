/*
 * Builds a GL program from two shader bodies and owns the result. Build puts the flavour's header
 * before each body, compiles both, links them and logs the driver's message on failure. A failed
 * build leaves the program name at 0.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace gr {

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
    if (gl_ != nullptr && program_ != 0) gl_->DeleteProgram(program_);
    // Zeroing the name makes repeated calls harmless, such as Build's failure path followed by the
    // destructor.
    program_ = 0;
}

std::string GlProgram::Header(GlslFlavour flavour) {
    // GLSL requires #version ahead of everything but comments and white space, so the header must
    // come before the body.
    std::string version = flavour == GlslFlavour::Es300 ? "#version 300 es\n" : "#version 330 core\n";
    return version + "precision highp float;\nprecision highp int;\n";
}

GLuint GlProgram::Compile(GLenum type, const std::string& source, const char* name) const {
    GLuint shader = gl_->CreateShader(type);
    const char* text = source.c_str();
    gl_->ShaderSource(shader, 1, &text, nullptr);
    gl_->CompileShader(shader);
    GLint ok = 0;
    gl_->GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl_->GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length includes the terminator. At least one zero byte is kept, so data()
        // is a valid string even when the driver has no log.
        std::vector<char> log(std::size_t(length > 1 ? length : 1), '\0');
        gl_->GetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        Log::Error("GL: {} {} shader failed to compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   log.data());
        gl_->DeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlProgram::Build(const GlApi& gl, GlslFlavour flavour, const char* name, const char* vertexBody,
                      const char* fragmentBody) {
    Release();
    gl_ = &gl;
    std::string header = Header(flavour);
    // Both stages are compiled before either result is tested, so one run reports the errors of
    // both.
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertexBody, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragmentBody, name);
    if (vs == 0 || fs == 0) {
        if (vs != 0) gl.DeleteShader(vs);
        if (fs != 0) gl.DeleteShader(fs);
        return false;
    }
    program_ = gl.CreateProgram();
    gl.AttachShader(program_, vs);
    gl.AttachShader(program_, fs);
    gl.LinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(std::size_t(length > 1 ? length : 1), '\0');
        gl.GetProgramInfoLog(program_, GLsizei(log.size()), nullptr, log.data());
        Log::Error("GL: {} program failed to link: {}", name, log.data());
        Release();
        return false;
    }
    return true;
}

// Looks the name up in the driver on each call. A location of -1 is silently ignored by the
// glUniform calls.
GLint GlProgram::Uniform(const char* name) const { return gl_ != nullptr ? gl_->GetUniformLocation(program_, name) : -1; }

}  // namespace gr
