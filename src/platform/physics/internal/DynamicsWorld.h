#pragma once

#include <functional>
#include <utility>

#include <btBulletDynamicsCommon.h>

/// Bullet's world with a hook between finding contacts and solving them: the one moment the fresh contacts
/// and the velocities they will be solved with are both at hand.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void SetBeforeSolve(std::function<void()> hook) { beforeSolve = std::move(hook); }

    /// Bullet keeps a step's swept-motion manifolds until the next step, naming bodies that collision handlers
    /// may remove in between; the step is over once they have done their work.
    void ReleasePredictiveContacts() { releasePredictiveContacts(); }

protected:
    void calculateSimulationIslands() override {
        if (beforeSolve) beforeSolve();
        btDiscreteDynamicsWorld::calculateSimulationIslands();
    }

private:
    std::function<void()> beforeSolve;
};
