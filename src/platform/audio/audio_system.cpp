#include "platform/audio/audio_system.h"

#include "platform/engine/engine.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), bound_(engine.FindService<AudioBackend>()), syncedTo_(engine.time().realtimeSinceStartup()) {
  if (!bound_) bound_ = &fallback_;
  engine_.AddStage(FrameStage::Audio, [this] { Sync(); });
}

AudioBackend& AudioSystem::backend() {
  if (usesFallback() && !warnedLateBackend_) {
    if (engine_.FindService<AudioBackend>()) {
      warnedLateBackend_ = true;
      engine_.log().Warning("An audio backend was provided after the first sound; sounds stay silent");
    }
  }
  Sync();
  return *bound_;
}

void AudioSystem::Sync() {
  const double now = engine_.time().realtimeSinceStartup();
  // With syncedTo_ at 2.0 and now at 2.5 the backend gets 0.5; a second call at 2.5 adds nothing.
  if (now > syncedTo_) {
    bound_->Advance(now - syncedTo_);
    syncedTo_ = now;
  }
}

}  // namespace engine
