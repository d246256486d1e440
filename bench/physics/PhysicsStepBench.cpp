// The coin-pusher benchmark scene that physics figures are compared on across engines: a walled floor, a
// kinematic pusher sweeping 2 m at 0.5 m/s, and N thin coins dropped in a loose grid. 300 settling steps, then
// 600 timed ones; the counters say whether the pile stayed correct as well as how fast it stepped. `fallen` and
// `spilled` count the whole run, settling included, as the other engines' figures do.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/FrameTimes.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
// Bullet multiplies the two bodies' values, so each body carries the square root of the pair's value.
const float kBodyFriction = std::sqrt(0.5f);
const float kBodyRestitution = std::sqrt(0.1f);
constexpr float kFieldHalfWidth = 2.6f;
constexpr float kFieldBack = -3.0f;
constexpr float kFieldFront = 7.0f;

class PusherScene {
public:
    PusherScene(int coinCount, PhysicsSettings settings) {
        engine.AddSystem(std::make_unique<PhysicsWorld>(settings));
        StaticBox("floor", {0, -0.25f, 2}, {2 * kFieldHalfWidth, 0.5f, kFieldFront - kFieldBack});
        StaticBox("left wall", {-kFieldHalfWidth - 0.1f, 0.5f, 2}, {0.2f, 1, kFieldFront - kFieldBack});
        StaticBox("right wall", {kFieldHalfWidth + 0.1f, 0.5f, 2}, {0.2f, 1, kFieldFront - kFieldBack});
        StaticBox("back wall", {0, 0.5f, kFieldBack - 0.1f}, {2 * kFieldHalfWidth + 0.4f, 1, 0.2f});
        pusher = engine.scene().CreateObject("pusher");
        pusher->transform().SetPosition({0, 0.3f, -1.5f});
        Shape(pusher->AddComponent<BoxCollider>())->size = {5.2f, 0.6f, 3};
        pusher->AddComponent<Rigidbody>()->isKinematic = true;
        for (int index = 0; index < coinCount; ++index) AddCoin(index);
    }

    void Step() {
        engine.Frame(kStep);
        RemoveFallenCoins();
    }

    // Triangle wave between −1.5 and 0.5 at 0.5 m/s, starting from the back.
    void MovePusher(int timedStep) {
        const float travelled = 0.5f * kStep * static_cast<float>(timedStep);
        const float phase = std::fmod(travelled, 4.0f);
        const float z = -1.5f + (phase < 2.0f ? phase : 4.0f - phase);
        pusher->transform().SetPosition({0, 0.3f, z});
    }

    struct Census {
        int onField = 0;
        int tunnelled = 0;
        int onRim = 0;
        int asleep = 0;
    };

    Census Count() const {
        Census census;
        for (const Handle<GameObject>& handle : coins) {
            const GameObject* coin = handle.Get();
            if (!coin || coin->isDestroyed()) continue;
            const glm::vec3 position = coin->transform().position();
            const bool insideField =
                std::fabs(position.x) <= kFieldHalfWidth && position.z >= kFieldBack && position.z <= kFieldFront;
            if (insideField && position.y < -0.1f) ++census.tunnelled;
            if (!insideField || position.y < -0.1f) continue;
            ++census.onField;
            // Axis more than 60 degrees from vertical; a coin lying upside down is flat.
            if (std::fabs(coin->transform().up().y) < 0.5f) ++census.onRim;
            if (coin->GetComponent<Rigidbody>()->IsSleeping()) ++census.asleep;
        }
        return census;
    }

    int fallen = 0;   // over the open front edge
    int spilled = 0;  // over a wall: a pile heaped higher than the walls

private:
    template <typename ColliderType>
    static ColliderType* Shape(ColliderType* collider) {
        collider->friction = kBodyFriction;
        collider->restitution = kBodyRestitution;
        return collider;
    }

    void StaticBox(const char* name, glm::vec3 center, glm::vec3 size) {
        GameObject* box = engine.scene().CreateObject(name);
        box->transform().SetPosition(center);
        Shape(box->AddComponent<BoxCollider>())->size = size;
    }

    void AddCoin(int index) {
        constexpr int kPerRow = 9;
        constexpr int kPerLayer = 9 * 13;
        const int layer = index / kPerLayer;
        const int i = index % kPerRow;
        const int j = (index % kPerLayer) / kPerRow;
        const float shiftX = static_cast<float>(layer % 3 - 1) * 0.08f;
        const float shiftZ = static_cast<float>((layer + 1) % 3 - 1) * 0.08f;
        GameObject* coin = engine.scene().CreateObject("coin");
        coin->transform().SetPosition({-2.12f + 0.53f * static_cast<float>(i) + shiftX,
                                       0.7f + 0.1f * static_cast<float>(layer),
                                       -0.92f + 0.57f * static_cast<float>(j) + shiftZ});
        CylinderCollider* shape = Shape(coin->AddComponent<CylinderCollider>());
        shape->radius = 0.25f;
        shape->height = 0.06f;
        Rigidbody* body = coin->AddComponent<Rigidbody>();
        body->mass = 0.01f;
        body->continuousCollision = true;
        coins.emplace_back(coin);
    }

    void RemoveFallenCoins() {
        for (const Handle<GameObject>& handle : coins) {
            GameObject* coin = handle.Get();
            if (coin && !coin->isDestroyed() && coin->transform().position().y < -2.0f) {
                ++(coin->transform().position().z > kFieldFront ? fallen : spilled);
                Destroy(coin);
            }
        }
    }

    Engine engine;
    GameObject* pusher = nullptr;
    std::vector<Handle<GameObject>> coins;
};

void RunProtocol(benchmark::State& state, PhysicsSettings settings) {
    const int coinCount = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PusherScene scene(coinCount, settings);
        for (int step = 0; step < 300; ++step) scene.Step();
        // What the pile lost and how it lies before the pusher moves, apart from what the strokes do.
        state.counters["settlingFallen"] = scene.fallen;
        state.counters["settlingSpilled"] = scene.spilled;
        state.counters["settledOnRim"] = scene.Count().onRim;
        FrameTimes times(600);
        for (int step = 0; step < 600; ++step) {
            scene.MovePusher(step + 1);
            times.Time([&scene] { scene.Step(); });
        }
        times.Report(state);
        const PusherScene::Census census = scene.Count();
        state.counters["onField"] = census.onField;
        state.counters["fallen"] = scene.fallen;
        state.counters["spilled"] = scene.spilled;
        state.counters["tunnelled"] = census.tunnelled;
        state.counters["onRim"] = census.onRim;
        state.counters["asleepShare"] = census.onField ? static_cast<double>(census.asleep) / census.onField : 0.0;
    }
}

void BM_PhysicsStep(benchmark::State& state) { RunProtocol(state, PhysicsSettings{}); }

// The same scene on Bullet as it comes: the reference the other engines' figures are read against.
void BM_PhysicsStepStockBullet(benchmark::State& state) { RunProtocol(state, PhysicsSettings::Stock()); }

}  // namespace

BENCHMARK(BM_PhysicsStep)->Apply(PileSizes);
BENCHMARK(BM_PhysicsStepStockBullet)->Apply(PileSizes);
