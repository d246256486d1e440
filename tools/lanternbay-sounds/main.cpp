// lanternbay-sounds OUTDIR: writes every synthesized sound of the game as a 16-bit WAV file, to listen to them
// or to measure them with other tools.
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/CommandLine.h"

namespace {

// Writes the clip as a mono file, so one frame is one sample; libsndfile converts the floats to 16
// bits as it writes. A failure is printed to stderr and returned as false.
bool WriteWav(const AudioClip& clip, const std::filesystem::path& path) {
    SF_INFO info{};
    info.samplerate = clip.sampleRate();
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        // No handle exists after a failed open, and libsndfile gives the reason for that when
        // asked with a null one.
        std::fprintf(stderr, "lanternbay-sounds: %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    const auto frames = static_cast<sf_count_t>(clip.frameCount());
    const bool written = sf_writef_float(file, clip.samples().data(), frames) == frames;
    if (!written) std::fprintf(stderr, "lanternbay-sounds: %s: %s\n", path.c_str(), sf_strerror(file));
    // The close stands first in the condition so that it also runs after a short write; the other
    // way round, && would skip it and leak the handle.
    return sf_close(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    CLI::App app{"Writes each of the game's synthesized sounds as a 16-bit WAV file.", "lanternbay-sounds"};
    app.add_option("OUTDIR", outDir, "Folder for the WAV files (made if missing)")->required();
    if (const auto stop = CommandLine::Parse(app, std::vector<std::string>(argv + 1, argv + argc))) {
        return CommandLine::Finish(*stop);
    }
    const std::filesystem::path folder = outDir;
    std::error_code error;
    // A folder that already exists is no error, so `error` is tested and not the returned bool.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "lanternbay-sounds: %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    bool allWritten = true;
    for (const auto& clip : SoundBank::Synthesize().all()) {
        std::string name = clip->name();
        // Spaces in a clip's name become hyphens: "a b" is written to a-b.wav.
        std::replace(name.begin(), name.end(), ' ', '-');
        const std::filesystem::path path = folder / (name + ".wav");
        if (WriteWav(*clip, path)) {
            std::printf("%s  %.3f s\n", path.c_str(), clip->lengthSeconds());
        } else {
            // One failed clip does not stop the others, but the exit code becomes 1.
            allWritten = false;
        }
    }
    return allWritten ? 0 : 1;
}
