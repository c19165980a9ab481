#pragma once
// The desktop mixer: voices on SDL2_mixer channels.
//
// Each clip is converted once to the device's format and kept as a Mix_Chunk for as long as
// the clip lives. Channels are added when all are busy. A voice ends when SDL reports its
// channel finished, which Advance looks at once per frame.
//
// When no sound device can be opened (no audio server, a headless machine), the backend
// logs one warning and then keeps voices exactly like the silent backend does, so the game
// behaves the same with or without speakers. SDL_mixer is one per process: make one of
// these at a time, and let it go before SDL_Quit. It opens SDL's audio part itself and
// leaves it up when it goes (letting it go costs a wait at exit).

#include <map>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/silent_audio_backend.h"

struct Mix_Chunk;

namespace engine {

class Logger;

class SdlMixerBackend : public AudioBackend {
 public:
  explicit SdlMixerBackend(Logger& log);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  bool hasDevice() const { return open_; }

  VoiceId Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  size_t VoiceCount() const override;
  void Advance(double realSeconds) override;

  // For tests and diagnostics: the mixer channel of a live voice (-1 without one), and how
  // many clips are held converted.
  int ChannelOf(VoiceId voice) const;
  size_t ConvertedClips() const { return chunks_.size(); }

 private:
  struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const;
  };
  struct Converted {
    std::weak_ptr<const AudioClip> clip;
    std::vector<unsigned char> pcm;  // the chunk's samples, in the device's format
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
  };
  struct Voice {
    std::shared_ptr<const AudioClip> clip;  // keeps the converted chunk alive while it plays
    int channel = -1;
    bool paused = false;
  };

  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  int FreeChannel();
  void DropExpiredChunks();

  Logger& log_;
  bool open_ = false;
  int deviceRate_ = 0;
  unsigned short deviceFormat_ = 0;
  int deviceChannels_ = 0;
  std::map<const AudioClip*, Converted> chunks_;
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  SilentAudioBackend silent_;  // stands in when there is no device
};

}  // namespace engine
