#pragma once

#include <functional>
#include <utility>

#include <btBulletDynamicsCommon.h>

/// Bullet's world with a hook between finding contacts and solving them: the one moment the fresh contacts
/// and the velocities they will be solved with are both at hand. It can also bound bodies tightly.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void SetBeforeSolve(std::function<void()> hook) { beforeSolve = std::move(hook); }
    /// Bounds every awake body as tightly as its shape allows (a coin by its own round shape, not by the box
    /// round it, which reaches 40% further when the coin is turned), instead of Bullet's loose bounds.
    void UseTightBounds() {
        tightBounds = true;
        setForceUpdateAllAabbs(false);
    }

    /// Bullet keeps a step's swept-motion manifolds until the next step, naming bodies that collision handlers
    /// may remove in between; the step is over once they have done their work.
    void ReleasePredictiveContacts() { releasePredictiveContacts(); }

    void updateAabbs() override;
    /// Tells the broadphase where a body is now and where it is heading this step, widened by its contact reach.
    void UpdateBounds(btCollisionObject& object);

protected:
    void calculateSimulationIslands() override {
        if (beforeSolve) beforeSolve();
        btDiscreteDynamicsWorld::calculateSimulationIslands();
    }

private:
    std::function<void()> beforeSolve;
    bool tightBounds = false;
};
