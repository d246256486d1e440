/*
 * Pins down when the engine calls the lifecycle hooks and when removals, copies and scene loads
 * take effect. Recorder components write "object.hook" lines into a journal owned by the fixture,
 * and the tests compare the whole list, so an extra, absent or misplaced call fails. Frames run
 * only when a test asks for one, which lets it look at the state between a request such as Destroy
 * and the frame that carries it out. Later tests use Marker for references inside a copied
 * hierarchy and Manager for single instances across scene loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"

namespace {

// Global because recorders are made by AddComponent and Instantiate, which leave no place to pass
// the list in. It is null outside a test, and Note then writes nothing.
std::vector<std::string>* journal = nullptr;

// Records every lifecycle call with its object's name.
class Recorder final : public ComponentT<Recorder> {
public:
    GameObject* spawnOnUpdate = nullptr;  // instantiated once during the first Update
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (spawnOnUpdate) {
            GameObject* source = spawnOnUpdate;
            // Cleared before the copy is made, so that later Updates do not spawn again.
            spawnOnUpdate = nullptr;
            Instantiate(*source);
        }
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        if (journal) journal->push_back(gameObject().name + "." + what);
    }
};

class LifecycleTest : public testing::Test {
protected:
    void SetUp() override { journal = &calls; }
    // Runs before the fixture's members are destroyed, so hooks called while the engine goes down
    // are no longer written.
    void TearDown() override { journal = nullptr; }
    void Frame() { engine.Frame(1.0f / 60.0f); }

    std::vector<std::string> calls;
    Engine engine;
    Scene& scene = engine.scene();
};

TEST_F(LifecycleTest, ObjectCreatedBeforeTheFrameRunsEveryHookInOrder) {
    GameObject* a = scene.CreateObject("a");
    a->AddComponent<Recorder>();
    Frame();
    Frame();
    Destroy(a);
    EXPECT_EQ(scene.objectCount(), 1u) << "removal waits for the end of the frame";
    // The third frame carries out the removal: the journal gains OnDisable and OnDestroy but no
    // third Update.
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update",
                                               "a.OnDisable", "a.OnDestroy"}))
        << "a removed object is not updated in the frame of its removal";
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    GameObject* source = scene.CreateTemplate("child");
    source->AddComponent<Recorder>();
    GameObject* spawner = scene.CreateObject("spawner");
    spawner->AddComponent<Recorder>()->spawnOnUpdate = source;
    // The copy wakes and is enabled inside Instantiate, in the middle of the spawner's Update. It
    // gets no Update in this frame, and its Start comes before any Update of the next.
    Frame();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"spawner.Awake", "spawner.OnEnable", "spawner.Start",
                                               "spawner.Update", "child.Awake", "child.OnEnable", "child.Start",
                                               "spawner.Update", "child.Update"}));
}

TEST_F(LifecycleTest, TemplatesAreNeverTicked) {
    GameObject* source = scene.CreateTemplate("template");
    source->AddComponent<Recorder>();
    Frame();
    EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, DeactivationRunsDisableAndReactivationEnableWithoutSecondAwake) {
    GameObject* a = scene.CreateObject("a");
    a->AddComponent<Recorder>();
    Frame();
    // Drops the calls of the first frame, so the list below shows only what switching off and on
    // causes.
    calls.clear();
    a->SetActive(false);
    Frame();
    a->SetActive(true);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    GameObject* popup = scene.CreateObject("popup");
    popup->SetActive(false);
    // Added while the object is inactive, which holds back Awake as well as the other hooks.
    popup->AddComponent<Recorder>();
    Frame();
    EXPECT_TRUE(calls.empty());
    // SetActive runs Awake and OnEnable itself, before any frame. Start is still to come.
    popup->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"popup.Awake", "popup.OnEnable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenButNotChildrenSwitchedOffThemselves) {
    GameObject* parent = scene.CreateObject("parent");
    GameObject* on = scene.CreateObject("on", parent);
    GameObject* off = scene.CreateObject("off", parent);
    on->AddComponent<Recorder>();
    off->AddComponent<Recorder>();
    off->SetActive(false);
    // Forgets the hooks caused by the setup, including the switching off of the second child.
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"on.OnDisable"}));
    // activeSelf is the object's own switch, while activeInHierarchy also needs its ancestors to
    // be active. Here only the parent was switched off.
    EXPECT_FALSE(on->activeInHierarchy());
    EXPECT_TRUE(on->activeSelf());
}

TEST_F(LifecycleTest, RemovingChildrenWhileIteratingThemVisitsEveryChild) {
    GameObject* container = scene.CreateObject("container");
    for (int i = 0; i < 5; ++i) scene.CreateObject("coin" + std::to_string(i), container);
    int visited = 0;
    // Destroy only marks a child and the list keeps its five entries until the frame ends, so the
    // loop skips none.
    for (GameObject* child : container->transform().children()) {
        Destroy(child);
        ++visited;
    }
    EXPECT_EQ(visited, 5);
    EXPECT_EQ(container->transform().childCount(), 5);
    Frame();
    EXPECT_EQ(container->transform().childCount(), 0);
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(LifecycleTest, HandlesTellARemovedObject) {
    GameObject* a = scene.CreateObject("a");
    Handle<GameObject> handle(a);
    Destroy(a);
    EXPECT_TRUE(handle) << "still there until the end of the frame";
    EXPECT_TRUE(handle->isDestroyed());
    Frame();
    EXPECT_FALSE(handle);
    // A handle whose object is gone converts to false but is not null, which sets it apart from
    // one that never pointed anywhere.
    EXPECT_FALSE(handle.IsNull());
}

TEST_F(LifecycleTest, DelayedRemovalFollowsGameTime) {
    GameObject* effect = scene.CreateObject("effect");
    Handle<GameObject> handle(effect);
    Destroy(effect, 0.5f);
    // 29 frames are 0.483 s, just short of the delay. The two frames after them reach 0.517 s, one
    // more than needed so that rounding does not matter.
    for (int i = 0; i < 29; ++i) Frame();
    EXPECT_TRUE(handle);
    Frame();
    Frame();
    EXPECT_FALSE(handle);
}

struct Marker final : public ComponentT<Marker> {
    int value = 0;
    Handle<GameObject> partner;  // points inside the hierarchy in the template
    // Without this step, a copy's partner would still point at the template's wheel. The map leads
    // from originals to their copies.
    void RemapReferences(const CloneMap& map) override { partner = map.Remap(partner); }
};

TEST_F(LifecycleTest, InstantiateCopiesChildrenAndComponentsAndLeavesTheTemplateAlone) {
    GameObject* source = scene.CreateTemplate("car");
    source->tag = "Car";
    source->layer = 3;
    GameObject* wheel = scene.CreateTemplate("wheel", source);
    wheel->transform().SetLocalPosition({1, 0, 0});
    Marker* marker = source->AddComponent<Marker>();
    marker->value = 7;
    marker->partner = wheel;

    GameObject* parent = scene.CreateObject("vehicles");
    parent->transform().SetPosition({0, 1, 0});
    // The position is in world space: under a parent at (0, 1, 0) the copy still ends up at (2, 3,
    // 4), not at (2, 4, 4). glm::quat takes w first, so this is no rotation.
    GameObject* copy = Instantiate(*source, glm::vec3(2, 3, 4), glm::quat(1, 0, 0, 0), parent);
    copy->GetComponent<Marker>()->value = 9;

    EXPECT_EQ(copy->tag, "Car");
    EXPECT_EQ(copy->layer, 3);
    EXPECT_EQ(copy->transform().parent(), parent);
    EXPECT_TRUE(NearlyEqual(copy->transform().position(), {2, 3, 4}));
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject* copiedWheel = copy->transform().GetChild(0);
    EXPECT_NE(copiedWheel, wheel);
    // The wheel's local offset (1, 0, 0) is kept, which puts it at 2 + 1 = 3 on x.
    EXPECT_TRUE(NearlyEqual(copiedWheel->transform().position(), {3, 3, 4}));
    EXPECT_EQ(copy->GetComponent<Marker>()->partner.Get(), copiedWheel);

    EXPECT_EQ(marker->value, 7);
    EXPECT_EQ(marker->partner.Get(), wheel);
    EXPECT_EQ(source->transform().childCount(), 1);
    EXPECT_TRUE(source->isTemplate());
    EXPECT_FALSE(copy->isTemplate());
    // The parent, the copy and the copied wheel; the two templates are not counted.
    EXPECT_EQ(scene.objectCount(), 3u);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    GameObject* a = scene.CreateObject("a");
    Recorder* recorder = a->AddComponent<Recorder>();
    Frame();
    calls.clear();
    Destroy(recorder);
    // The component can no longer be found at once, though its last hooks wait for the frame.
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(scene.objectCount(), 1u);
}

class Manager final : public ComponentT<Manager>, public SingleInstance<Manager> {
public:
    void Awake() override { RegisterInstance(this); }
};

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsAndClearsSingleInstances) {
    int builds = 0;
    // The engine keeps this builder and runs it on every load of scene 0, so the counter tells how
    // many loads have really happened.
    engine.RegisterScene(0, [&](Scene& s) {
        ++builds;
        s.CreateObject("manager")->AddComponent<Manager>();
    });
    engine.LoadSceneNow(0);
    GameObject* survivor = scene.CreateObject("survivor");
    DontDestroyOnLoad(survivor);
    Manager* first = Manager::Instance();
    ASSERT_NE(first, nullptr);

    // Only asks for the load. LoadSceneNow above built the scene before it returned.
    SceneManager::LoadScene(0);
    EXPECT_EQ(builds, 1) << "loads at the end of the frame";
    Frame();
    EXPECT_EQ(builds, 2);
    EXPECT_NE(scene.Find("survivor"), nullptr);
    EXPECT_NE(Manager::Instance(), nullptr);
    // The survivor and the new manager; the manager of the first load went with its scene.
    EXPECT_EQ(scene.objectCount(), 2u);

    Destroy(&Manager::Instance()->gameObject());
    Frame();
    EXPECT_EQ(Manager::Instance(), nullptr);
}

}  // namespace
