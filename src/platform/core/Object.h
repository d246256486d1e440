#pragma once

#include <cstdint>

/// Identity of a live engine object: a slot and the generation it had when the object took it.
struct ObjectId {
    std::uint32_t index = 0;       ///< 0 is the null id
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

/// Base of everything a Handle can observe. Each object holds a registry slot for its lifetime;
/// a copy takes a slot of its own.
class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId GetObjectId() const { return objectId; }

    /// The live object with this id, or null once it is gone.
    static Object* Find(ObjectId id);

private:
    ObjectId objectId;
};
