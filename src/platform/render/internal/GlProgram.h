#pragma once

#include <epoxy/gl.h>

#include "platform/core/Result.h"
#include "platform/render/internal/ShaderSource.h"

/// A linked shader program; owns the GL object. Needs a current context.
class GlProgram {
public:
    /// Compiles and links `source` in `dialect`; the error names the shader and carries the driver's log.
    static Result<GlProgram> Build(const ShaderSource& source, ShaderDialect dialect);

    GlProgram() = default;
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    GLuint id() const { return program; }
    /// -1 when the program has no such active uniform (the driver may drop unused ones).
    GLint Uniform(const char* name) const { return glGetUniformLocation(program, name); }

private:
    explicit GlProgram(GLuint program) : program(program) {}
    GLuint program = 0;
};
