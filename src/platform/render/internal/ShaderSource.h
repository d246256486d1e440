#pragma once

#include <string>
#include <vector>

/// Which compiler a shader is written out for. The bodies are kept to the subset both accept, so the same
/// text serves the desktop core context and phones.
enum class ShaderDialect {
    DesktopCore,  ///< GLSL 3.30 core
    Es300,        ///< GLSL ES 3.00
};

/// A vertex and fragment shader pair without its version line.
struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

namespace ShaderSources {

/// Lit, shadowed, instanced meshes.
const ShaderSource& Lit();
/// Depth only, instanced, seen from the light.
const ShaderSource& ShadowDepth();
/// Interface quads: solid, textured or coverage (glyphs), with rounded corners and outlines.
const ShaderSource& Overlay();
/// Every shader the renderer builds, for the checks that they compile in both dialects.
std::vector<ShaderSource> All();

/// The version line of `dialect` followed by `body`.
std::string Compose(ShaderDialect dialect, const char* body);

}  // namespace ShaderSources
