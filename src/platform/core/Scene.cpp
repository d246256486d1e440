/*
 * Creates, copies, wakes, ticks and removes the objects of a scene. Components of live objects
 * enter two lists, one for Start and one for the ticks, and remember their slots so that an entry
 * can be blanked without shifting the others. Lifecycle callbacks may change the scene while it is
 * being walked, so the walks use handles or a fixed count and test the state again as they go.
 * Removal has two stages: a request marks the objects, then ProcessRemovals runs OnDisable and
 * OnDestroy and frees them. Gaps in the lists are closed afterwards.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace {

// Objects of a subtree in depth-first order (parents before children).
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    // RemoveNow relies on this order, walking it backwards to free children first. The pointers
    // are raw, so it turns them into handles before running callbacks that may free objects.
    out.push_back(&root);
    for (GameObject* child : root.transform().children()) CollectSubtree(*child, out);
}

// Objects of a subtree whose activity follows the root's: children switched off themselves are skipped.
void CollectActiveSubtree(GameObject& root, std::vector<GameObject*>& out) {
    // The root is added without testing its own switch, because Deactivate passes a root that may
    // just have been turned off. With root R, child A on and child B off, R and A are listed and
    // nothing below B is visited.
    out.push_back(&root);
    for (GameObject* child : root.transform().children()) {
        if (child->activeSelf()) CollectActiveSubtree(*child, out);
    }
}

// A snapshot for loops that run callbacks: a callback may attach a component, which can reallocate
// the object's own list, or remove one, which leaves its handle empty.
std::vector<Handle<Component>> HandlesOf(const std::vector<std::unique_ptr<Component>>& components) {
    std::vector<Handle<Component>> handles;
    handles.reserve(components.size());
    for (const auto& component : components) handles.emplace_back(component.get());
    return handles;
}

// An object is in each list once. From the back: a scene torn down removes its newest roots first.
template <class T>
void EraseValue(std::vector<T*>& list, const T* value) {
    const auto found = std::find(list.rbegin(), list.rend(), value);
    // A reverse iterator's base() is one element further on, hence the step. For B in [A, B, C],
    // found.base() is C and std::next(found).base() is B. A value not in the list changes nothing.
    if (found != list.rend()) list.erase(std::next(found).base());
}

}  // namespace

Scene::Scene() = default;

// RemoveNow takes its root out of the list, which is what ends these loops, and a root created by
// an OnDestroy is still picked up. The current engine must be reachable here, since RemoveNow asks
// it for the scheduler.
Scene::~Scene() {
    // Children go with their roots; OnDisable/OnDestroy run so managers can let go of what they hold.
    while (!roots.empty()) RemoveNow(*roots.back());
    while (!templateRoots.empty()) RemoveNow(*templateRoots.back());
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    // A tree is either all live or all template. Root lists, ticking and the live count go by each
    // object's own flag, so a mixed tree would be counted and listed wrongly.
    LB_ASSERT(!parent || !parent->isTemplate());
    return AddObject(std::move(name), parent, false);
}

GameObject* Scene::CreateTemplate(std::string name, GameObject* parent) {
    LB_ASSERT(!parent || parent->isTemplate());
    return AddObject(std::move(name), parent, true);
}

// Links the object directly into its parent's children or a root list, without activation
// callbacks. The stored index lets DeleteObject find the owning entry without a search.
GameObject* Scene::AddObject(std::string name, GameObject* parent, bool isTemplate) {
    objects.push_back(std::make_unique<GameObject>(*this, std::move(name), isTemplate));
    GameObject* object = objects.back().get();
    object->storeIndex = objects.size() - 1;
    object->transformData.parentObject = parent;
    if (parent) {
        parent->transformData.childObjects.push_back(object);
    } else {
        (isTemplate ? templateRoots : roots).push_back(object);
    }
    if (!isTemplate) ++liveCount;
    return object;
}

std::vector<GameObject*>& Scene::RootListFor(const GameObject& object) {
    return object.isTemplate() ? templateRoots : roots;
}

// The copy is live even when the source is a template, and neither Awake nor OnEnable runs here.
// The map pairs each source object and component with its copy; InstantiateAt uses it for the
// references once the whole tree exists.
GameObject* Scene::CopyHierarchy(const GameObject& source, GameObject* parent, CloneMap& map) {
    GameObject* copy = AddObject(source.name, parent, false);
    copy->tag = source.tag;
    copy->layer = source.layer;
    copy->isActiveSelf = source.isActiveSelf;
    copy->transformData.localPos = source.transformData.localPos;
    copy->transformData.localRot = source.transformData.localRot;
    copy->transformData.localScl = source.transformData.localScl;
    map.Add(&source, copy);
    for (const auto& component : source.componentList) {
        // A component waiting for removal is not copied and gets no map entry.
        if (component->destroyed) continue;
        std::unique_ptr<Component> clone = component->Clone();
        clone->owner = copy;
        map.Add(component.get(), clone.get());
        copy->componentList.push_back(std::move(clone));
    }
    for (const GameObject* child : source.transformData.childObjects) CopyHierarchy(*child, copy, map);
    return copy;
}

GameObject* Scene::Instantiate(const GameObject& source, GameObject* parent) {
    return InstantiateAt(source, parent, std::nullopt);
}

GameObject* Scene::Instantiate(const GameObject& source, glm::vec3 position, glm::quat rotation,
                               GameObject* parent) {
    return InstantiateAt(source, parent, Pose{position, rotation});
}

// The order matters: copy the tree, place it, remap its references, track its components, then
// wake it. Awake can then rely on the final pose and on references within the copy.
GameObject* Scene::InstantiateAt(const GameObject& source, GameObject* parent, std::optional<Pose> pose) {
    LB_ASSERT(!parent || !parent->isTemplate());
    CloneMap map;
    GameObject* copy = CopyHierarchy(source, parent, map);
    // Placed before it wakes, so components that read their pose in Awake (bodies) see the final one.
    if (pose) {
        copy->transform().SetPosition(pose->position);
        copy->transform().SetRotation(pose->rotation);
    }
    std::vector<GameObject*> copied;
    CollectSubtree(*copy, copied);
    for (GameObject* object : copied) {
        for (const auto& component : object->componentList) {
            // Remapping waits for the full map, so a component may refer to an object copied after
            // its own. Tracking follows the depth-first order, so a parent's components tick
            // before those of its children.
            component->RemapReferences(map);
            TrackComponent(*component);
        }
    }
    // A copy that starts inactive is tracked but not woken; Awake then waits for a later
    // activation.
    if (copy->activeInHierarchy()) Activate(*copy);
    return copy;
}

// Call this once per component, on live objects only. The slot is the list length before the
// append: with 5 entries in `updateOrder` the new component gets slot 5, which ForgetComponent
// later blanks.
void Scene::TrackComponent(Component& component) {
    component.updateSlot = updateOrder.size();
    updateOrder.push_back(&component);
    component.startSlot = pendingStarts.size();
    pendingStarts.push_back(&component);
}

void Scene::OnComponentAttached(Component& component) {
    GameObject& object = component.gameObject();
    if (object.isTemplate()) return;
    TrackComponent(component);
    // On an inactive object the component stays asleep until Activate reaches it.
    if (!object.activeInHierarchy()) return;
    // Set before the call, so that an activation caused from inside Awake does not run Awake a
    // second time.
    component.awoken = true;
    component.Awake();
    // Awake may have disabled or destroyed the component, switched the object off or already led
    // to OnEnable, so nothing tested earlier can be relied on.
    if (component.isEnabled && !component.enableCalled && !component.destroyed && object.activeInHierarchy()) {
        component.enableCalled = true;
        component.OnEnable();
    }
}

// `enableCalled` is true between an OnEnable and its OnDisable, which keeps the two paired.
// Enabling a component on an inactive object only stores the flag; Activate calls OnEnable later.
void Scene::SetEnabled(Component& component, bool enable) {
    if (component.isEnabled == enable) return;
    component.isEnabled = enable;
    GameObject& object = component.gameObject();
    if (object.isTemplate() || object.isDestroyed() || !object.activeInHierarchy()) return;
    if (enable && !component.enableCalled) {
        component.enableCalled = true;
        component.OnEnable();
    } else if (!enable && component.enableCalled) {
        component.enableCalled = false;
        component.OnDisable();
    }
}

// The caller reads the state before its change and passes it in. Switching a child under an
// inactive parent leaves both values false, so no callback runs.
void Scene::OnHierarchyActivationMaybeChanged(GameObject& object, bool wasActiveInHierarchy) {
    const bool isActive = object.activeInHierarchy();
    if (isActive == wasActiveInHierarchy) return;
    if (isActive) {
        Activate(object);
    } else {
        Deactivate(object);
    }
}

void Scene::Activate(GameObject& root) {
    std::vector<Handle<GameObject>> subtree;
    {
        std::vector<GameObject*> raw;
        CollectActiveSubtree(root, raw);
        subtree.assign(raw.begin(), raw.end());
    }
    // Callbacks may create, move or deactivate objects; re-check each one before calling it.
    for (const Handle<GameObject>& handle : subtree) {
        GameObject* object = handle.Get();
        if (!object || object->isDestroyed()) continue;
        const std::vector<Handle<Component>> components = HandlesOf(object->componentList);
        for (const Handle<Component>& componentHandle : components) {
            Component* component = componentHandle.Get();
            if (!component || component->destroyed || !object->activeInHierarchy()) continue;
            // Awake runs at the first activation only, while OnEnable runs again at each
            // activation that follows an OnDisable.
            if (!component->awoken) {
                component->awoken = true;
                component->Awake();
            }
            if (component->isEnabled && !component->enableCalled && !component->destroyed &&
                object->activeInHierarchy()) {
                component->enableCalled = true;
                component->OnEnable();
            }
        }
    }
}

void Scene::Deactivate(GameObject& root) {
    std::vector<GameObject*> raw;
    CollectActiveSubtree(root, raw);
    std::vector<Handle<GameObject>> subtree(raw.begin(), raw.end());
    Scheduler& scheduler = Engine::Current().scheduler();
    for (const Handle<GameObject>& handle : subtree) {
        GameObject* object = handle.Get();
        // An object that is active again was switched back on by an earlier callback in this loop,
        // so it keeps its routines and gets no OnDisable.
        if (!object || object->activeInHierarchy()) continue;
        // Routines are ended, not paused: they do not continue when the object is activated again.
        // Delayed calls are not touched.
        scheduler.StopRoutinesOf(*object);
        const std::vector<Handle<Component>> components = HandlesOf(object->componentList);
        for (const Handle<Component>& componentHandle : components) {
            Component* component = componentHandle.Get();
            if (!component || !component->enableCalled) continue;
            component->enableCalled = false;
            component->OnDisable();
        }
    }
}

void Scene::RunStarts() {
    // Index loop: Start may attach components, which append here and wait for the next frame.
    const std::size_t count = pendingStarts.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = pendingStarts[i];
        if (!component) continue;
        if (component->destroyed) {
            pendingStarts[i] = nullptr;
            continue;
        }
        // A component that is not ready keeps its entry and is tried again at the next call.
        if (!component->awoken || !component->isActiveAndEnabled() || component->gameObject().isDestroyed()) continue;
        // The entry is cleared and `started` set before Start runs, so the component cannot be
        // started twice.
        pendingStarts[i] = nullptr;
        component->started = true;
        component->Start();
    }
    CompactPendingStarts();
}

// Closes the gaps while keeping the order. [null, B, null, D] becomes [B, D], with start slots 0
// and 1. Entries only move towards the front, so writing never overtakes reading.
void Scene::CompactPendingStarts() {
    std::size_t kept = 0;
    for (Component* component : pendingStarts) {
        if (!component) continue;
        component->startSlot = kept;
        pendingStarts[kept++] = component;
    }
    pendingStarts.resize(kept);
}

// Index loop: a tick may attach components, which append here and wait for the next round.
template <class Hook>
void Scene::RunTicks(Hook hook) {
    // Entries removed during the walk become null instead of being erased, so the indices stay
    // valid up to this count.
    const std::size_t count = updateOrder.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = updateOrder[i];
        if (!component || !component->started || component->destroyed) continue;
        if (!component->isEnabled || component->gameObject().isDestroyed()) continue;
        if (!component->gameObject().activeInHierarchy()) continue;
        hook(*component);
    }
}

void Scene::RunFixedUpdates() {
    RunTicks([](Component& component) { component.FixedUpdate(); });
}

void Scene::RunUpdates() {
    RunTicks([](Component& component) { component.Update(); });
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->isDestroyed()) return;
    if (delaySeconds > 0.0f) {
        // Only the time is noted, and the object lives on normally until then. At time 10 with a
        // delay of 2.5 it falls due at 12.5. If it is removed earlier, the handle is empty and
        // ProcessRemovals drops the entry.
        pendingRemovals.push_back({Handle<GameObject>(object), Time::time() + delaySeconds});
        return;
    }
    // Without a delay the subtree is marked at once, but its memory stays until ProcessRemovals,
    // so pointers held by running callbacks remain usable for now.
    RequestRemoval(*object);
    pendingRemovals.push_back({Handle<GameObject>(object), Time::time()});
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyed) return;
    // The flag also keeps the component from being queued twice, and makes the Start and tick
    // loops skip it from here on.
    component->destroyed = true;
    component->OnRemovalRequested();
    pendingComponentRemovals.push_back(component);
}

void Scene::RequestRemoval(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* object : subtree) {
        // An object marked by an earlier request is passed over, but its children are still
        // visited because the list was collected beforehand.
        if (object->destroyRequested) continue;
        object->destroyRequested = true;
        for (const auto& component : object->componentList) component->OnRemovalRequested();
    }
}

void Scene::ProcessRemovals() {
    for (Component* component : pendingComponentRemovals) {
        GameObject& object = component->gameObject();
        if (object.isDestroyed()) continue;  // goes with its object below
        Engine::Current().scheduler().StopAll(*component);
        if (component->enableCalled) {
            component->enableCalled = false;
            component->OnDisable();
        }
        if (component->awoken) component->OnDestroy();
        auto& list = object.componentList;
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == component; });
        // This has to precede the erase, which frees the component that the slots are read from.
        ForgetComponent(*component);
        list.erase(found);
    }
    pendingComponentRemovals.clear();

    const double now = Time::time();
    // Removals may queue further removals (an OnDestroy destroying something): loop until none are due.
    while (true) {
        std::vector<Handle<GameObject>> due;
        for (auto it = pendingRemovals.begin(); it != pendingRemovals.end();) {
            if (!it->object) {
                it = pendingRemovals.erase(it);
            } else if (it->dueTime <= now) {
                due.push_back(it->object);
                it = pendingRemovals.erase(it);
            } else {
                ++it;
            }
        }
        if (due.empty()) break;
        // All due subtrees are marked before any is removed, so callbacks of the first removal
        // already see the others as destroyed. Handles are resolved again in both loops because
        // one due object may lie below another and be freed with it.
        for (const Handle<GameObject>& handle : due) {
            if (GameObject* object = handle.Get()) RequestRemoval(*object);
        }
        for (const Handle<GameObject>& handle : due) {
            if (GameObject* object = handle.Get()) RemoveNow(*object);
        }
    }
    if (listsNeedCompaction) CompactComponentLists();
}

// Runs the callbacks for the whole subtree, unlinks the root, then frees the objects. Nothing is
// freed until the callbacks are done, so OnDestroy of a child can still reach its parent.
void Scene::RemoveNow(GameObject& root) {
    std::vector<GameObject*> raw;
    CollectSubtree(root, raw);
    std::vector<Handle<GameObject>> subtree(raw.begin(), raw.end());
    Scheduler& scheduler = Engine::Current().scheduler();
    for (const Handle<GameObject>& handle : subtree) {
        GameObject* object = handle.Get();
        if (!object) continue;
        object->destroyRequested = true;
        scheduler.StopRoutinesOf(*object);
        for (const auto& component : object->componentList) {
            scheduler.StopAll(*component);
            if (component->enableCalled) {
                component->enableCalled = false;
                component->OnDisable();
            }
        }
        // A second pass, so that each component of the object has had its OnDisable before the
        // first OnDestroy.
        for (const auto& component : object->componentList) {
            if (component->awoken) component->OnDestroy();
        }
    }
    if (GameObject* top = root.transform().parent()) {
        EraseValue(top->transformData.childObjects, &root);
    } else {
        EraseValue(RootListFor(root), &root);
    }
    // Children before parents, so nothing points at a freed parent.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        if (GameObject* object = it->Get()) DeleteObject(*object);
    }
}

void Scene::ForgetComponent(const Component& component) {
    updateOrder[component.updateSlot] = nullptr;
    const std::size_t slot = component.startSlot;
    // A started component keeps its old start slot, which compaction may have given to another
    // one. If slot 3 now holds a different component, the comparison leaves that entry alone.
    if (slot < pendingStarts.size() && pendingStarts[slot] == &component) pendingStarts[slot] = nullptr;
    listsNeedCompaction = true;
}

void Scene::DeleteObject(GameObject& object) {
    if (!object.isTemplate()) {
        for (const auto& component : object.componentList) ForgetComponent(*component);
        --liveCount;
    }
    const std::size_t slot = object.storeIndex;
    LB_ASSERT(objects[slot].get() == &object);
    // Swapping with the last entry avoids shifting the vector. Deleting slot 1 of 4 moves the
    // object from slot 3 to slot 1, and its index must follow. The pop frees `object`, so it must
    // not be used afterwards.
    std::swap(objects[slot], objects.back());
    objects[slot]->storeIndex = slot;
    objects.pop_back();
}

// Moves components to lower slots, so it must not run inside a tick or Start loop, which would
// then skip some.
void Scene::CompactComponentLists() {
    std::size_t kept = 0;
    for (Component* component : updateOrder) {
        if (!component) continue;
        component->updateSlot = kept;
        updateOrder[kept++] = component;
    }
    updateOrder.resize(kept);
    CompactPendingStarts();
    listsNeedCompaction = false;
}

void Scene::ClearForSceneLoad() {
    // Handles are gathered first because RemoveNow edits the root lists. A persistent root keeps
    // its whole subtree; templates all go.
    std::vector<Handle<GameObject>> doomed;
    for (GameObject* root : roots) {
        if (!root->persistent) doomed.emplace_back(root);
    }
    for (GameObject* root : templateRoots) doomed.emplace_back(root);
    for (const Handle<GameObject>& handle : doomed) {
        if (GameObject* object = handle.Get()) RequestRemoval(*object);
    }
    for (const Handle<GameObject>& handle : doomed) {
        if (GameObject* object = handle.Get()) RemoveNow(*object);
    }
    CompactComponentLists();
}

void Scene::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    // ClearForSceneLoad reads the flag on roots only, so a child has to become a root to be kept.
    if (object->transform().parent()) object->transform().SetParent(nullptr);
    object->persistent = true;
}

// Objects are searched in storage order, which deletions rearrange, so with several matches the
// result need not be the oldest.
GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects) {
        if (!object->isTemplate() && !object->isDestroyed() && object->activeInHierarchy() && object->tag == tag) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& object : objects) {
        if (!object->isTemplate() && !object->isDestroyed() && object->activeInHierarchy() && object->tag == tag) {
            found.push_back(object.get());
        }
    }
    return found;
}

namespace {

GameObject* FindByName(const std::vector<GameObject*>& nodes, std::string_view name) {
    for (GameObject* node : nodes) {
        // A destroyed object is no match, but its children are still searched. Unlike the tag
        // searches, this also finds inactive objects.
        if (node->name == name && !node->isDestroyed()) return node;
        if (GameObject* found = FindByName(node->transform().children(), name)) return found;
    }
    return nullptr;
}

}  // namespace

GameObject* Scene::Find(std::string_view name) const { return FindByName(roots, name); }

GameObject* Scene::FindTemplate(std::string_view name) const { return FindByName(templateRoots, name); }

Scene& CurrentScene() { return Engine::Current().scene(); }

GameObject* Instantiate(const GameObject& source, GameObject* parent) {
    // Uses the scene that owns the source, not the current engine's scene.
    return source.scene().Instantiate(source, parent);
}

GameObject* Instantiate(const GameObject& source, glm::vec3 position, glm::quat rotation, GameObject* parent) {
    return source.scene().Instantiate(source, position, rotation, parent);
}

void Destroy(GameObject* object, float delaySeconds) {
    if (object) object->scene().Destroy(object, delaySeconds);
}

void Destroy(Component* component) {
    if (component) component->gameObject().scene().Destroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object) object->scene().KeepAcrossLoads(object);
}
