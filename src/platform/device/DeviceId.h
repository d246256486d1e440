#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// The device's unique identifier, with which the backend login finds the player: 32 lowercase hex digits that
/// stay the same across runs. It is a keyed hash (HMAC-SHA256) of the machine id with the application id, so the
/// raw machine id never leaves the machine and no two applications see the same value. The first value is
/// stored in the data folder and kept from then on, so a changed machine id (a cloned system) does not cost the
/// player the account; without a machine id a random identifier is stored. Main thread only.
class DeviceId {
public:
    /// The identifier of the data folder's device, created there on first use.
    static const std::string& Get();

    /// What `Get` does, with every input named: reads `storedFile`, or derives from the first readable machine
    /// id file (a random identifier when there is none) and stores it. A failure to store is logged and the
    /// identifier still returned: the login works, and the next run tries again.
    static std::string LoadOrCreate(const std::filesystem::path& storedFile, std::string_view applicationId,
                                    std::span<const std::filesystem::path> machineIdFiles);
    /// The application-specific identifier of a machine id (32 hex digits, as in /etc/machine-id); none when the
    /// machine id is malformed.
    static std::optional<std::string> Derive(std::string_view machineId, std::string_view applicationId);
    static bool IsValid(std::string_view identifier);
};
