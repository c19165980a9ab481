#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kBufferFrames = 1024;  // about 23 ms at 44.1 kHz: short enough for button clicks

int MixVolume(float volume) { return static_cast<int>(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME)); }

// An ALSA error handler that says nothing.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The ALSA library, which SDL loads to probe for a sound device, prints every step of a failed
// probe ("ALSA lib conf.c: ... cannot find card") straight to standard error. Its error handler
// is set to one that says nothing, on the library SDL will load; SDL's own error text still
// tells what went wrong. The library stays loaded for the run, so the handler stays set.
void SilenceAlsaProbing() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;  // no ALSA here: nothing to silence
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(QuietAlsa);
  }
}

}  // namespace

void SdlMixerBackend::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

SdlMixerBackend::SdlMixerBackend(Logger& log) : log_(log) {
  SilenceAlsaProbing();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.Warning(std::string("No sound device (") + SDL_GetError() + "); sounds are silent");
    return;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    // SDL's audio part stays up (see the destructor): letting it go waits for its device
    // watcher, a tenth of a second that would otherwise come before the first frame.
    log_.Warning(std::string("No sound device (") + Mix_GetError() + "); sounds are silent");
    return;
  }
  Mix_QuerySpec(&deviceRate_, &deviceFormat_, &deviceChannels_);
  Mix_AllocateChannels(kFirstChannels);
  open_ = true;
}

SdlMixerBackend::~SdlMixerBackend() {
  if (open_) {
    Mix_HaltChannel(-1);
    voices_.clear();
    chunks_.clear();  // chunks go before the device
    Mix_CloseAudio();
  }
  // SDL's audio part itself stays up until the process ends: letting it go waits for its
  // device watcher, which sleeps in steps of a tenth of a second, after the last frame. A
  // later backend in the same process finds it up.
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) {
    if (it->second.clip.lock() == clip) return it->second.chunk.get();
    chunks_.erase(it);  // a dead clip's chunk whose address a new clip now has
  }
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip->channels()), clip->sampleRate(),
                                               deviceFormat_, static_cast<Uint8>(deviceChannels_), deviceRate_);
  if (!stream) {
    log_.Warning("Cannot convert the sound \"" + clip->name() + "\": " + SDL_GetError());
    return nullptr;
  }
  // The resampler holds back the last stretch of its input even when flushed, so a tenth of
  // a second of silence pushes the clip's end through; the result is then cut to the
  // clip's own length.
  const auto& samples = clip->samples();
  const std::vector<float> push(static_cast<size_t>(clip->sampleRate() / 10 + 1) * clip->channels(), 0.0f);
  const size_t frameBytes = static_cast<size_t>(deviceChannels_) * SDL_AUDIO_BITSIZE(deviceFormat_) / 8;
  const auto frames = static_cast<size_t>(std::llround(double(clip->frames()) * deviceRate_ / clip->sampleRate()));
  std::vector<unsigned char> pcm;
  if (SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float))) == 0 &&
      SDL_AudioStreamPut(stream, push.data(), static_cast<int>(push.size() * sizeof(float))) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    pcm.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, pcm.data(), static_cast<int>(pcm.size()));
    pcm.resize(std::min(got > 0 ? static_cast<size_t>(got) : 0, frames * frameBytes));
  }
  SDL_FreeAudioStream(stream);
  if (pcm.empty()) {
    log_.Warning("Cannot convert the sound \"" + clip->name() + "\": " + SDL_GetError());
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(pcm.data(), static_cast<Uint32>(pcm.size()));
  if (!chunk) {
    log_.Warning("Cannot load the sound \"" + clip->name() + "\": " + Mix_GetError());
    return nullptr;
  }
  // Moving the vector keeps its buffer where the chunk points.
  Converted& entry = chunks_[clip.get()];
  entry.clip = clip;
  entry.pcm = std::move(pcm);
  entry.chunk.reset(chunk);
  return chunk;
}

int SdlMixerBackend::FreeChannel() {
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0) {
    Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);
    channel = Mix_GroupAvailable(-1);
  }
  return channel;
}

VoiceId SdlMixerBackend::Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  if (!open_) return silent_.Start(std::move(clip), volume, loop);
  const VoiceId id = next_++;
  // An empty clip has played out at once; the mixer would spin on looping nothing.
  if (!clip || clip->frames() == 0) return id;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return id;
  const int channel = FreeChannel();
  if (channel < 0) {
    log_.Warning("Cannot play the sound \"" + clip->name() + "\": no mixer channel is free");
    return id;
  }
  // A channel the mixer calls free has finished whatever it played, even if Advance has not
  // seen that yet.
  std::erase_if(voices_, [channel](const auto& entry) { return entry.second.channel == channel; });
  Mix_Volume(channel, MixVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    log_.Warning("Cannot play the sound \"" + clip->name() + "\": " + Mix_GetError());
    return id;
  }
  voices_[id] = Voice{std::move(clip), channel, false};
  return id;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
  if (!open_) return silent_.SetVolume(voice, volume);
  if (auto it = voices_.find(voice); it != voices_.end()) Mix_Volume(it->second.channel, MixVolume(volume));
}

void SdlMixerBackend::Stop(VoiceId voice) {
  if (!open_) return silent_.Stop(voice);
  if (auto it = voices_.find(voice); it != voices_.end()) {
    Mix_HaltChannel(it->second.channel);
    voices_.erase(it);
  }
}

void SdlMixerBackend::Pause(VoiceId voice) {
  if (!open_) return silent_.Pause(voice);
  if (auto it = voices_.find(voice); it != voices_.end() && !it->second.paused) {
    Mix_Pause(it->second.channel);
    it->second.paused = true;
  }
}

void SdlMixerBackend::Resume(VoiceId voice) {
  if (!open_) return silent_.Resume(voice);
  if (auto it = voices_.find(voice); it != voices_.end() && it->second.paused) {
    Mix_Resume(it->second.channel);
    it->second.paused = false;
  }
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
  if (!open_) return silent_.IsPlaying(voice);
  auto it = voices_.find(voice);
  return it != voices_.end() && !it->second.paused;
}

bool SdlMixerBackend::IsPaused(VoiceId voice) const {
  if (!open_) return silent_.IsPaused(voice);
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.paused;
}

size_t SdlMixerBackend::VoiceCount() const { return open_ ? voices_.size() : silent_.VoiceCount(); }

int SdlMixerBackend::ChannelOf(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? -1 : it->second.channel;
}

void SdlMixerBackend::Advance(double realSeconds) {
  if (!open_) return silent_.Advance(realSeconds);
  // Paused channels count as playing for the mixer, so only finished ones drop out here.
  std::erase_if(voices_, [](const auto& entry) { return Mix_Playing(entry.second.channel) == 0; });
  DropExpiredChunks();
}

void SdlMixerBackend::DropExpiredChunks() {
  std::erase_if(chunks_, [](const auto& entry) { return entry.second.clip.expired(); });
}

}  // namespace engine
