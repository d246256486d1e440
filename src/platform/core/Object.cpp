#include "platform/core/Object.h"

#include <vector>

namespace {

// One registry for the process: generations only grow, so a handle from an earlier scene or test never
// resolves to a newer object that reused its slot.
struct Registry {
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: the null id
    std::vector<std::uint32_t> freeSlots;

    ObjectId Add(Object* object) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& slot = slots[index];
        slot.object = object;
        ++slot.generation;
        return ObjectId{index, slot.generation};
    }

    void Remove(ObjectId id) {
        slots[id.index].object = nullptr;
        freeSlots.push_back(id.index);
    }

    Object* Find(ObjectId id) const {
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        const Slot& slot = slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

Object::Object() : objectId(TheRegistry().Add(this)) {}

Object::Object(const Object&) : objectId(TheRegistry().Add(this)) {}

Object::~Object() { TheRegistry().Remove(objectId); }

Object* Object::Find(ObjectId id) { return TheRegistry().Find(id); }
