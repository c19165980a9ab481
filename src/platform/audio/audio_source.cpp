#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"

namespace engine {

AudioBackend& AudioSource::backend() const { return engine().Service<AudioSystem>().backend(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = ClampVolume(volume);
  if (voice_) backend().SetVolume(voice_, heardVolume());
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (voice_) backend().SetVolume(voice_, heardVolume());
}

// Stops first, so a call that then fails with a warning still ends the earlier sound and leaves
// voice_ at 0. The loop flag is handed over only here, so changing it later counts from the next
// Play.
void AudioSource::Play() {
  Stop();
  if (!isActiveAndEnabled()) {
    log().Warning("AudioSource on \"" + name() + "\" cannot play: it is not active");
    return;
  }
  if (!clip_) {
    log().Warning("AudioSource on \"" + name() + "\" has no clip to play");
    return;
  }
  voice_ = backend().Start(clip_, heardVolume(), loop);
}

void AudioSource::Stop() {
  if (!voice_) return;
  backend().Stop(voice_);
  voice_ = 0;
}

void AudioSource::Pause() {
  if (voice_) backend().Pause(voice_);
}

void AudioSource::UnPause() {
  if (voice_) backend().Resume(voice_);
}

// False while paused. A voice that played out keeps its id in voice_, and the backend answers
// false for it.
bool AudioSource::isPlaying() const { return voice_ && backend().IsPlaying(voice_); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

// When OnDisable has already stopped the voice, voice_ is 0 and this does nothing.
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Register(ClassBuilder<AudioSource>& c) {
  using Clip = std::shared_ptr<AudioClip>;
  c.property<Clip>("clip", [](const AudioSource& s) { return s.clip(); },
                   [](AudioSource& s, Clip clip) { s.SetClip(std::move(clip)); });
  c.property<float>("volume", [](const AudioSource& s) { return s.volume(); },
                    [](AudioSource& s, float v) { s.SetVolume(v); });
  c.field("loop", &AudioSource::loop);
  c.field("playOnAwake", &AudioSource::playOnAwake);
  c.property<bool>("mute", [](const AudioSource& s) { return s.mute(); }, [](AudioSource& s, bool m) { s.SetMute(m); });
  c.property<bool>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); });
  c.property<bool>("playing", [](const AudioSource& s) { return s.isPlaying(); });
  c.op("Play", &AudioSource::Play);
  c.op("Stop", &AudioSource::Stop);
  c.op("Pause", &AudioSource::Pause);
  c.op("UnPause", &AudioSource::UnPause);
  c.summary({"clip", "volume", "playing"});
}

ENGINE_REGISTER(AudioSource);

}  // namespace engine
