/*
 * Plays voices through SDL_mixer by tying each voice id to one mixer channel. Open starts SDL's
 * audio and the output, then hands the opened format to the constructor; the destructor undoes
 * both. Play fetches the clip's converted chunk, picks a channel and records the new id and loop
 * flag in two vectors indexed by channel. The later calls go from id to channel through ChannelOf,
 * so an id whose channel has been given to another voice finds nothing and has no effect.
 */
#include "platform/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __linux__
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include <fmt/format.h>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace {

constexpr int kFrequency = 44100;
// 1024 frames at 44100 Hz are about 23 ms of sound per buffer.
constexpr int kBufferFrames = 1024;
// A wave cut off in mid-swing clicks; a fade over 15 ms, about 660 frames, avoids the jump.
constexpr int kStopFadeMs = 15;

#ifdef __linux__
// ALSA writes its own complaints on stderr while SDL looks for an output (a machine without a sound card prints
// a screenful); they go to the log file instead, and the game's warning says once that there is no sound.
void LogAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...) {
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    Log::Debug("ALSA {}:{} ({}): {}{}{}", file, line, function, message, error != 0 ? ": " : "",
               error != 0 ? snd_strerror(error) : "");
}
#endif

// Out-of-range input is clamped before scaling: 0.5 becomes 64 of SDL_mixer's 128, and 1.7 becomes
// 128.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

Result<std::unique_ptr<MixerAudioDevice>> MixerAudioDevice::Open() {
#ifdef __linux__
    snd_lib_error_set_handler(LogAlsaMessage);
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(1, fmt::format("no audio: {}", SDL_GetError()));
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
        // The text is copied before SDL shuts down, as later SDL calls may overwrite the shared
        // error buffer.
        const std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Fail(2, fmt::format("no audio output: {}", reason));
    }
    int frequency = 0;
    std::uint16_t format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice(frequency, format, channels));
}

MixerAudioDevice::MixerAudioDevice(int frequency, std::uint16_t format, int channels)
    : frequency(frequency),
      format(format),
      outputChannels(channels),
      voiceOnChannel(kChannels, kNoVoice),
      loopOnChannel(kChannels, false) {}

MixerAudioDevice::~MixerAudioDevice() {
    // Channels are halted and the output closed before the chunks go, because the mixer reads
    // directly from their pcm buffers.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    for (auto& [key, entry] : converted) Mix_FreeChunk(entry.chunk);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (const auto found = converted.find(clip.get()); found != converted.end()) return found->second.chunk;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, 1, clip->sampleRate(), format, static_cast<Uint8>(outputChannels), frequency);
    if (stream == nullptr) {
        Log::Error("sound {} not converted: {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    const std::span<const float> samples = clip->samples();
    SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size_bytes()));
    // Flushing releases the tail the resampler still holds back; without it the end of the clip
    // would be missing.
    SDL_AudioStreamFlush(stream);
    Converted entry{clip, std::vector<std::uint8_t>(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream))),
                    nullptr};
    const int got = SDL_AudioStreamGet(stream, entry.pcm.data(), static_cast<int>(entry.pcm.size()));
    SDL_FreeAudioStream(stream);
    // SDL_AudioStreamGet returns -1 on failure; clamping keeps that from turning into a huge size.
    entry.pcm.resize(static_cast<std::size_t>(std::max(got, 0)));
    entry.chunk = Mix_QuickLoad_RAW(entry.pcm.data(), static_cast<Uint32>(entry.pcm.size()));
    if (entry.chunk == nullptr) {
        Log::Error("sound {} not loaded: {}", clip->name(), Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = entry.chunk;
    // The chunk points into pcm rather than owning a copy. Moving the vector keeps its heap buffer
    // in place, so the pointer stays valid inside the map.
    converted.emplace(clip.get(), std::move(entry));
    return chunk;
}

int MixerAudioDevice::FreeChannel() const {
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel) == 0) return channel;
    }
    // The one-shot that started longest ago is the nearest to its end; music and motors keep playing.
    int oldest = -1;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (loopOnChannel[channel]) continue;
        // A lower id counts as older, which relies on NewVoiceId handing out rising numbers. If
        // all channels loop, the result is -1 and Play gives up.
        if (oldest < 0 || voiceOnChannel[channel] < voiceOnChannel[oldest]) oldest = channel;
    }
    return oldest;
}

AudioDevice::VoiceId MixerAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip) return kNoVoice;
    Mix_Chunk* chunk = ChunkFor(clip);
    const int channel = FreeChannel();
    if (chunk == nullptr || channel < 0) return kNoVoice;
    Mix_HaltChannel(channel);
    // The volume is set while the channel is silent, so the first samples already play at it.
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Warn("sound {} not played: {}", clip->name(), Mix_GetError());
        voiceOnChannel[channel] = kNoVoice;
        return kNoVoice;
    }
    const VoiceId voice = NewVoiceId();
    // Overwriting the entry also retires the voice that had this channel before: its holder can no
    // longer stop or change the new sound.
    voiceOnChannel[channel] = voice;
    loopOnChannel[channel] = loop;
    return voice;
}

int MixerAudioDevice::ChannelOf(VoiceId voice) const {
    if (voice == kNoVoice) return -1;
    const auto found = std::find(voiceOnChannel.begin(), voiceOnChannel.end(), voice);
    return found == voiceOnChannel.end() ? -1 : static_cast<int>(found - voiceOnChannel.begin());
}

void MixerAudioDevice::Stop(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_FadeOutChannel(channel, kStopFadeMs);
    voiceOnChannel[channel] = kNoVoice;
    // The channel is still fading, but with the flag cleared FreeChannel may already take it.
    loopOnChannel[channel] = false;
}

bool MixerAudioDevice::IsPlaying(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    // A one-shot that ran out keeps its entry until the channel is reused, so finding the id is
    // not enough.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (const int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

void MixerAudioDevice::SetMasterVolume(float volume) { Mix_MasterVolume(MixerVolume(volume)); }
