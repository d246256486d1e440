#pragma once

#include <memory>
#include <thread>
#include <vector>

class AudioClip;

/// The game's sounds, synthesized by the game: no recorded sound ships with it. A clip renders its samples when
/// first played (or by `RenderInBackground`), so a silent run never synthesizes any. Effects are short and
/// bright and peak between 0.55 and 0.9; the background tune peaks at 0.45, under them. `wallMotor` and
/// `backgroundTune` loop without a seam; the others start and end in silence.
struct SoundBank {
    /// A metallic clink for a coin landing, in four pitches, to be played as `AudioSource::variants`.
    std::vector<std::shared_ptr<const AudioClip>> coinClinks;
    std::shared_ptr<const AudioClip> coinCollect;     ///< cash-register chime: coins paid
    std::shared_ptr<const AudioClip> vehicleCollect;  ///< toy horn and jingle
    std::shared_ptr<const AudioClip> levelUp;         ///< brass fanfare
    std::shared_ptr<const AudioClip> coinShower;      ///< whoosh with scattered clinks
    std::shared_ptr<const AudioClip> shakeRumble;     ///< low rumble
    std::shared_ptr<const AudioClip> wallMotor;       ///< motor hum (loop)
    std::shared_ptr<const AudioClip> buttonClick;     ///< soft click
    std::shared_ptr<const AudioClip> backgroundTune;  ///< cheerful tune (loop)

    static SoundBank Synthesize();
    /// Made on first use; cheap, since no clip renders until it is needed.
    static const SoundBank& Shared();

    /// Renders every clip on a worker, so that a real output finds each one ready when it first plays it. The
    /// thread joins when the returned handle is destroyed: keep it no longer than the bank.
    std::jthread RenderInBackground() const;

    std::vector<std::shared_ptr<const AudioClip>> all() const;
};
