#pragma once

#include <chrono>
#include <string>

#include "emulator/BackendConfig.h"
#include "platform/core/Result.h"
#include "platform/core/SettingsReader.h"

/// Where the game's backend is and how the start-up scene and the coin sync use it: the "backend" section of the
/// settings file. Without an address the game serves its own backend in-process, on a free loopback port.
struct BackendSettings {
    /// "https://<title>.playfabapi.com" for a real title; empty: the embedded local service.
    std::string address;
    std::string titleId = "LANTERNBAY";
    std::chrono::milliseconds timeout{10000};  ///< per call, connecting included
    /// The page the connectivity probe fetches; empty: the embedded service's health (or a public page when
    /// the game talks to a real title), so an offline desktop is not shown as offline.
    std::string probeAddress;
    std::string storePageAddress = "https://play.google.com/store/apps/details?id=";
    float coinSyncSeconds = 5.0f;
    /// How the embedded service runs (its "embedded" member, as lanternbay-backend's settings file); its data
    /// folder is the game's and its title id the one above.
    BackendConfig embedded;
};

/// A public page answered from anywhere, probed when the game talks to a real title.
inline constexpr const char* kPublicProbeAddress = "https://example.com/";

inline constexpr WholeRange kBackendTimeoutMs{100, 600 * 1000};
inline constexpr NumberRange kCoinSyncSeconds{0.1, 3600.0};

/// Reads the settings file's "backend" section over `settings`; a member that is wrong, named with its range, fails
/// the reader.
void ReadBackendSettings(SettingsReader section, BackendSettings& settings);
