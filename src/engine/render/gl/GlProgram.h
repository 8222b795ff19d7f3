#pragma once
#include <string>

#include "engine/render/gl/GlApi.h"

namespace gr {

enum class GlslFlavour { Es300, Core330 };

// A linked vertex + fragment program. Sources are written in GLSL ES 3.00 without a #version
// line; the flavour decides the one line that differs for desktop GL 3.3 core.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // False (with the compiler's log) on failure.
    bool Build(const GlApi& gl, GlslFlavour flavour, const char* name, const char* vertexBody, const char* fragmentBody);
    void Release();
    GLuint Id() const { return program_; }
    GLint Uniform(const char* name) const;

    static std::string Header(GlslFlavour flavour);

private:
    GLuint Compile(GLenum type, const std::string& source, const char* name) const;

    const GlApi* gl_ = nullptr;
    GLuint program_ = 0;
};

}  // namespace gr
