#include "platform/render/internal/ShadowMap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"

ShadowMap::ShadowMap(int size) : mapSize(size) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering with comparison gives a hardware 2x2 blend on top of the shader's 3x3 filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

glm::mat4 ShadowMap::FitLight(const Camera& camera, glm::vec3 lightDirection, float distance, int mapSize) {
    const glm::vec3 direction = glm::normalize(lightDirection);
    // The camera's view cut off at `distance`: its eight corners in world space.
    const float sliceFar = std::max(std::min(distance, camera.farClipPlane), camera.nearClipPlane + 0.01f);
    const glm::mat4 clipToWorld = glm::inverse(camera.ProjectionUpTo(sliceFar) * camera.worldToCameraMatrix());
    std::array<glm::vec3, 8> corners{};
    glm::vec3 centre{0.0f};
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 clip{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f};
        const glm::vec4 world = clipToWorld * clip;
        corners[i] = glm::vec3(world) / world.w;
        centre += corners[i] / 8.0f;
    }
    float radius = 0.0f;
    for (const glm::vec3& corner : corners) radius = std::max(radius, glm::distance(corner, centre));
    radius = std::ceil(radius * 16.0f) / 16.0f;  // steady size, so texels keep their world size

    const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAtLH(centre - direction * radius * 2.0f, centre, up);
    // Move the view by whole texels only.
    const float texel = 2.0f * radius / static_cast<float>(mapSize);
    const glm::vec4 origin = view * glm::vec4(centre, 1.0f);
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
    view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * view;
    // Casters up to a radius behind the sphere (towards the light) still throw their shadow into it.
    const glm::mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    return projection * view;
}

void ShadowMap::BeginPass() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, mapSize, mapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
}
