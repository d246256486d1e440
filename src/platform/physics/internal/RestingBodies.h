#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

class DynamicsWorld;
struct PhysicsBody;

/// Lets still bodies rest inside a pile that stays awake: held fixed in the world, or carried by the moving
/// kinematic body they lie on (moved with it each step, and met by the solver as a body moving with it). A
/// resting body wakes when something not moving with it touches it, when friction could not hold it through its
/// carrier's turn, and when nothing carries it any more.
class RestingBodies {
public:
    RestingBodies(const std::vector<std::unique_ptr<PhysicsBody>>& bodies, btCollisionDispatcher& dispatcher,
                  DynamicsWorld& world, float step);

    /// Before the step, once the kinematic bodies are where it takes them: what they carry goes with them.
    void Carry();
    /// Between finding the step's contacts and solving them.
    void LookAtContacts();
    /// After the step: bodies still for a while rest (by what LookAtContacts saw them touch).
    void Update();
    /// Before `carrier` leaves the world (or is rebuilt): what it carries settles on its own again.
    void ForgetCarrier(const PhysicsBody& carrier);

private:
    // What an awake body touches, looked at after a step to tell what it is still relative to.
    struct Surroundings {
        bool touchesFixed = false;       // something not carried: a static collider, a body still in the world
        PhysicsBody* carrier = nullptr;  // a kinematic body, or the carrier of a carried body it touches
        bool carriedByTwo = false;       // touches what two different carriers carry
        bool liesOnCarried = false;      // something moving with that carrier is under it
    };

    void WakeIfDisturbed(PhysicsBody& self, PhysicsBody& other, bool movingApart, float selfAbove);
    bool Grips(const PhysicsBody& body, const btVector3& speedChange) const;
    void LookAround(const PhysicsBody& self, PhysicsBody& other, float selfAbove);
    PhysicsBody* CarrierToRestOn(const PhysicsBody& body) const;
    void CountStillOn(PhysicsBody& body, PhysicsBody& carrier) const;
    void CountStillInTheWorld(PhysicsBody& body) const;

    const std::vector<std::unique_ptr<PhysicsBody>>& bodies;
    btCollisionDispatcher& dispatcher;
    DynamicsWorld& world;
    float step;
    std::vector<Surroundings> surroundings;  // by body index
    std::vector<bool> supported;             // by body index: a carried body lies on something moving with it
    std::vector<std::uint8_t> loose;         // by body index: awake and not still (Bullet's user index)
};
