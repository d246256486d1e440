#pragma once

/// A subsystem the engine drives at fixed points of its frame (input, physics, tweens, interface, drawing).
/// Within one point, systems run in the order they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Start of the frame: read input devices.
    virtual void SampleInput() {}
    /// After input: step the simulation by this frame's scaled time.
    virtual void Simulate() {}
    /// After routines: advance tweens and the like.
    virtual void Advance() {}
    /// After removals: draw.
    virtual void Render() {}
    /// The engine is closing and every object is about to go at once: per-object state may be dropped
    /// wholesale here rather than one object at a time. No frame runs after it.
    virtual void BeforeTeardown() {}
};
