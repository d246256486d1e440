/*
 * Turns a pair of shader texts into a linked GL program and owns its name from then on. Build
 * gives each stage its version line, compiles vertex then fragment, and links the two. A failing
 * step deletes the GL objects made so far and returns an error with the driver's log, code 1 for a
 * compile and 2 for a link. Moving hands the name over and leaves 0 behind, so one object deletes
 * it.
 */
#include "platform/render/internal/GlProgram.h"

#include <string>
#include <utility>

#include <fmt/format.h>

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length counts the closing NUL and is 0 when there is no log; one character is
    // kept even then.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    // Going through c_str() cuts at the first NUL: a length of 6 comes back as 5 characters.
    return log.c_str();
}

Result<GLuint> Compile(GLenum stage, const std::string& text, const char* name) {
    const GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        // The log goes with the shader object, so it is read before the delete.
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        return Fail(1, fmt::format("the {} {} shader does not compile: {}", name,
                                   stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
    }
    return shader;
}

}  // namespace

Result<GlProgram> GlProgram::Build(const ShaderSource& source, ShaderDialect dialect) {
    Result<GLuint> vertex = Compile(GL_VERTEX_SHADER, ShaderSources::Compose(dialect, source.vertex), source.name);
    if (!vertex) return vertex.error();
    Result<GLuint> fragment =
        Compile(GL_FRAGMENT_SHADER, ShaderSources::Compose(dialect, source.fragment), source.name);
    if (!fragment) {
        glDeleteShader(*vertex);
        return fragment.error();
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, *vertex);
    glAttachShader(program, *fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes when the program does.
    glDeleteShader(*vertex);
    glDeleteShader(*fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        const std::string log = InfoLog(program, true);
        glDeleteProgram(program);
        return Fail(2, fmt::format("the {} shaders do not link: {}", source.name, log));
    }
    return GlProgram(program);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : program(std::exchange(other.program, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (program) glDeleteProgram(program);
        program = std::exchange(other.program, 0);
    }
    return *this;
}

GlProgram::~GlProgram() {
    if (program) glDeleteProgram(program);
}
