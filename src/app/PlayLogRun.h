#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/ServiceSettings.h"
#include "platform/core/Result.h"

class Engine;
class PreferenceStore;
struct GameSceneObjects;

// What a play log says about its run besides the frames (its "run" and "end" members; docs/play-log.md): the seed,
// the options and settings that shape the play, the player's data as the game found it, and the state it ended in.
namespace PlayLogRun {

/// The player's data as the game finds it: taken before anything of the game runs, for Describe.
nlohmann::json Player(const PreferenceStore* preferences);

/// Written when the recording starts. No secret goes in: the keys of the settings play no part in a replay.
nlohmann::json Describe(const AppOptions& options, std::uint32_t seed, const ServiceSettings& services,
                        const std::string& probeAddress, nlohmann::json player);

/// The run a log describes: the options (with `replay`'s own: --headless, --data-dir, --verbose) and settings it was
/// recorded with. Fails on a description no recording writes.
struct Replayed {
    AppOptions options;
    std::uint32_t seed = 0;
    ServiceSettings services;
    std::string probeAddress;
};
Result<Replayed> Read(const nlohmann::json& run, const AppOptions& replay);

/// Puts the player's data the recording started with into the data folder in use (empty, of the replay's own) and
/// into `preferences`. `run` is one Read accepted.
Status RestorePlayer(const nlohmann::json& run, PreferenceStore& preferences);

/// Where the play stands now: the census of the playfield and the player, and the hash of every body.
nlohmann::json EndState(Engine& engine, const GameSceneObjects& built);

}  // namespace PlayLogRun
