#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btRigidBody;
struct PhysicsBody;

enum class ForceMode {
    Force,           ///< N, applied over the next physics step
    Acceleration,    ///< m/s², over the next step, whatever the mass
    Impulse,         ///< N·s, at once
    VelocityChange,  ///< m/s, at once, whatever the mass
};

/// Makes its object a simulated body built from the colliders on it and its children. A dynamic body's pose is
/// written to the Transform after every step; a kinematic one follows its Transform and pushes what it meets.
class Rigidbody final : public ComponentT<Rigidbody> {
public:
    float mass = 1.0f;                ///< kg
    float linearDamping = 0.0f;       ///< 0..1 share of velocity lost per second
    float angularDamping = 0.05f;
    bool isKinematic = false;         ///< moved by code through its Transform, ignores forces
    bool useGravity = true;
    bool continuousCollision = false; ///< sweep fast motion so thin bodies do not pass through others
    float sleepLinearSpeed = 0.08f;   ///< m/s below which the body may fall asleep
    float sleepAngularSpeed = 0.1f;   ///< rad/s

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    /// World space, m/s. Before the body joins the world (its first step) this is what was set or added.
    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 velocity);
    glm::vec3 angularVelocity() const;  ///< rad/s
    void SetAngularVelocity(glm::vec3 velocity);
    void SetKinematic(bool kinematic);
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnRemovalRequested() override;

private:
    friend class PhysicsWorld;
    btRigidBody* AwakeBody();
    // Null in templates and until the world builds the body, so copies stay cheap.
    PhysicsBody* body = nullptr;
    glm::vec3 pendingVelocity{0.0f};
    glm::vec3 pendingAngularVelocity{0.0f};
    glm::vec3 pendingForce{0.0f};
    glm::vec3 pendingTorque{0.0f};
};
