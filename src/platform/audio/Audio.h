#pragma once

class AudioDevice;

/// The game's way to its sound output. The app installs the device it opened; tests install their own.
/// Until one is installed a silent device stands in, so sources keep their timing. Main thread only.
class Audio {
public:
    /// The device stays owned by the caller; it takes the current master volume.
    static void Install(AudioDevice& device);
    /// Falls back to the silent stand-in when `device` is the installed one.
    static void Uninstall(const AudioDevice& device);
    static AudioDevice& Device();

    /// 0..1 over every sound; 0 mutes (the game mutes while it restores the playfield). Kept across devices.
    static void SetMasterVolume(float volume);
    static float masterVolume();
};
