/*
 * Holds the GLSL text of the three programs and pairs the stages up under a name for error
 * messages. Compose puts the version line in front just before compiling, so one body serves both
 * dialects. The texts are bound to the C++ side by attribute locations and uniform names:
 * GpuMeshCache feeds locations 0 to 9 of the mesh shaders, OverlayPass feeds 0 to 4 of its own. A
 * location changed on one side only still compiles but reads the wrong data, and setting a uniform
 * under a name that is not found does nothing.
 */
#include "platform/render/internal/ShaderSource.h"

// Kept to what GLSL ES 3.00 allows: float literals with a point, no implicit int-to-float conversions,
// explicit precision, no features newer than 3.30 / 3.00.
namespace {

// Instance attributes 3..9 carry the model matrix and the material, so one call draws every copy of a mesh.
const char* const kLitVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iSurface;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vAlbedo;
out vec4 vSurface;
out vec3 vEmission;
out vec4 vLightPosition;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 linear = mat3(model);
    // Cofactors: the inverse transpose up to scale, so normals stay upright under non-uniform scale.
    mat3 normalMatrix = mat3(cross(linear[1], linear[2]), cross(linear[2], linear[0]), cross(linear[0], linear[1]));
    vNormal = normalMatrix * aNormal;
    vWorldPosition = world.xyz;
    vAlbedo = vec4(aColor.rgb * mix(vec3(1.0), iColor.rgb, aColor.a), iColor.a);
    vSurface = iSurface;
    vEmission = iEmission.rgb;
    vLightPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// uLightDirection must be a unit vector pointing from the surface towards the light. LitShare
// treats anything outside the map as fully lit, and its bias runs from one texel on a surface
// facing the light to three on one seen edge-on. vSurface holds metallic, smoothness and the share
// of shadow received; smoothness 0 to 1 takes the highlight exponent from 2 to 2048. Fog applies
// only if the range's end exceeds its start, which also keeps the division from hitting zero: with
// range 10 to 30, distance 20 is half fog. Tone mapping comes before the gamma step, and alpha
// skips both.
const char* const kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vAlbedo;
in vec4 vSurface;
in vec3 vEmission;
in vec4 vLightPosition;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
layout(location = 0) out vec4 outColor;

float LitShare(vec3 normal, float facing) {
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    // Grazing surfaces need more bias against acne. Four taps half a texel apart, each a hardware 2x2 compare,
    // blend a 3x3 texel area into a soft edge.
    float bias = uShadowTexel.x * (1.0 + 2.0 * (1.0 - facing));
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 offset = vec2(float(i % 2) - 0.5, float(i / 2) - 0.5) * uShadowTexel;
        lit += texture(uShadowMap, vec3(p.xy + offset, p.z - bias));
    }
    return lit / 4.0;
}

// A filmic curve, so highlights on gold roll off instead of clipping to flat yellow.
vec3 Tonemap(vec3 c) {
    return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPosition - vWorldPosition);
    vec3 l = uLightDirection;
    vec3 h = normalize(l + v);
    float metallic = vSurface.x;
    float smoothness = vSurface.y;
    float ndl = max(dot(n, l), 0.0);
    float ndv = max(dot(n, v), 0.0);
    float shadow = mix(1.0, LitShare(n, ndl), uShadowStrength * vSurface.z);

    vec3 albedo = vAlbedo.rgb;
    vec3 diffuseColor = albedo * (1.0 - metallic);
    vec3 f0 = mix(vec3(0.04), albedo, metallic);
    vec3 fresnel = f0 + (vec3(1.0) - f0) * pow(1.0 - ndv, 5.0) * (0.25 + 0.75 * smoothness);
    float shininess = exp2(10.0 * smoothness + 1.0);
    float highlight = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.13;
    vec3 direct = (diffuseColor + f0 * highlight) * uLightColor * ndl * shadow;

    // Hemisphere ambient. Metals see a soft studio light through their reflection (a bright band above the
    // horizon over a dim sky, a lit floor below, so a coin tilted towards the player still reads as gold), which
    // makes metal look like metal without an environment map.
    vec3 ambient = diffuseColor * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 r = reflect(-v, n);
    float band = exp(-(r.y - 0.35) * (r.y - 0.35) * 6.0);
    vec3 floorLight = mix(uAmbientGround, uAmbientSky, 0.4) + vec3(0.15);
    vec3 studio = mix(floorLight, vec3(0.25) + uAmbientSky + vec3(1.6) * band, smoothstep(-0.2, 0.15, r.y));
    vec3 glint = uLightColor * pow(max(dot(r, l), 0.0), 4.0 + 28.0 * smoothness) * (0.3 + 0.7 * smoothness);
    vec3 reflection = fresnel * (studio + glint * shadow) * (0.3 + 0.7 * smoothness);

    vec3 color = ambient + direct + reflection + vEmission;
    if (uFogRange.y > uFogRange.x) {
        float fog = clamp((distance(uCameraPosition, vWorldPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color = mix(color, uFogColor, fog);
    }
    outColor = vec4(pow(Tonemap(color), vec3(1.0 / 2.2)), vAlbedo.a);
}
)";

// Uses the same locations for position and model columns as the lit shader, so the same vertex
// arrays serve both passes and the attributes it does not declare go unread. Its transform must
// match the one behind vLightPosition in the lit shader, or the compared depths would belong to
// different points.
const char* const kShadowVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";

// The rasteriser writes the depth by itself, so there is nothing to compute; the stage exists
// because Build compiles and links both.
const char* const kShadowFragment = R"(
precision highp float;
void main() {}
)";

// aShape: position from the quad's centre and half size, in pixels; aStyle: corner radius, outline width,
// texture kind (0 none, 1 colour, 2 coverage).
const char* const kOverlayVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aStyle;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vStyle;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vStyle = aStyle;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// RoundedBoxDistance is negative inside, zero on the border and positive outside. For half size
// (50, 20) and radius 10, the centre gives -20 and the point (50, 0) gives 0. The radius is capped
// at the shorter half side, beyond which the corners would overlap. fwidth makes the edge fade
// about one pixel wide at any scale, with coverage 0.5 on the border. An outline width of 2 keeps
// just the band from -2 to 0 and leaves the interior clear. Quads with neither radius nor outline
// skip this and keep their full rectangle.
const char* const kOverlayFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vStyle;
uniform sampler2D uTexture;
layout(location = 0) out vec4 outColor;

float RoundedBoxDistance(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

void main() {
    vec4 color = vColor;
    if (vStyle.z > 1.5) {
        color.a *= texture(uTexture, vUv).r;
    } else if (vStyle.z > 0.5) {
        color *= texture(uTexture, vUv);
    }
    if (vStyle.x > 0.0 || vStyle.y > 0.0) {
        float radius = min(vStyle.x, min(vShape.z, vShape.w));
        float d = RoundedBoxDistance(vShape.xy, vShape.zw, radius);
        float edge = max(fwidth(d), 0.0001);
        float coverage = clamp(0.5 - d / edge, 0.0, 1.0);
        if (vStyle.y > 0.0) coverage *= clamp(0.5 + (d + vStyle.y) / edge, 0.0, 1.0);
        color.a *= coverage;
    }
    outColor = color;
}
)";

}  // namespace

namespace ShaderSources {

// Built on the first call and kept until the program ends. It holds pointers to string literals,
// so copies of it stay valid too.
const ShaderSource& Lit() {
    static const ShaderSource source{"lit", kLitVertex, kLitFragment};
    return source;
}

const ShaderSource& ShadowDepth() {
    static const ShaderSource source{"shadow depth", kShadowVertex, kShadowFragment};
    return source;
}

const ShaderSource& Overlay() {
    static const ShaderSource source{"overlay", kOverlayVertex, kOverlayFragment};
    return source;
}

// Copies only the pointers, not the texts. A new shader has to be added to this list as well, or
// whatever walks it will pass the shader by.
std::vector<ShaderSource> All() { return {Lit(), ShadowDepth(), Overlay()}; }

// The version directive must come before any other code, so it goes in front of the body and ends
// with its own line break.
std::string Compose(ShaderDialect dialect, const char* body) {
    return std::string(dialect == ShaderDialect::Es300 ? "#version 300 es\n" : "#version 330 core\n") + body;
}

}  // namespace ShaderSources
