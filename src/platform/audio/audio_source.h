#pragma once
// A component that plays one clip at a time through the audio system.
//
// Volume is kept within 0..1 and heard at once, also while playing (fades set it every
// frame). `loop` and the clip are taken when Play starts; assigning another clip stops the
// current sound. A non-looping sound stops being "playing" once its clip's duration has
// passed in real time, counted by frames (see audio_system.h); a looping one plays until
// stopped. A paused sound is not "playing" until UnPause. Disabling the component, hiding
// its object or destroying either stops the sound.

#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/registry.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
 public:
  bool loop = false;
  bool playOnAwake = false;  // play whenever the component becomes active and enabled

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);  // silences without forgetting the volume

  // From the start of the clip; a sound still playing here is cut off.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Register(ClassBuilder<AudioSource>& c);

 private:
  AudioBackend& backend() const;
  float heardVolume() const { return mute_ ? 0.0f : volume_; }

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool mute_ = false;
  VoiceId voice_ = 0;  // the latest voice started here; it may have ended since
};

}  // namespace engine
