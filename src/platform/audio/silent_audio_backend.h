#pragma once
// The headless mixer: plays nothing, but keeps every voice's state exactly as a real mixer
// would. A voice's place in its clip moves only through Advance, so tests and the driver
// see sounds end after their clip's duration counted in frames.

#include <map>
#include <optional>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
 public:
  struct VoiceState {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool paused = false;
    double position = 0;  // seconds into the clip
  };

  VoiceId Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  size_t VoiceCount() const override { return voices_.size(); }
  void Advance(double realSeconds) override;

  std::optional<VoiceState> Inspect(VoiceId voice) const;
  std::vector<VoiceState> Voices() const;  // in the order they were started

 private:
  std::map<VoiceId, VoiceState> voices_;
  VoiceId next_ = 1;
};

}  // namespace engine
