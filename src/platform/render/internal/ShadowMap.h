#pragma once

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Camera;

/// The key light's depth map: what the light sees of the part of the scene in front of the camera.
class ShadowMap {
public:
    explicit ShadowMap(int size);
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    /// An orthographic view along `lightDirection` (the way the light travels) holding the sphere round the
    /// camera's view up to `distance`, snapped to whole texels so shadows do not shimmer as the camera moves.
    static glm::mat4 FitLight(const Camera& camera, glm::vec3 lightDirection, float distance, int mapSize);

    /// Binds the map as the target and clears it.
    void BeginPass() const;
    GLuint depthTexture() const { return texture; }
    int size() const { return mapSize; }

private:
    int mapSize;
    GLuint texture = 0;
    GLuint framebuffer = 0;
};
