#pragma once
// What audio sources play through: a mixer with voices. A voice is one playing of one clip;
// it ends by itself when a non-looping clip has played out, or when it is stopped. Ended
// voices are forgotten, and their ids are never used again, so a stale id is harmless:
// every operation on it does nothing and IsPlaying answers false.
//
// The app provides one backend with engine.ProvideService<AudioBackend>(&backend) before
// anything plays; it must outlive the engine. Without one, the audio system plays through a
// SilentAudioBackend of its own (see audio_system.h).

#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"

namespace engine {

using VoiceId = uint64_t;  // 0 is never a voice

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts the clip from its beginning at `volume` (clamped to 0..1). Returns the new voice.
  virtual VoiceId Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;  // heard at once
  virtual void Stop(VoiceId voice) = 0;
  virtual void Pause(VoiceId voice) = 0;   // keeps its place in the clip
  virtual void Resume(VoiceId voice) = 0;  // goes on from where it was paused
  // Sounding now: started, not yet ended or stopped, and not paused.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual bool IsPaused(VoiceId voice) const = 0;
  // Voices that are playing or paused.
  virtual size_t VoiceCount() const = 0;

  // Called once per frame with the real time since the previous call: voices whose clip has
  // played out end here.
  virtual void Advance(double realSeconds) = 0;
};

inline float ClampVolume(float volume) {
  if (!(volume > 0.0f)) return 0.0f;  // also NaN
  return volume > 1.0f ? 1.0f : volume;
}

}  // namespace engine
