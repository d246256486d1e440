/*
 * Checks how RenderQueue::Build sorts the enabled MeshRenderers into batches and per-instance
 * data, without drawing anything. The fixture's Add makes a scene object for each renderer, and
 * its Build hands the current list of enabled renderers to the queue. A test must therefore finish
 * changing its renderers before it calls Build, and reads batches() and instances() afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"

namespace {

class RenderQueueTest : public testing::Test {
protected:
    MeshRenderer* Add(const std::shared_ptr<const Mesh>& mesh, glm::vec3 position, Material material = {}) {
        GameObject* object = engine.scene().CreateObject("drawn");
        object->transform().SetPosition(position);
        MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->material = material;
        return renderer;
    }
    void Build() { queue.Build(MeshRenderer::enabledRenderers()); }

    Engine engine;
    RenderQueue queue;
    std::shared_ptr<const Mesh> coin = MeshBuilder().AddCoin(0.25f, 0.07f).Build();
    std::shared_ptr<const Mesh> floor = MeshBuilder().AddBox({10, 1, 10}).Build();
};

TEST_F(RenderQueueTest, BatchCountFollowsMeshesNotObjects) {
    Add(floor, {0, -0.5f, 0});
    for (const int coins : {100, 2000}) {
        // The floor is one of the renderers counted, hence the one extra. The second round keeps
        // the first 101 and adds only the missing 1900.
        while (static_cast<int>(MeshRenderer::enabledRenderers().size()) < coins + 1) {
            Material power;
            power.emission = {0, 0, 1};  // materials differ per instance, batches do not
            Add(coin, {0, 1, 0}, MeshRenderer::enabledRenderers().size() % 7 == 0 ? power : Material{});
        }
        Build();
        ASSERT_EQ(queue.batches().size(), 2u) << coins << " coins";
        EXPECT_EQ(queue.instances().size(), static_cast<std::size_t>(coins + 1));
        std::size_t covered = 0;
        for (const MeshBatch& batch : queue.batches()) {
            // Batches must cover the instance array end to end: each starts where the one before
            // stopped, and the counts add up to 101 in the first round.
            EXPECT_EQ(batch.firstInstance, covered);
            covered += batch.instanceCount;
        }
        EXPECT_EQ(covered, queue.instances().size());
    }
}

TEST_F(RenderQueueTest, SeeThroughBatchesComeLastAndCastNoShadow) {
    Material glass;
    glass.color = {0.3f, 0.6f, 1.0f, 0.3f};
    Add(floor, {0, 0, 0}, glass);
    Add(coin, {0, 0, 0});
    // This coin shares its mesh with the one before and differs only in castShadows, which is
    // enough to need a batch of its own.
    MeshRenderer* shadowless = Add(coin, {1, 0, 0});
    shadowless->castShadows = false;
    Build();
    ASSERT_EQ(queue.batches().size(), 3u);
    EXPECT_FALSE(queue.batches()[0].transparent);
    EXPECT_FALSE(queue.batches()[1].transparent);
    // Which of the two opaque batches comes first is left open; exactly one of them may cast.
    EXPECT_NE(queue.batches()[0].castShadows, queue.batches()[1].castShadows);
    EXPECT_TRUE(queue.batches()[2].transparent);
    EXPECT_FALSE(queue.batches()[2].castShadows);
}

TEST_F(RenderQueueTest, InstancesCarryPoseAndLinearMaterial) {
    Material material;
    material.color = {1.0f, 0.5f, 0.0f, 1.0f};
    material.metallic = 1.0f;
    material.smoothness = 0.25f;
    material.emission = {0.5f, 0.0f, 0.0f};
    material.emissionStrength = 2.0f;
    MeshRenderer* renderer = Add(coin, {1, 2, 3}, material);
    renderer->receiveShadows = false;
    renderer->transform().SetLocalScale({2, 2, 2});
    Build();
    ASSERT_EQ(queue.instances().size(), 1u);
    const InstanceData& instance = queue.instances()[0];
    EXPECT_EQ(glm::vec3(instance.model[3]), glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(instance.model[0][0], 2.0f);
    EXPECT_FLOAT_EQ(instance.color.r, 1.0f);
    // 0.2176 is 0.5 to the power 2.2. The piecewise sRGB curve gives about 0.2140, which this
    // tolerance rejects.
    EXPECT_NEAR(instance.color.g, 0.2176f, 1e-3f);  // sRGB 0.5 is about 0.22 linear
    EXPECT_FLOAT_EQ(instance.color.b, 0.0f);
    EXPECT_EQ(instance.surface, glm::vec4(1.0f, 0.25f, 0.0f, 0.0f));
    // The strength multiplies the linear value, 2 * 0.2176; applied before the conversion it would
    // give 1.0.
    EXPECT_NEAR(instance.emission.r, 0.4353f, 1e-3f);
}

TEST_F(RenderQueueTest, SkipsRenderersWithoutMeshAndForgetsDisabledOnes) {
    Add(nullptr, {0, 0, 0});
    MeshRenderer* hidden = Add(coin, {0, 0, 0});
    MeshRenderer* removed = Add(coin, {0, 0, 0});
    Add(coin, {0, 0, 0});
    hidden->gameObject().SetActive(false);
    Destroy(&removed->gameObject());
    // A destroyed object need only be gone after one frame, not at once, so the frame must run
    // before Build.
    engine.Frame(1.0f / 60.0f);
    Build();
    ASSERT_EQ(queue.batches().size(), 1u);
    EXPECT_EQ(queue.instances().size(), 1u);
}

}  // namespace
