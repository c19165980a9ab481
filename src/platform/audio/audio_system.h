#pragma once
// The engine's audio service: the one place that knows which backend plays, and that keeps
// the backend's clock in step with the frames.
//
// Made on first use with engine.Service<AudioSystem>() (audio sources do that). It binds the
// backend the app provided then, or, without one, a SilentAudioBackend of its own, so that
// headless runs and tests need no set-up. A backend provided later is not used: voices
// already started live in the first one.
//
// How time reaches the backend: the backend's clock is the engine's real time of the
// current frame. Before any voice is started or asked about, and once per frame in the
// Animation stage, the system hands the backend the real time that has passed since it
// last did (Advance). So a sound started anywhere in a frame, or between frames, is timed
// from that frame's time stamp, and a one-second clip started at frame N plays out at the
// first frame whose real time is one second later, at any frame rate and time scale.

#include "platform/audio/audio_backend.h"
#include "platform/audio/silent_audio_backend.h"

namespace engine {

class Engine;

class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine);
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The bound backend, brought up to this frame's real time.
  AudioBackend& backend();
  bool usesFallback() const { return bound_ == &fallback_; }

 private:
  void Sync();

  Engine& engine_;
  SilentAudioBackend fallback_;
  AudioBackend* bound_;
  double syncedTo_;
  bool warnedLateBackend_ = false;
};

}  // namespace engine
